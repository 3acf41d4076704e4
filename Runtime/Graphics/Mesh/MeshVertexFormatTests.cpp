/*
 * Exercises vertex formats at three levels: the masks that tell what a mesh lacks, the layouts and
 * cached declarations built from them, and the draw buffers that meshes hand out. Layout cases
 * build a MeshVertexFormat on the stack and read its channel entries without a device, while
 * declaration cases open a ScopedMainRecordingDevice and count what its declaration cache created.
 * The registry and the list of static formats are global and outlive a test, so the cases that
 * resolve static formats end by cleaning them up.
 */
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t Bit(int channel) { return 1u << channel; }
constexpr int kTexCoord1 = kVertexChannelTexCoord0 + 1;

// Packs the channels into stream 0 in their default formats. Position takes three floats, so
// Position plus TexCoord1 puts TexCoord1 at offset 12.
VertexChannelLayout LayoutOf(uint32_t channels)
{
    VertexChannelLayout layout{};
    BuildSingleStreamLayout(layout, kDefaultVertexChannelFormats, channels, 0);
    return layout;
}

TEST(MeshVertexFormatTest, DefaultStreamNeedsFollowTheMissingChannels)
{
    struct Case
    {
        uint32_t wanted;
        uint32_t available;
        bool needs;
        uint32_t supplied;
    };
    const uint32_t pos = Bit(kVertexChannelPosition), normal = Bit(kVertexChannelNormal);
    const uint32_t uv0 = Bit(kVertexChannelTexCoord0), uv1 = Bit(kTexCoord1), uv2 = Bit(kVertexChannelTexCoord0 + 2);
    // A missing texture coordinate can read a lower one that the mesh has: uv1 and uv2 over uv0
    // need nothing, but uv0 over uv1 has no lower one and needs the default stream. The two
    // answers are separate: for uv2 over uv1 no stream is needed, yet the mask names uv0. With uv1
    // wanted and no coordinate present the mask also says uv0, the one coordinate that the default
    // stream holds.
    const Case cases[] = {
        {pos, pos, false, 0},
        {pos | normal, pos, true, normal},
        {uv0 | uv1, pos | uv1, true, uv0},
        {uv0 | uv1 | uv2, pos | uv0, false, 0},
        {uv2, pos | uv1, false, uv0},
        {uv1, pos, true, uv0},
        {Bit(kVertexChannelColor) | uv1, pos | uv0, true, Bit(kVertexChannelColor)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.wanted << " " << c.available);
        EXPECT_EQ(NeedsDefaultVertexStream(c.wanted, c.available), c.needs);
        EXPECT_EQ(GetDefaultStreamChannels(c.wanted, c.available), c.supplied);
    }
}

TEST(MeshVertexFormatTest, MissingChannelsReadAliasesOrTheDefaultStream)
{
    MeshVertexFormat withUV1(LayoutOf(Bit(kVertexChannelPosition) | Bit(kTexCoord1)));
    // TexCoord0 is below the lowest present coordinate: the default stream at offset 12.
    VertexChannelLayout out = withUV1.BuildDeclarationLayout(Bit(kVertexChannelTexCoord0) | Bit(kTexCoord1), nullptr);
    // Both coordinates end up at offset 12, each in its own stream, so the stream number is what
    // tells them apart.
    EXPECT_EQ(out[kVertexChannelTexCoord0].stream, 1);
    EXPECT_EQ(out[kVertexChannelTexCoord0].offset, 12);
    EXPECT_EQ(out[kVertexChannelTexCoord0].format, kVertexFormatColor);
    EXPECT_EQ(out[kVertexChannelTexCoord0].dimension, 4);
    EXPECT_EQ(out[kTexCoord1].stream, 0);
    EXPECT_EQ(out[kTexCoord1].offset, 12);

    MeshVertexFormat withUV0(LayoutOf(Bit(kVertexChannelPosition) | Bit(kVertexChannelTexCoord0)));
    // 0xF0 sets bits 4 to 7, the four coordinates that the loop visits. The mesh has just the
    // first, so each entry must equal it byte for byte, stream and offset included.
    out = withUV0.BuildDeclarationLayout(0xF0, nullptr);
    for (int uv = kVertexChannelTexCoord0; uv < kVertexChannelTexCoord0 + 4; ++uv)
        EXPECT_EQ(std::memcmp(&out[uv], &withUV0.GetChannels()[kVertexChannelTexCoord0], sizeof(ChannelInfo)), 0);

    // The default stream starts with the normal and holds the colour at byte 8. Position is in the
    // mesh but not asked for, so its entry stays invalid.
    out = withUV0.BuildDeclarationLayout(Bit(kVertexChannelNormal) | Bit(kVertexChannelColor), nullptr);
    EXPECT_EQ(out[kVertexChannelNormal].stream, 1);
    EXPECT_EQ(out[kVertexChannelNormal].offset, 0);
    EXPECT_EQ(out[kVertexChannelColor].offset, 8);
    EXPECT_FALSE(out[kVertexChannelPosition].IsValid());
}

