// The surface parameters the shell asks the engine for, from the quality and player settings.
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/DisplaySurfaceGLES.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include "Platform/UIKit/Views/UIScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The argument to QuerySurfaceMSAASamples is a fallback, returned only while the context holds no
// QualitySettings. Once there is one, the level's antiAliasing decides.
TEST(DisplaySurfaceQueries, SamplesComeFromTheCurrentQualityLevelClampedToFour)
{
    SetManagerPtrInContext(kQualitySettings, nullptr);
    EXPECT_EQ(QuerySurfaceMSAASamples(2), 2) << "no quality settings";
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    // The loop writes to level 0 by index, so a level has to exist first.
    quality.GetLevelsForWrite().push_back(QualitySetting());
    SetManagerPtrInContext(kQualitySettings, &quality);
    // 8 is cut to 4, and -1 is raised to 0 rather than 1. The fallback passed below is 1, which is
    // no expected value here, so a result that ignored the level would fail.
    for (const auto& [antiAliasing, expected] : {std::pair{8, 4}, {-1, 0}, {2, 2}, {4, 4}})
    {
        quality.GetLevelsForWrite()[0].antiAliasing = antiAliasing;
        EXPECT_EQ(QuerySurfaceMSAASamples(1), expected) << antiAliasing;
    }
    // The context holds the address of a local object, so it is cleared before that object goes
    // out of scope. Otherwise a later query would follow a dangling pointer.
    SetManagerPtrInContext(kQualitySettings, nullptr);
}

TEST(DisplaySurfaceQueries, SRGBDepthAndFramebufferOnlyFollowThePlayerSettings)
{
    SetActiveColorSpace(kLinearColorSpace);
    EXPECT_TRUE(QuerySurfaceSRGB());
    SetActiveColorSpace(kGammaColorSpace);
    EXPECT_FALSE(QuerySurfaceSRGB());
    // The active colour space outlives the test, so it is put back to the uninitialized value for
    // whatever runs next.
    SetActiveColorSpace(kUninitializedColorSpace);

    SetManagerPtrInContext(kPlayerSettings, nullptr);
    EXPECT_FALSE(QuerySurfaceNoDepth());
    EXPECT_FALSE(QuerySurfaceFramebufferOnly());
    PlayerSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.disableDepthAndStencilBuffers = true;
    SetManagerPtrInContext(kPlayerSettings, &settings);
    EXPECT_TRUE(QuerySurfaceNoDepth());
    // Turning depth off leaves framebuffer-only false: the two answers come from separate
    // settings.
    EXPECT_FALSE(QuerySurfaceFramebufferOnly());
    // Changed after registration and seen by the next query, so the query reads the registered
    // object at the time of the call.
    settings.metalFramebufferOnly = true;
    EXPECT_TRUE(QuerySurfaceFramebufferOnly());
    SetManagerPtrInContext(kPlayerSettings, nullptr);
}

