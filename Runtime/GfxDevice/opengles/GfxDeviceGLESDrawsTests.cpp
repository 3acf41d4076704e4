// The OpenGL ES device's draw path on Mesa: vertex declarations, DrawBuffers into a render
// surface read back against its expected image, the statistics, the base-vertex fallback, the
// attribute limit, stereo instancing, stereo targets and stereo constants.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/DrawSceneGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ExpectedImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
constexpr int32_t kSize = 16;
constexpr int32_t kFormatRGBA8 = 8;
constexpr int32_t kVertices = 512;

class GfxDeviceGLESDrawTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Mesa.Start());
        GfxDeviceGLES& device = *m_Mesa.device;
        ASSERT_TRUE(m_Program.Make(device));
        m_Properties.SetVector(FastPropertyName("_Tint"), Vector4f(1.0f, 0.5f, 0.25f, 1.0f));
        m_Program.Bind(device, m_Properties);
        m_Color = device.CreateRenderColorSurface(TextureID(950), kSize, kSize, 1, 1, 2, kFormatRGBA8, 0);
        ASSERT_TRUE(m_Color.IsValid());
        GfxRenderTargetSetup setup;
        InitRenderTargetSetup(setup, m_Color.object, nullptr);
        device.SetRenderTargets(setup);
        device.SetViewport(RectInt{0, 0, kSize, kSize});
        device.Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);

        // Unit square positions: a quad on the left half, a triangle on the lower right, the rest
        // of the vertices for base-vertex draws.
        std::vector<float> positions(kVertices * 2, 0.0f);
        const float shapes[] = {0, 0, 0, 1, 0.5f, 1, 0.5f, 0, 0.5f, 0, 1, 1, 1, 0};
        std::copy(std::begin(shapes), std::end(shapes), positions.begin());
        std::vector<uint8_t> colors(kVertices * 4, 255);
        for (int v = 4; v < 7; ++v)
            colors[v * 4] = colors[v * 4 + 2] = 0;
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3, 0, 1, 2};
        m_Positions = MakeDrawSceneBufferGLES(device, kGfxBufferTargetVertex, positions.data(), positions.size() * 4);
        m_Colors = MakeDrawSceneBufferGLES(device, kGfxBufferTargetVertex, colors.data(), colors.size());
        m_Indices = MakeDrawSceneBufferGLES(device, kGfxBufferTargetIndex, indices, sizeof(indices));
        m_Streams[0] = GfxVertexStream{m_Positions, 8, 0};
        m_Streams[1] = GfxVertexStream{m_Colors, 4, 0};
        m_Declaration = device.GetVertexDeclaration(DrawSceneLayoutGLES());
        // Unit square to clip space.
        Matrix4x4f world;
        for (int i = 0; i < 16; ++i)
            world[i] = 0.0f;
        world[0] = world[5] = 2.0f;
        world[10] = world[15] = 1.0f;
        world[12] = world[13] = -1.0f;
        device.SetWorldMatrix(world);
    }
    void TearDown() override
    {
        if (m_Mesa.device == nullptr)
            return;
        GfxDeviceGLES& device = *m_Mesa.device;
        EXPECT_TRUE(device.GetCallLayer().CheckErrors("draw test", "", 0));
        device.DeleteBuffer(m_Positions);
        device.DeleteBuffer(m_Colors);
        device.DeleteBuffer(m_Indices);
        GfxRenderTargetSetup back;
        InitRenderTargetSetup(back, device.GetBackBufferColorSurface().object,
                              device.GetBackBufferDepthSurface().object);
        device.SetRenderTargets(back);
        if (m_Color.IsValid())
            device.DestroyRenderSurface(m_Color);
        m_Program.Destroy(device);
    }

    std::vector<uint8_t> ReadTarget()
    {
        CallLayerGLES& layer = m_Mesa.device->GetCallLayer();
        std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
        layer.BindFramebuffer(1, m_Mesa.device->GetFramebuffer().GetBoundHandle());
        layer.GL().glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static GfxDrawRange Range(uint32_t firstIndex, uint32_t indexCount, int32_t baseVertex, uint32_t vertexCount)
    {
        return GfxDrawRange{kPrimitiveTriangles, firstIndex * 2, indexCount, baseVertex, 0, vertexCount, 0, 0};
    }

    MesaGfxDeviceGLES m_Mesa;
    DrawSceneProgramGLES m_Program;
    ShaderPropertySheet m_Properties;
    RenderSurfaceHandle m_Color;
    GfxBuffer* m_Positions = nullptr;
    GfxBuffer* m_Colors = nullptr;
    GfxBuffer* m_Indices = nullptr;
    GfxVertexStream m_Streams[2] = {};
    VertexDeclaration* m_Declaration = nullptr;
};

