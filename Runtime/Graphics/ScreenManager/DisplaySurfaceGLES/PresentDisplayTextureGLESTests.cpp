// The present copy on Mesa: the drawn scene's target presented into a surface standing for the
// system framebuffer, read back against its expected image in gamma and in linear colour space
// (converted by the blitter's "vec3 LinearToSRGB(vec3 c)").
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/PresentDisplayTextureGLES.h"

#include "Runtime/GfxDevice/opengles/TestSupport/DrawSceneTestGLES.h"
#include "Runtime/Math/ColorSpaceConversion.h"

#include <gtest/gtest.h>

namespace
{
using PresentDisplayTextureGLESTest = DrawSceneTestGLES;

TEST_F(PresentDisplayTextureGLESTest, TheTargetIsClearedAndBlittedIntoTheSystemBuffer)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    DrawTwoRanges();
    RenderSurfaceHandle system =
        device.CreateRenderColorSurface(TextureID(970), kDrawSceneSize, kDrawSceneSize, 1, 1, 2, kFormatRGBA8, 0);
    ASSERT_TRUE(system.IsValid());
    struct Case
    {
        int32_t colorSpace;
        const char* image;
    };
    for (const Case& c : {Case{kGammaColorSpace, "gles-present-gamma"}, Case{kLinearColorSpace, "gles-present-linear"}})
    {
        SetActiveColorSpace(c.colorSpace);
        GetGraphicsCaps().supportsLinearRendering = true;
        device.GetFramebuffer().GetBlitter().Release(device.GetCallLayer());
        PresentDisplayTexture(device, m_Color.object, system.object, nullptr);
        std::vector<uint8_t> pixels(kDrawSceneSize * kDrawSceneSize * 4, 0);
        ASSERT_TRUE(device.CaptureScreenshot(RectInt{0, 0, kDrawSceneSize, kDrawSceneSize}, pixels.data()));
        EXPECT_TRUE(MatchesExpectedImageGLES(c.image, kDrawSceneSize, kDrawSceneSize, pixels, 2));
        EXPECT_TRUE(device.GetCallLayer().CheckErrors("present", "", 0));
    }
    SetActiveColorSpace(kUninitializedColorSpace);
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, m_Color.object, nullptr);
    device.SetRenderTargets(setup);
    device.DestroyRenderSurface(system);
}
} // namespace