TEST(MeshVertexFormatTest, AFormatCachesAtMostFourDeclarations)
{
    ScopedMainRecordingDevice device;
    MeshVertexFormat format(LayoutOf(Bit(kVertexChannelPosition) | Bit(kVertexChannelTexCoord0)));
    // The slot follows from what the mesh lacks, not from the exact mask: the first two requests
    // lack nothing, the next two lack normal or colour, the next two lack a coordinate, and the
    // last lacks both kinds. Seven requests thus create four declarations.
    const uint32_t wanted[] = {Bit(kVertexChannelPosition),
                               Bit(kVertexChannelTexCoord0),
                               Bit(kVertexChannelNormal),
                               Bit(kVertexChannelNormal) | Bit(kVertexChannelColor),
                               Bit(kTexCoord1),
                               Bit(kVertexChannelTexCoord0 + 5),
                               Bit(kVertexChannelTangent) | Bit(kTexCoord1)};
    std::vector<VertexDeclaration*> declarations;
    for (uint32_t channels : wanted)
        declarations.push_back(format.GetVertexDeclaration(device.Get(), channels, nullptr));
    EXPECT_EQ(declarations[0], declarations[1]);
    EXPECT_EQ(declarations[2], declarations[3]);
    EXPECT_EQ(declarations[4], declarations[5]);
    EXPECT_NE(declarations[0], declarations[2]);
    EXPECT_NE(declarations[2], declarations[6]);
    EXPECT_EQ(device->GetDeclarationCache().created, 4);
}

TEST(MeshVertexFormatTest, WhenGraphicsStopFormatsForgetTheDevicesDeclarations)
{
    // Taken from the registry because CleanupAll reaches the formats held there; a format on the
    // stack would keep its cached slots.
    MeshVertexFormat& format =
        *GetMeshVertexFormatManager().GetMeshVertexFormat(LayoutOf(Bit(kVertexChannelPosition) | Bit(kTexCoord1)));
    {
        ScopedMainRecordingDevice first;
        StaticVertexFormat::InitializeAll();
        format.GetVertexDeclaration(first.Get(), Bit(kVertexChannelPosition), nullptr);
        // Runs while the first device still exists, so no cached pointer outlasts the device that
        // owns the declaration.
        StaticVertexFormat::CleanupAll();
    }
    // The next device makes its own declaration instead of handing out the first device's.
    ScopedMainRecordingDevice second;
    StaticVertexFormat::InitializeAll();
    EXPECT_NE(format.GetVertexDeclaration(second.Get(), Bit(kVertexChannelPosition), nullptr), nullptr);
    // A slot still filled from the first device would be returned without a creation here, leaving
    // this count at 0.
    EXPECT_EQ(second->GetDeclarationCache().created, 1);
    StaticVertexFormat::CleanupAll();
}