TEST_F(GfxDeviceGLESDrawTest, DeclarationsAreOnePerLayout)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    VertexChannelLayout layout = DrawSceneLayoutGLES();
    EXPECT_EQ(device.GetVertexDeclaration(layout), m_Declaration);
    layout.channels[3].offset = 4;
    VertexDeclaration* moved = device.GetVertexDeclaration(layout);
    EXPECT_NE(moved, m_Declaration);
    EXPECT_EQ(static_cast<VertexDeclarationGLES*>(moved)->GetLayout(), layout);
    EXPECT_TRUE(moved->IsStreamUsed(1));
    EXPECT_FALSE(moved->IsStreamUsed(2));
}

TEST_F(GfxDeviceGLESDrawTest, TwoRangesDrawTheExpectedImageAndCountTheirStatistics)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    device.ResetFrameStats();
    const GfxDrawRange ranges[] = {Range(0, 6, 0, 4), Range(6, 3, 4, 3)};
    device.DrawBuffers(m_Indices, 2, m_Streams, 2, ranges, 2, m_Declaration);
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("draw test", "", 0));
    EXPECT_TRUE(MatchesExpectedImageGLES("gles-draw-two-ranges", kSize, kSize, ReadTarget(), 2));
    const GfxFrameDrawStats& stats = device.GetFrameStats().draw;
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.batchedDrawCalls, 1);
    EXPECT_EQ(stats.triangles, 3u);
    EXPECT_EQ(stats.vertices, 7u);
}

TEST_F(GfxDeviceGLESDrawTest, WithoutADeclarationNothingHappens)
{
    m_Mesa.Record();
    const GfxDrawRange range = Range(0, 6, 0, 4);
    m_Mesa.device->DrawBuffers(m_Indices, 2, m_Streams, 2, &range, 1, nullptr);
    EXPECT_TRUE(m_Mesa.driver->GetCalls().empty());
    EXPECT_EQ(m_Mesa.device->GetFrameStats().draw.drawCalls, 0);
}

TEST(GfxDeviceGLESDrawStatistics, PrimitivesFollowTheTopology)
{
    struct Case
    {
        int32_t topology;
        uint64_t count;
        uint64_t primitives;
    };
    const Case cases[] = {{kPrimitiveTriangles, 9, 3},    {kPrimitiveTriangleStrip, 5, 3}, {kPrimitiveQuads, 10, 4},
                          {kPrimitiveLines, 7, 3},        {kPrimitiveLineStrip, 4, 3},     {kPrimitivePoints, 6, 6},
                          {kPrimitiveTriangleStrip, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CountPrimitivesGLES(c.topology, c.count), c.primitives) << c.topology << " " << c.count;
}

TEST_F(GfxDeviceGLESDrawTest, WithoutBaseVertexDrawsAttributesRebindOnlyWhenTheBaseVertexChanges)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    GetGraphicsCaps().gles.hasDrawBaseVertex = false;
    m_Mesa.Record();
    struct Case
    {
        int32_t first;
        int32_t second;
        size_t pointerCalls;
    };
    // Two attributes per binding; every case uses base vertices not bound before.
    for (const Case& c : {Case{100, 100, 2}, Case{300, 400, 4}})
    {
        m_Mesa.driver->ClearCalls();
        const GfxDrawRange ranges[] = {Range(0, 3, c.first, 3), Range(0, 3, c.second, 3)};
        device.DrawBuffers(m_Indices, 2, m_Streams, 2, ranges, 2, m_Declaration);
        EXPECT_EQ(m_Mesa.driver->CountCalls("glVertexAttribPointer"), c.pointerCalls) << c.first << " " << c.second;
        EXPECT_EQ(m_Mesa.driver->CountCalls("glDrawElementsBaseVertex"), 0u);
        EXPECT_EQ(m_Mesa.driver->CountCalls("glDrawElements"), 2u);
    }
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("base-vertex test", "", 0));
}

