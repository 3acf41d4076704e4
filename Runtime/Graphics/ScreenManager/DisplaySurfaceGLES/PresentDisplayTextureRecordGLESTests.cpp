// The present copy on Mesa with the OpenGL ES device as the main device: after each present the
// screen manager's display texture holds the target's GL texture, its size and its texel size,
// and the screen shows the target drawn through it.
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MainGfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/PresentDisplayTextureGLES.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int32_t kFormatRGBA8 = 8;
// Larger than both targets below, so the present has to stretch the image to fill the screen.
constexpr int32_t kScreenSize = 16;

TEST(PresentDisplayTextureRecordGLES, TheDisplayTextureTakesEachTargetsTextureSizeAndTexelSize)
{
    GfxDeviceGLES* device = CreateMainGfxDeviceGLES();
    ASSERT_NE(device, nullptr);
    RenderSurfaceHandle system =
        device->CreateRenderColorSurface(TextureID(971), kScreenSize, kScreenSize, 1, 1, 2, kFormatRGBA8, 0);
    ASSERT_TRUE(system.IsValid());
    // A target's size and clear colour, with the red and green bytes expected on the screen.
    struct Case
    {
        int32_t width;
        int32_t height;
        ColorRGBAf color;
        uint8_t red;
        uint8_t green;
    };
    int32_t nextID = 960;
    // The sizes differ so that the second pass shows the display texture being updated: texel
    // sizes go from 1/8 and 1/4 to 1/4 and 1/2. The colours differ so that a stale image from the
    // first pass would fail.
    for (const Case& c : {Case{8, 4, ColorRGBAf(1, 0, 0, 1), 255, 0}, Case{4, 2, ColorRGBAf(0, 1, 0, 1), 0, 255}})
    {
        RenderSurfaceHandle target =
            device->CreateRenderColorSurface(TextureID(nextID++), c.width, c.height, 1, 1, 2, kFormatRGBA8, 0);
        ASSERT_TRUE(target.IsValid());
        GfxRenderTargetSetup setup;
        InitRenderTargetSetup(setup, target.object, nullptr);
        device->SetRenderTargets(setup);
        device->SetViewport(RectInt{0, 0, c.width, c.height});
        device->Clear(1, c.color, 1.0f, 0);

        PresentDisplayTexture(*device, target.object, system.object, nullptr);
        LowerResBlitTexture* display = GetScreenManager().GetLowerResBlitTexture();
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->GetDataWidth(), c.width);
        EXPECT_EQ(display->GetDataHeight(), c.height);
        EXPECT_FLOAT_EQ(display->GetTexelSizeX(), 1.0f / static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(display->GetTexelSizeY(), 1.0f / static_cast<float>(c.height));
        const GLTextureRecord* shown = FindGLTextureRecord(display->GetDeviceTextureID());
        const GLTextureRecord* drawn = FindGLTextureRecord(target.object->textureID);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(drawn, nullptr);
        // Two separate records share one GL texture name, because PresentDisplayTexture copies the
        // target's fields into the display texture's record.
        EXPECT_NE(shown, drawn);
        // Rules out the case where the names match only because both are 0.
        EXPECT_NE(shown->name, 0u);
        EXPECT_EQ(shown->name, drawn->name);

        std::vector<uint8_t> pixels(kScreenSize * kScreenSize * 4, 0);
        // PresentDisplayTexture leaves the system surface as the render target, so the capture
        // reads the screen and not the small target.
        ASSERT_TRUE(device->CaptureScreenshot(RectInt{0, 0, kScreenSize, kScreenSize}, pixels.data()));
        // Pixels 0 and 255 are opposite corners of the 16 x 16 image, with the last one starting
        // at byte 1020. Both having the colour shows the image was stretched across the screen and
        // not drawn at its own size.
        for (const size_t pixel : {size_t{0}, size_t{kScreenSize * kScreenSize - 1}})
        {
            EXPECT_EQ(pixels[pixel * 4], c.red) << pixel;
            EXPECT_EQ(pixels[pixel * 4 + 1], c.green) << pixel;
        }
        device->DestroyRenderSurface(target);
    }
    // The display texture's record is the device's; the GL texture was the target's.
    RemoveGLTextureRecord(GetScreenManager().GetLowerResBlitTexture()->GetDeviceTextureID());
    // The surface belongs to the device, so it goes before the device does.
    device->DestroyRenderSurface(system);
    DestroyMainGfxDeviceGLES();
}
} // namespace
