// The surface parameters the shell asks the engine for, from the quality and player settings.
#include "Runtime/GfxDevice/opengles/DisplaySurfaceGLES.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"

#include <gtest/gtest.h>

namespace
{
// Checks the fallback without settings, then the clamp at both ends and two values that pass
// through unchanged.
TEST(DisplaySurfaceQueries, SamplesComeFromTheCurrentQualityLevelClampedToFour)
{
    SetManagerPtrInContext(kQualitySettings, nullptr);
    EXPECT_EQ(QuerySurfaceMSAASamples(2), 2) << "no quality settings";
    QualitySettings quality(kMemBaseObject);
    // Without a level the index would not be below the level count, and the query would return its
    // fallback.
    quality.GetLevelsForWrite().push_back(QualitySetting());
    SetManagerPtrInContext(kQualitySettings, &quality);
    for (const auto& [antiAliasing, expected] : {std::pair{8, 4}, {-1, 0}, {2, 2}, {4, 4}})
    {
        quality.GetLevelsForWrite()[0].antiAliasing = antiAliasing;
        // The fallback of 1 differs from each expected value, so taking the fallback path by
        // mistake would fail the test.
        EXPECT_EQ(QuerySurfaceMSAASamples(1), expected) << antiAliasing;
    }
    // The settings object is a local, so the context must drop its pointer before the test
    // returns.
    SetManagerPtrInContext(kQualitySettings, nullptr);
}

TEST(DisplaySurfaceQueries, SRGBDepthAndFramebufferOnlyFollowThePlayerSettings)
{
    SetActiveColorSpace(kLinearColorSpace);
    EXPECT_TRUE(QuerySurfaceSRGB());
    SetActiveColorSpace(kGammaColorSpace);
    EXPECT_FALSE(QuerySurfaceSRGB());
    SetActiveColorSpace(kUninitializedColorSpace);

    SetManagerPtrInContext(kPlayerSettings, nullptr);
    EXPECT_FALSE(QuerySurfaceNoDepth());
    EXPECT_FALSE(QuerySurfaceFramebufferOnly());
    PlayerSettings settings(kMemBaseObject);
    settings.disableDepthAndStencilBuffers = true;
    SetManagerPtrInContext(kPlayerSettings, &settings);
    EXPECT_TRUE(QuerySurfaceNoDepth());
    // With just the depth flag set, this shows that the two settings are read independently.
    EXPECT_FALSE(QuerySurfaceFramebufferOnly());
    // Changed in place after registration: the query reads the settings on each call.
    settings.metalFramebufferOnly = true;
    EXPECT_TRUE(QuerySurfaceFramebufferOnly());
    SetManagerPtrInContext(kPlayerSettings, nullptr);
}
} // namespace