TEST_F(GfxDeviceGLESDrawTest, TooManyAttributesAreReported)
{
    GetGraphicsCaps().gles.maxAttributes = 1;
    ConsoleCapture console;
    const GfxDrawRange range = Range(0, 6, 0, 4);
    m_Mesa.device->DrawBuffers(m_Indices, 2, m_Streams, 2, &range, 1, m_Declaration);
    EXPECT_NE(console.GetText().find("OpenGL warning: Trying to bind too many vertex attributes (got 1 max is 1).\n"),
              std::string::npos);
}

TEST_F(GfxDeviceGLESDrawTest, StereoInstancingDrawsTwiceTheInstancesButCountsTheRangeOwn)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    GetGraphicsCaps().shaderCapabilityBits |= 0x800;
    m_Mesa.Record();
    device.ResetFrameStats();
    GfxDrawRange ranges[] = {Range(0, 6, 0, 4), Range(0, 6, 0, 4)};
    ranges[1].instanceCount = 3;
    const DrawCallGLES draw{m_Indices, 2, m_Streams, 2, ranges, 2, m_Declaration, 4};
    device.DrawRanges(draw, true);
    ASSERT_EQ(m_Mesa.driver->CountCalls("glDrawElementsInstanced"), 2u);
    std::vector<int64_t> instanceCounts;
    for (const ScriptedGLCall& call : m_Mesa.driver->GetCalls())
    {
        if (call.name == "glDrawElementsInstanced")
            instanceCounts.push_back(call.arguments.at(4));
    }
    EXPECT_EQ(instanceCounts, (std::vector<int64_t>{2, 6}));
    EXPECT_EQ(device.GetFrameStats().draw.triangles, 2u + 6u);
    m_Mesa.driver->ClearCalls();
    device.DrawRanges(draw, false);
    EXPECT_EQ(m_Mesa.driver->CountCalls("glDrawElements"), 1u);
    EXPECT_EQ(m_Mesa.driver->CountCalls("glDrawElementsInstanced"), 1u);
}

TEST_F(GfxDeviceGLESDrawTest, StereoTargetsSelectTheBackBufferOfTheEye)
{
    using DrawBuffersFunction = void(GL_APIENTRY*)(GLsizei, const GLenum*);
    static std::vector<GLenum> s_Selected;
    s_Selected.clear();
    m_Mesa.device->GetCallLayer().MutableGL().glDrawBuffers = static_cast<DrawBuffersFunction>(
        [](GLsizei count, const GLenum* buffers) { s_Selected.insert(s_Selected.end(), buffers, buffers + count); });
    for (const int32_t eye : {0, 1, 7})
        m_Mesa.device->SetStereoTarget(eye);
    EXPECT_EQ(s_Selected, (std::vector<GLenum>{0x0402, 0x0403, 0x0403}));
}

TEST_F(GfxDeviceGLESDrawTest, StereoConstantsAreDirtyOnlyWhenTheirBytesChange)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    SinglePassStereoGLES& stereo = device.GetStereoImpl();
    std::array<uint8_t, SinglePassStereoGLES::kStereoBlockSize> block{};
    stereo.CreateStereoConstantBuffer(2, 4242, static_cast<int32_t>(block.size()), block.data());
    const int32_t index = stereo.GetStoreIndex(2);
    ASSERT_GE(index, 0);
    UniformBufferStoreGLES& store = device.GetDeviceState().uniformBuffers;
    store.Apply(2, false);
    ASSERT_EQ(store.GetEntry(index).dirty, 0);
    stereo.UpdateStereoVectorConstant(2, 16, Vector4f(0, 0, 0, 0));
    EXPECT_EQ(store.GetEntry(index).dirty, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    stereo.UpdateStereoMatrixConstant(2, 64, identity);
    stereo.UpdateStereoVectorConstant(2, 16, Vector4f(1, 0, 0, 0));
    EXPECT_EQ(store.GetEntry(index).dirty, 1);
}
} // namespace
