/*
 * Drives the layer-class choice first through the static calls alone and then through real
 * VorunView objects. The tests set an API and read back either the class that LayerClass() answers
 * or the layer a new view gets. The installed answer is process-wide state, so the order matters:
 * reset, InitializeForAPI, then the query or the view.
 */
#include "Classes/VorunRenderingView.h"

#include "Classes/Services/RenderingAPI.h"
#include "Classes/VorunView.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class VorunRenderingViewTest : public ::testing::Test
{
  protected:
    // An answer left over from another test in the same process would break the null checks of the
    // first test, so the reset runs here as well as in TearDown.
    void SetUp() override { VorunRenderingView::ResetLayerClass(); }
    void TearDown() override
    {
        VorunRenderingView::ResetLayerClass();
        ResetScreenManagerIPhoneState();
    }
};

TEST_F(VorunRenderingViewTest, HasNoLayerClassBeforeTheAPIIsKnown)
{
    EXPECT_EQ(VorunRenderingView::LayerClass(), nullptr);
    // Unknown APIs install nothing.
    VorunRenderingView::InitializeForAPI(0);
    VorunRenderingView::InitializeForAPI(5);
    EXPECT_EQ(VorunRenderingView::LayerClass(), nullptr);
}

TEST_F(VorunRenderingViewTest, TheAPIChoosesTheLayerClass)
{
    struct Case
    {
        int32_t api;
        const char* layerClass;
    };
    const Case cases[] = {{apiOpenGLES2, "CAEAGLLayer"}, {apiOpenGLES3, "CAEAGLLayer"}, {apiMetal, "CAMetalLayer"}};
    for (const Case& c : cases)
    {
        // Without this reset an API that installs nothing would show the answer of the case before
        // it, and apiOpenGLES3 expects the same name as apiOpenGLES2.
        VorunRenderingView::ResetLayerClass();
        VorunRenderingView::InitializeForAPI(c.api);
        const CALayerClass* layerClass = VorunRenderingView::LayerClass();
        ASSERT_NE(layerClass, nullptr) << c.api;
        EXPECT_EQ(std::string(layerClass->name()), c.layerClass) << c.api;
    }
    // Metal is the last case, so its answer is still installed here. Reordering the cases would
    // break this check.
    EXPECT_EQ(VorunRenderingView::LayerClass(),
              QuartzCoreFrameworkBundle::bundleWithPath(kQuartzCoreFrameworkPath)->classNamed("CAMetalLayer"));
}

TEST_F(VorunRenderingViewTest, TheMetalLayerClassIsLookedUpOnEveryCall)
{
    QuartzCoreFrameworkBundle* bundle = QuartzCoreFrameworkBundle::bundleWithPath(kQuartzCoreFrameworkPath);
    VorunRenderingView::InitializeForAPI(apiMetal);
    // The count is compared as a difference because lookups may have happened before: a start of 4
    // has to end at 6.
    const int64_t before = bundle->LookupCount();
    VorunRenderingView::LayerClass();
    VorunRenderingView::LayerClass();
    EXPECT_EQ(bundle->LookupCount(), before + 2);

    // The GL answer is linked in: no lookup.
    VorunRenderingView::InitializeForAPI(apiOpenGLES3);
    EXPECT_EQ(VorunRenderingView::LayerClass(), CAEAGLLayerClass());
    EXPECT_EQ(bundle->LookupCount(), before + 2);
}

TEST_F(VorunRenderingViewTest, AnUnknownAPIKeepsTheInstalledAnswer)
{
    VorunRenderingView::InitializeForAPI(apiOpenGLES3);
    VorunRenderingView::InitializeForAPI(-1);
    EXPECT_EQ(VorunRenderingView::LayerClass(), CAEAGLLayerClass());
}

TEST_F(VorunRenderingViewTest, TheEngineViewIsBackedByItsClassLayer)
{
    VorunRenderingView::InitializeForAPI(apiOpenGLES2);
    const VorunView view(CGRect{{0, 0}, {320, 480}}, 2.0);
    EXPECT_EQ(view.GetLayerClass(), CAEAGLLayerClass());
    EXPECT_EQ(view.GetMetalLayer(), nullptr);
}

TEST_F(VorunRenderingViewTest, AMetalViewsLayerIsReadableAndFollowsTheSurfaceInPixels)
{
    VorunRenderingView::InitializeForAPI(apiMetal);
    // The drawable size is bounds times scale: 375 * 3 = 1125 and 812 * 3 = 2436, swapped after
    // the layout with landscape bounds.
    VorunView view(CGRect{{0, 0}, {375, 812}}, 3.0);
    ASSERT_NE(view.GetMetalLayer(), nullptr);
    EXPECT_FALSE(view.GetMetalLayer()->framebufferOnly());
    EXPECT_EQ(view.GetMetalLayer()->drawableSize().width, 1125.0);
    EXPECT_EQ(view.GetMetalLayer()->drawableSize().height, 2436.0);
    view.SetBounds(CGRect{{0, 0}, {812, 375}});
    view.LayoutIfNeeded();
    EXPECT_EQ(view.GetMetalLayer()->drawableSize().width, 2436.0);
    EXPECT_EQ(view.GetMetalLayer()->drawableSize().height, 1125.0);
}

TEST_F(VorunRenderingViewTest, AMetalViewWritesEachDrawableItsLayerPresentsAsTheNextPNG)
{
    VorunRenderingView::InitializeForAPI(apiMetal);
    VorunView view(CGRect{{0, 0}, {2, 1}}, 1.0);
    ScopedTemporaryDirectory folder;
    view.WriteFramesTo(folder / "frames");
    CAMetalLayer& layer = *view.GetMetalLayer();
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    layer.setDevice(device.get());
    // Two different blues tell the frames apart. Files are numbered from zero, so the drawable
    // with 200 is the one in frame-000001.png.
    for (const uint8_t blue : {uint8_t{40}, uint8_t{200}})
    {
        MetalRef<CAMetalDrawable> drawable = layer.nextDrawable();
        ASSERT_TRUE(drawable);
        const uint8_t bgra[8] = {blue, 0, 0, 255, blue, 0, 0, 255};
        drawable->texture()->replaceRegion(MTLRegionMake2D(0, 0, 2, 1), 0, 0, bgra, 8, 8);
        drawable->present();
    }
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadPNG(folder / "frames/frame-000001.png", width, height, pixels));
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 1u);
    // The texture takes blue first and the PNG reads back red first, so 200, 0, 0, 255 becomes 0,
    // 0, 200, 255.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 200, 255, 0, 0, 200, 255}));
}
} // namespace