TEST(DisplaySurfaceQueries, TheFirstAcceptedGamutOfTheListIsTheEffectiveOne)
{
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    EXPECT_EQ(GetEffectiveColorGamut(), 0) << "no player settings";
    EXPECT_FALSE(QuerySurfaceWideColor());
    EXPECT_TRUE(AcceptDisplayColorGamut(0));
    EXPECT_FALSE(AcceptDisplayColorGamut(1));

    // One row gives the screen's gamut, the device's wide colour capability and the gamut that
    // should come out of the list {3, 0}.
    struct Case
    {
        int32_t screenGamut;
        bool capsWideColor;
        int32_t expected;
    };
    // {3, 0}: P3 only on a P3 screen whose device can render wide colour.
    const Case cases[] = {{0, false, 0}, {0, true, 0}, {1, false, 0}, {1, true, 3}};
    // A fresh instance per case, all alive to the end: the answer is kept per instance.
    std::vector<std::unique_ptr<PlayerSettings>> instances;
    // With {1, true}, gamut 3 is accepted and wins as the first entry. With {1, false} it is
    // refused and the search falls through to 0. Both conditions are needed, so only the last row
    // gives 3.
    for (const Case& c : cases)
    {
        UIScreen::MainScreen().traitCollection.displayGamut = c.screenGamut;
        GetGraphicsCaps().hasWideColor = c.capsWideColor;
        // The vector may move its pointers as it grows, but the PlayerSettings objects stay where
        // they are. Since none is freed during the loop, no two cases can share an address.
        auto& settings = instances.emplace_back(std::make_unique<PlayerSettings>(kMemBaseObject, kCreateObjectDefault));
        settings->m_ColorGamuts.clear();
        // The order matters: 0 is accepted without any wide colour support, so a list starting
        // with 0 would never reach 3.
        settings->m_ColorGamuts.push_back(3);
        settings->m_ColorGamuts.push_back(0);
        SetManagerPtrInContext(kPlayerSettings, settings.get());
        EXPECT_EQ(AcceptDisplayColorGamut(3), c.expected == 3) << c.screenGamut << c.capsWideColor;
        EXPECT_EQ(GetEffectiveColorGamut(), c.expected) << c.screenGamut << c.capsWideColor;
        EXPECT_EQ(QuerySurfaceWideColor(), c.expected == 3);
        // Kept for the instance even when the screen changes.
        UIScreen::MainScreen().traitCollection.displayGamut = 1 - c.screenGamut;
        // The gamut is now flipped, 1 to 0 or 0 to 1. The row {1, true} still answers 3 on a
        // screen that would refuse it, and {0, true} still answers 0.
        EXPECT_EQ(GetEffectiveColorGamut(), c.expected);
        // The context, the screen and the caps are shared by the whole process, so each case
        // restores them before the next.
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        UIScreen::MainScreen().traitCollection.displayGamut = 0;
        GetGraphicsCaps().hasWideColor = false;
    }
}
} // namespace

namespace
{
TEST(DisplaySurfaceQueries, TheTargetDensityScalesDenserScreensDown)
{
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    SetManagerPtrInContext(kQualitySettings, nullptr);
    // -1 is the answer for "no scaling", here and in every other case that leaves the screen's own
    // scale alone.
    EXPECT_EQ(VorunScreenScaleForTargetDPI(3.0, 401.0f), -1.0f) << "no player settings";
    PlayerSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.resolutionScalingMode = 1;
    settings.targetPixelDensity = 326;
    SetManagerPtrInContext(kPlayerSettings, &settings);
    EXPECT_NEAR(VorunScreenScaleForTargetDPI(3.0, 401.0f), 326.0 / 401.0 * 3.0, 1e-5);
    EXPECT_NEAR(VorunScreenScaleForTargetDPI(3.0, 401.0f), 2.4389f, 1e-4);
    // The boundary case: a screen of exactly 326 against a target of 326 is not scaled.
    EXPECT_EQ(VorunScreenScaleForTargetDPI(2.0, 326.0f), -1.0f) << "not denser than the target";

    // The quality level's factor scales the target.
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    quality.GetLevelsForWrite().push_back(QualitySetting());
    quality.GetLevelsForWrite()[0].resolutionScalingFixedDPIFactor = 0.5f;
    SetManagerPtrInContext(kQualitySettings, &quality);
    // The target becomes 326 * 0.5 = 163, so the scale is 163 / 401 * 3, about 1.2195.
    EXPECT_NEAR(VorunScreenScaleForTargetDPI(3.0, 401.0f), 163.0 / 401.0 * 3.0, 1e-5);
    SetManagerPtrInContext(kQualitySettings, nullptr);

    // Modes 0 and 2 do not scale even with a usable target, and mode 1 does not scale when the
    // target is 0.
    for (const auto& [mode, target] : {std::pair{0, 326}, {2, 326}, {1, 0}})
    {
        settings.resolutionScalingMode = mode;
        settings.targetPixelDensity = target;
        EXPECT_EQ(VorunScreenScaleForTargetDPI(3.0, 401.0f), -1.0f) << mode << " " << target;
    }
    SetManagerPtrInContext(kPlayerSettings, nullptr);
}
} // namespace
