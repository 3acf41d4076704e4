// A camera with a target texture on the OpenGL ES device over Mesa, as the main device: its render
// sequence makes the texture the active target, so the camera's clear lands in the texture (read
// back with glReadPixels) and the back buffer, active before the render, keeps its pixels. The back
// buffer is a GL texture made the way the shell makes its display buffer.
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/CameraGLESTestFixture.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/DisplaySurfaceGLES.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int32_t kSize = 16;

class CameraTargetsGLESTest : public CameraGLESTest
{
  protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        glGenTextures(1, &m_BackBufferTexture);
        glBindTexture(GL_TEXTURE_2D, m_BackBufferTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        const RenderSurfaceDescGLES request{kSize, kSize, 1, 1, true};
        m_BackBuffer = InitPlaceholderSurface(*m_Device, nullptr, true, request);
        ASSERT_NE(WrapGLDisplayBuffer(*m_Device, m_BackBuffer, true, m_BackBufferTexture, request), nullptr);
        RegisterDisplayBackBuffer(*m_Device, m_BackBuffer, nullptr);
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            ReleaseDisplayBackBuffer(*m_Device);
            ReleaseDisplaySurface(*m_Device, *m_Device, m_BackBuffer);
            glDeleteTextures(1, &m_BackBufferTexture);
        }
        CameraGLESTest::TearDown();
    }

    GLuint m_BackBufferTexture = 0;
    RenderSurfaceGLES* m_BackBuffer = nullptr;
};

// Every pixel of the RGBA pixels equals the colour.
::testing::AssertionResult AllPixelsAre(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& color)
{
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        const std::vector<uint8_t> pixel(pixels.begin() + std::ptrdiff_t(i), pixels.begin() + std::ptrdiff_t(i) + 4);
        if (pixel != color)
            return ::testing::AssertionFailure()
                   << "pixel " << i / 4 << " is (" << int(pixel[0]) << ", " << int(pixel[1]) << ", " << int(pixel[2])
                   << ", " << int(pixel[3]) << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(CameraTargetsGLESTest, ACameraWithATargetTextureRendersIntoItAndLeavesTheBackBuffer)
{
    Camera& camera = MakeCamera();
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    RenderTexture& target = MakeTarget(kSize, kSize);
    CameraTargets::SetTargetTexture(camera, &target);
    // With and without the device state saved around the render.
    for (uint32_t flags : {0u, uint32_t(CameraRender::kRenderKeepDeviceState)})
    {
        m_Device->BeginFrame();
        // Blue in the texture and in the back buffer, which stays active.
        RenderTexture::SetActive(&target, 0, -1, 0, 0);
        m_Device->Clear(1, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Device->SetViewport(RectInt{0, 0, kSize, kSize});
        m_Device->Clear(1, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);

        CameraRender::RenderStandalone(camera, flags, nullptr, nullptr);

        EXPECT_TRUE(AllPixelsAre(Read(target, kSize, kSize), {0, 255, 0, 255})) << "flags " << flags;
        EXPECT_TRUE(AllPixelsAre(ReadBackBuffer(kSize, kSize), {0, 0, 255, 255})) << "flags " << flags;
        m_Device->EndFrame();
    }
}
} // namespace
