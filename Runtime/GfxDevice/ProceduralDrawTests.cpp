/*
 * Runs DrawProcedural and DrawProceduralIndirect against a device that stores its null-geometry
 * draws in a list, so a test can check what reached the device and, through the log, why a draw
 * was refused. The outcome depends on the global graphics caps: a test sets the caps it needs
 * first, then draws, then looks at the list. The list grows through a test and is not cleared
 * between draws, which is why later checks look at its last entry or its size.
 */
#include "Runtime/GfxDevice/ProceduralDraw.h"

#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the null-geometry draws, which the recording device does not log.
class NullGeometryDevice : public RecordingGfxDevice
{
  public:
    struct Draw
    {
        int32_t topology;
        int32_t count;
        int32_t instances;
        GfxBuffer* indices;
    };
    void DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount) override
    {
        draws.push_back({topology, vertexCount, instanceCount, nullptr});
    }
    void DrawIndexedNullGeometry(int32_t topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount,
                                 int32_t) override
    {
        draws.push_back({topology, indexCount, instanceCount, indexBuffer});
    }
    void DrawNullGeometryIndirect(int32_t topology, GfxBuffer*, uint32_t) override
    {
        // An indirect draw passes no count, as the numbers lie in the argument buffer; -1 keeps
        // such an entry apart from a direct draw.
        draws.push_back({topology, -1, 1, nullptr});
    }
    std::vector<Draw> draws;
};

class ProceduralDrawTest : public testing::Test
{
  protected:
    // The caps are global, so a value left behind would change the tests that run later. The body
    // runs before m_Device is destroyed.
    ~ProceduralDrawTest() override { CleanupGraphicsCaps(); }
    NullGeometryDevice m_Device;
};

TEST_F(ProceduralDrawTest, QuadsWithoutNativeSupportUseTheQuadIndexBuffer)
{
    GetGraphicsCaps().supportsQuadTopology = false;
    // Three vertices do not fill one quad, so nothing may reach the device.
    DrawProcedural(m_Device, kPrimitiveQuads, 3, 1);
    EXPECT_TRUE(m_Device.draws.empty());
    // Seven vertices hold one whole quad (7 / 4 = 1), drawn as two triangles with 6 indices; the
    // three left over are dropped. The frame statistics still count the 7 vertices asked for.
    DrawProcedural(m_Device, kPrimitiveQuads, 7, 1);
    ASSERT_EQ(m_Device.draws.size(), 1u);
    EXPECT_EQ(m_Device.draws[0].topology, kPrimitiveTriangles);
    EXPECT_EQ(m_Device.draws[0].count, 6);
    EXPECT_EQ(m_Device.draws[0].indices, m_Device.GetQuadIndexBuffer(1));
    EXPECT_EQ(m_Device.GetFrameStats().draw.vertices, 7u);

    // 16384 quads use 65536 vertices, so the highest index is 65535, the last that fits 16 bits.
    // One quad more needs 32-bit indices: refused without the cap, and drawn from another index
    // buffer with it.
    DrawProcedural(m_Device, kPrimitiveQuads, 16384 * 4, 1);
    EXPECT_EQ(m_Device.draws.back().indices, m_Device.GetQuadIndexBuffer(1));
    GetGraphicsCaps().supports32BitIndexBuffer = false;
    LogCapture log;
    DrawProcedural(m_Device, kPrimitiveQuads, 16385 * 4, 1);
    EXPECT_EQ(log.CountMessage("Too much quads for DrawProcedural (platform does not support 32bits index buffer)"),
              1u);
    // Still the two earlier draws: the refused one added nothing.
    EXPECT_EQ(m_Device.draws.size(), 2u);
    GetGraphicsCaps().supports32BitIndexBuffer = true;
    DrawProcedural(m_Device, kPrimitiveQuads, 16385 * 4, 1);
    EXPECT_NE(m_Device.draws.back().indices, m_Device.GetQuadIndexBuffer(1));

    // With native quads the topology and the count pass through unchanged, 8 and not 12.
    GetGraphicsCaps().supportsQuadTopology = true;
    DrawProcedural(m_Device, kPrimitiveQuads, 8, 1);
    EXPECT_EQ(m_Device.draws.back().topology, kPrimitiveQuads);
    EXPECT_EQ(m_Device.draws.back().count, 8);
}

TEST_F(ProceduralDrawTest, RefusedDrawsLogTheirErrors)
{
    struct Case
    {
        uint32_t capabilityBits;
        bool quadsNative;
        bool indirect;
        int32_t topology;
        bool buffer;
        const char* message;
    };
    // A row gets past the checks of the rows before it as far as they apply to its kind of draw,
    // and fails at its own. The direct draw below asks for two instances, which is what the first
    // row's bits do not allow.
    const Case cases[] = {
        {0x1, true, false, kPrimitiveTriangles, false, "Can't do instanced Graphics.DrawProcedural"},
        {0x801, true, true, kPrimitiveTriangles, true, "Can't do indirect Graphics.DrawProcedural"},
        {0x4801, true, true, kPrimitiveTriangles, false, "Graphics.DrawProceduralIndirect with invalid buffer"},
        {0x4801, false, true, kPrimitiveQuads, true,
         "DrawProceduralIndirect can't draw quads if platform does not support quad topology"},
    };
    GfxBufferDesc desc{};
    desc.size = 16;
    GfxBuffer* arguments = m_Device.CreateBuffer(desc, nullptr, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        GetGraphicsCaps().shaderCapabilityBits = c.capabilityBits;
        GetGraphicsCaps().supportsQuadTopology = c.quadsNative;
        // A new capture for each row, so the count of 1 belongs to this row's draw.
        LogCapture log;
        if (c.indirect)
            DrawProceduralIndirect(m_Device, c.topology, c.buffer ? arguments : nullptr, 0);
        else
            DrawProcedural(m_Device, c.topology, 3, 2);
        EXPECT_EQ(log.CountMessage(c.message), 1u);
        EXPECT_TRUE(m_Device.draws.empty());
    }
    // The control case: the same bits with a real buffer do draw. Native quads are still off from
    // the last row, which does not matter to triangles.
    GetGraphicsCaps().shaderCapabilityBits = 0x4801;
    DrawProceduralIndirect(m_Device, kPrimitiveTriangles, arguments, 0);
    EXPECT_EQ(m_Device.draws.size(), 1u);
    m_Device.DeleteBuffer(arguments);
}
} // namespace