TEST(MeshVertexFormatTest, SecondFormatsMoveToLaterStreams)
{
    MeshVertexFormat mesh(LayoutOf(Bit(kVertexChannelPosition)));
    VertexChannelLayout instancing{};
    // Stream 0 within its own format. The mesh already occupies stream 0, so the combined layout
    // has to shift this channel to stream 1.
    instancing[kVertexChannelTexCoord0 + 4] = ChannelInfo{0, 0, kVertexFormatFloat32, 3};
    MeshVertexFormat second(instancing);
    const VertexChannelLayout out =
        mesh.BuildDeclarationLayout(Bit(kVertexChannelPosition) | Bit(kVertexChannelTexCoord0 + 4), &second);
    EXPECT_EQ(out[kVertexChannelTexCoord0 + 4].stream, 1);
    EXPECT_EQ(out[kVertexChannelPosition].stream, 0);
}

TEST(MeshVertexFormatTest, StaticFormatsResolveWithGraphicsAndRefuseOverflow)
{
    StaticVertexFormat::InitializeAll();
    ASSERT_NE(g_InstancingVertexFormat.GetVertexFormat(), nullptr);
    EXPECT_EQ(g_InstancingVertexFormat.GetVertexFormat()->GetChannelMask(), Bit(kVertexChannelTexCoord0 + 4));
    std::vector<std::unique_ptr<StaticVertexFormat>> extra;
    LogCapture log;
    // Other static formats already hold places in the list, so the loop adds formats until the
    // refusal is logged instead of counting up to the capacity. The formats are held by pointer
    // because they cannot be copied or moved, and each leaves the list when the vector is
    // destroyed.
    while (log.GetCount() == 0)
        extra.push_back(std::make_unique<StaticVertexFormat>(Bit(kVertexChannelPosition)));
    EXPECT_FALSE(extra.back()->IsRegistered());
    EXPECT_TRUE(extra.front()->IsRegistered());
    StaticVertexFormat::CleanupAll();
    EXPECT_EQ(g_InstancingVertexFormat.GetVertexFormat(), nullptr);
}

class MeshDrawBuffersTest : public MeshTest
{
  protected:
    // A member of the derived fixture, so the device is created after the MeshTest base and
    // destroyed before it.
    ScopedMainRecordingDevice m_Device;
};

TEST_F(MeshDrawBuffersTest, MeshesWithOneLayoutShareAFormat)
{
    Mesh& a = MakeMesh(3, {0, 1, 2});
    Mesh& b = MakeMesh(5, {0, 1, 2});
    a.CreateGpuBuffers();
    b.CreateGpuBuffers();
    // Checked first so that the comparison below cannot pass on two null pointers. The meshes
    // differ in vertex count, which is no part of the layout.
    EXPECT_NE(a.GetGpuData().vertexFormat, nullptr);
    EXPECT_EQ(a.GetGpuData().vertexFormat, b.GetGpuData().vertexFormat);
}

TEST_F(MeshDrawBuffersTest, DrawBuffersNameTheMeshStreamsAndTheDefaultStream)
{
    Mesh& mesh = MakeMesh(3, {0, 1, 2});
    MeshDrawBuffers buffers;
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, Bit(kVertexChannelPosition) | Bit(kVertexChannelNormal), nullptr, false));
    EXPECT_EQ(buffers.indexBuffer, mesh.GetGpuData().indexBuffer);
    // The mesh supplies the position in stream 0. The normal it lacks brings in the default stream
    // as stream 1, with its stride of 16 bytes.
    ASSERT_EQ(buffers.streamCount, 2);
    EXPECT_EQ(buffers.streams[0].buffer, mesh.GetGpuData().streams[0].buffer);
    EXPECT_EQ(buffers.streams[1].stride, 16u);
    EXPECT_NE(buffers.vertexDeclaration, nullptr);

    // The same struct is passed again while it still holds the first mesh's buffers, which shows
    // that a failed call also clears the old contents.
    Mesh& empty = MakeMesh();
    EXPECT_FALSE(empty.GetMeshBuffers(buffers, Bit(kVertexChannelPosition), nullptr, false));
    EXPECT_EQ(buffers.streamCount, 0);
    EXPECT_EQ(buffers.indexBuffer, nullptr);
}
} // namespace
