#pragma once
// The draw scene on Mesa as a test fixture: the program bound with _Tint (1, 0.5, 0.25, 1), a
// 16 x 16 RGBA8 colour surface cleared to (0, 0, 0, 0) as the render target, and 512 vertices of
// which the first 4 form a white quad on the left half and the next 3 a green triangle on the
// lower right, under a world matrix from the unit square to clip space.
#include "Runtime/GfxDevice/opengles/TestSupport/DrawSceneGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ExpectedImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Math/Vector4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

inline constexpr int32_t kDrawSceneSize = 16;

class DrawSceneTestGLES : public ::testing::Test
{
  protected:
    static constexpr int32_t kFormatRGBA8 = 8;
    static constexpr int32_t kVertices = 512;

    // The shell API the device starts with; a derived fixture may ask for another level.
    explicit DrawSceneTestGLES(int32_t shellAPI = 3) : m_ShellAPI(shellAPI) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_Mesa.Start(kGfxRendererOpenGLES3x, m_ShellAPI));
        GfxDeviceGLES& device = *m_Mesa.device;
        ASSERT_TRUE(m_Program.Make(device));
        m_Properties.SetVector(FastPropertyName("_Tint"), Vector4f(1.0f, 0.5f, 0.25f, 1.0f));
        m_Program.Bind(device, m_Properties);
        m_Color =
            device.CreateRenderColorSurface(TextureID(950), kDrawSceneSize, kDrawSceneSize, 1, 1, 2, kFormatRGBA8, 0);
        ASSERT_TRUE(m_Color.IsValid());
        GfxRenderTargetSetup setup;
        InitRenderTargetSetup(setup, m_Color.object, nullptr);
        device.SetRenderTargets(setup);
        device.SetViewport(RectInt{0, 0, kDrawSceneSize, kDrawSceneSize});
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
        std::vector<uint8_t> pixels(kDrawSceneSize * kDrawSceneSize * 4, 0);
        layer.BindFramebuffer(1, m_Mesa.device->GetFramebuffer().GetBoundHandle());
        layer.GL().glReadPixels(0, 0, kDrawSceneSize, kDrawSceneSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The quad and the triangle: the scene's expected image "gles-draw-two-ranges".
    void DrawTwoRanges()
    {
        const GfxDrawRange ranges[] = {Range(0, 6, 0, 4), Range(6, 3, 4, 3)};
        m_Mesa.device->DrawBuffers(m_Indices, 2, m_Streams, 2, ranges, 2, m_Declaration);
    }
    static GfxDrawRange Range(uint32_t firstIndex, uint32_t indexCount, int32_t baseVertex, uint32_t vertexCount)
    {
        return GfxDrawRange{kPrimitiveTriangles, firstIndex * 2, indexCount, baseVertex, 0, vertexCount, 0, 0};
    }

    int32_t m_ShellAPI;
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
