// A camera's depth textures on the OpenGL ES device over Mesa, as the main device: the
// depth-normals texture reads back with glReadPixels, the depth texture has its depth surface.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/CameraDepthTextures.h"
#include "Runtime/Camera/RenderLoops/CameraGLESTestFixture.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MainGfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
class DepthTexturesGLESTest : public CameraGLESTest
{
  protected:
    // The base set-up runs first because the last line writes through m_GraphicsSettings. That
    // line registers the test shader by instance ID, so it has to come before the test asks for a
    // depth-normals texture.
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        using namespace ShaderTest;
        m_DepthNormals = BuildShader(ShaderOf("Hidden/Test-DepthNormals", {SubShaderOf({NormalPass("N", nullptr)})}));
        m_GraphicsSettings->m_DepthNormals.m_Shader = m_DepthNormals->GetInstanceID();
    }
    void TearDown() override
    {
        // The test leaves the depth-normals texture as the active target, so the target is reset
        // before the buffer manager is cleaned up.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        GetRenderBufferManager().Cleanup();
        // googletest calls TearDown even after a fatal failure in SetUp, so the pointer may still
        // be null here.
        if (m_DepthNormals != nullptr)
            ShaderTest::DestroyShader(m_DepthNormals);
        CameraGLESTest::TearDown();
    }

    Shader* m_DepthNormals = nullptr;
};

TEST_F(DepthTexturesGLESTest, TheCamerasDepthTexturesAreMadeAndTheDepthNormalsReadBackItsClearColour)
{
    Camera& camera = MakeCamera();
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeDepthNormals);
    auto results = std::make_unique<CullResults>();
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    // The cull results are freshly made and hold no objects, so the pass only creates, clears and
    // publishes its textures.
    CameraDepthTextures::RenderDepthTextures(camera, *results, *results->GetRenderNodeData(), passContext, 0);

    RenderTexture* depth = camera.GetDepthTexture();
    ASSERT_NE(depth, nullptr);
    EXPECT_STREQ(depth->GetName(), "Camera DepthTexture");
    EXPECT_TRUE(depth->IsCreated());
    EXPECT_TRUE(depth->GetDepthSurfaceHandle().IsValid());
    EXPECT_EQ(depth->GetWidth(), kScreenWidth);
    EXPECT_EQ(depth->GetHeight(), kScreenHeight);

    RenderTexture* normals = camera.GetDepthNormalsTexture();
    ASSERT_NE(normals, nullptr);
    EXPECT_STREQ(normals->GetName(), "Camera DepthNormalsTexture");
    // A negative offset means the sheet has no such texture, so the assertion stops the test
    // before the offset is used in GetTexEnv.
    const int32_t offset = passContext.properties.GetTextureValueOffset(FastPropertyName("_CameraDepthNormalsTexture"));
    ASSERT_GE(offset, 0);
    EXPECT_EQ(passContext.properties.GetTexEnv(offset).textureID, normals->GetTextureID());

    // Nothing is drawn: the texture holds the clear colour (0.5, 0.5, 1, 1).
    RenderTexture::SetActive(normals, 0, -1, 0, 0);
    // Four bytes for each pixel; the size_t cast keeps the multiplication out of 32-bit int.
    std::vector<uint8_t> pixels(size_t(kScreenWidth) * kScreenHeight * 4, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(RectInt{0, 0, kScreenWidth, kScreenHeight}, pixels.data()));
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // 0.5 * 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of 1. Blue
        // and alpha are exactly 1 and must read 255. On failure i / 4 prints the pixel's index.
        ASSERT_LE(std::abs(int(pixels[i]) - 128), 1) << i / 4;
        ASSERT_LE(std::abs(int(pixels[i + 1]) - 128), 1) << i / 4;
        ASSERT_EQ(pixels[i + 2], 255) << i / 4;
        ASSERT_EQ(pixels[i + 3], 255) << i / 4;
    }
    CameraDepthTextures::ReleaseDepthTextures(camera);
    // Releasing also clears the camera's own pointers; the local depth and normals must not be
    // used after it.
    EXPECT_EQ(camera.GetDepthTexture(), nullptr);
    EXPECT_EQ(camera.GetDepthNormalsTexture(), nullptr);
}
} // namespace
