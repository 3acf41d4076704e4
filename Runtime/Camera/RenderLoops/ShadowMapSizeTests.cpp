/*
 * Checks the size, format and split calculations against tables of inputs and expected values. The
 * functions read the global GraphicsCaps, so the fixture saves them, puts known limits in place
 * and restores the originals afterwards; a test or table row then changes just the fields it is
 * about. The split distances depend on their arguments alone and are tested without the fixture.
 */
#include "Runtime/Camera/RenderLoops/ShadowMapSize.h"

#include "Runtime/Culling/ShadowCullData.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class ShadowMapSizeTest : public testing::Test
{
  protected:
    // The copy is taken in the initializer list, before the body overwrites the limits.
    ShadowMapSizeTest() : m_Saved(GetGraphicsCaps())
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 8192;
        caps.maxCubemapSize = 8192;
        caps.videoMemoryMB = 1024.0f;
    }
    // Restoring in the destructor also covers a test that a failed ASSERT ends early.
    ~ShadowMapSizeTest() override { GetGraphicsCaps() = m_Saved; }

    static ShadowCullData PixelSize(float width, float height)
    {
        ShadowCullData cullData;
        cullData.cameraPixelWidth = width;
        cullData.cameraPixelHeight = height;
        return cullData;
    }

  private:
    GraphicsCaps m_Saved;
};

TEST_F(ShadowMapSizeTest, SizeFollowsLightKindResolutionLevelCustomResolutionAndLimits)
{
    // In `custom`, 0 and -1 both mean that no custom resolution is set. The memory values 256 and
    // 1024 lie on either side of the 480 MB threshold.
    struct Case
    {
        const char* what;
        int32_t lightType;
        float pixelWidth, pixelHeight;
        float screenWidth, screenHeight;
        int32_t level;
        int32_t custom;
        float videoMemoryMB;
        int32_t maxRenderTexture;
        int32_t expected;
    };
    // Rows are chosen so that one rule decides the result. In "custom capped by device only", 6000
    // rounds up to 8192 and stops at the device's 4096, although a spot light with little memory
    // would otherwise get 1024. In "spot large memory limit", 2 x 2000 rounds up to 4096 and is
    // cut to 2048. In "point minimum", 0.001 x 800 truncates to 0, which rounding leaves at 0 and
    // the minimum raises to 16.
    const Case cases[] = {
        // 3.8 x 800 = 3040 -> 4096, the large-memory directional limit at level 0.
        {"directional level 0", kLightDirectional, 800, 600, 0, 0, 0, -1, 1024, 8192, 4096},
        // 3.8 x max(100, 300) = 1140 -> 2048 (the smaller side would give 512).
        {"directional larger side", kLightDirectional, 100, 300, 0, 0, 0, -1, 1024, 8192, 2048},
        {"directional small memory", kLightDirectional, 800, 600, 0, 0, 0, -1, 256, 8192, 2048},
        {"directional small memory level 1", kLightDirectional, 800, 600, 0, 0, 1, -1, 256, 8192, 1024},
        // 3.8 x 20 = 76 -> 128 >> 3 = 16, then raised to the directional minimum of 32.
        {"directional level shift before minimum", kLightDirectional, 20, 10, 0, 0, 3, -1, 1024, 8192, 32},
        // 3.8 x 100 = 380 -> 512 >> 3 = 64: the shift comes after the power of two.
        {"directional level 3", kLightDirectional, 100, 50, 0, 0, 3, 0, 1024, 8192, 64},
        {"directional device limit", kLightDirectional, 800, 600, 0, 0, 0, -1, 1024, 2048, 2048},
        {"custom 1000", kLightDirectional, 800, 600, 0, 0, 0, 1000, 1024, 8192, 1024},
        {"custom ignores level", kLightSpot, 800, 600, 0.5f, 0.5f, 3, 1000, 1024, 8192, 1024},
        {"custom 5 spot", kLightSpot, 800, 600, 0.5f, 0.5f, 0, 5, 1024, 8192, 16},
        {"custom 5 directional", kLightDirectional, 800, 600, 0, 0, 0, 5, 1024, 8192, 32},
        {"custom capped by device only", kLightSpot, 800, 600, 0, 0, 0, 6000, 256, 4096, 4096},
        // Spot: 2 x max(0.5 x 800, 0.25 x 600) = 800 -> 1024.
        {"spot", kLightSpot, 800, 600, 0.5f, 0.25f, 0, -1, 1024, 8192, 1024},
        {"spot large memory limit", kLightSpot, 2000, 1000, 1, 1, 0, -1, 1024, 8192, 2048},
        {"spot small memory limit", kLightSpot, 2000, 1000, 1, 1, 0, -1, 256, 8192, 1024},
        // Point: max(0.5 x 800, 0.25 x 600) = 400 -> 512.
        {"point", kLightPoint, 800, 600, 0.5f, 0.25f, 0, -1, 1024, 8192, 512},
        {"point large memory limit", kLightPoint, 4000, 1000, 1, 1, 0, -1, 1024, 8192, 1024},
        {"point small memory limit", kLightPoint, 4000, 1000, 1, 1, 0, -1, 256, 8192, 512},
        {"point minimum", kLightPoint, 800, 600, 0.001f, 0.001f, 0, -1, 1024, 8192, 16},
        {"area", kLightArea, 800, 600, 1, 1, 0, -1, 1024, 8192, 128},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    for (const Case& c : cases)
    {
        caps.videoMemoryMB = c.videoMemoryMB;
        // Point lights use the cube-map limit instead, which stays at the fixture's 8192 for the
        // whole table.
        caps.maxRenderTextureSize = c.maxRenderTexture;
        EXPECT_EQ(CalculateShadowMapSize(PixelSize(c.pixelWidth, c.pixelHeight), c.lightType, c.screenWidth,
                                         c.screenHeight, c.level, c.custom),
                  c.expected)
            << c.what;
    }
}

TEST_F(ShadowMapSizeTest, TwoCascadesHalveTheHeight)
{
    const int32_t size = CalculateShadowMapSize(PixelSize(200, 100), kLightDirectional, 0, 0, 0, -1);
    // 3.8 x 200 = 760 rounds up to 1024. The heights below assume this size, so the test stops
    // here if it differs.
    ASSERT_EQ(size, 1024);
    EXPECT_EQ(CalculateShadowMapHeight(size, kLightDirectional, 2), 512);
    EXPECT_EQ(CalculateShadowMapHeight(size, kLightDirectional, 4), 1024);
    EXPECT_EQ(CalculateShadowMapHeight(size, kLightDirectional, 1), 1024);
    // Two cascades on a point light must not halve the height.
    EXPECT_EQ(CalculateShadowMapHeight(size, kLightPoint, 2), 1024);
}

TEST_F(ShadowMapSizeTest, MaxSizeTakesTheCubeLimitForPointLightsAndStopsAt16384)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Above the fixed ceiling of 16384, so that the ceiling and not the device decides.
    caps.maxRenderTextureSize = 32768;
    caps.maxCubemapSize = 2048;
    // A custom resolution of 1 switches off the limits per kind and leaves the device limit and
    // the ceiling.
    EXPECT_EQ(GetShadowMapMaxSize(kLightDirectional, 1, 0), 16384);
    EXPECT_EQ(GetShadowMapMaxSize(kLightPoint, 1, 0), 2048);
    caps.maxCubemapSize = 512;
    // With 1024 MB the limit for point lights is 1024, so the smaller cube-map limit decides.
    EXPECT_EQ(GetShadowMapMaxSize(kLightPoint, 0, 0), 512);
    // An area light returns the ceiling before the device caps are looked at.
    EXPECT_EQ(GetShadowMapMaxSize(kLightArea, 0, 0), 16384);
}

TEST_F(ShadowMapSizeTest, PointLightFormatsInOrderOfPreferenceOrRefused)
{
    // Indices into caps.formatCaps, not render-texture format values; the `expected` column holds
    // the latter.
    constexpr uint32_t kR16Float = 45, kR32Float = 49, kRG32Float = 50, kRGBA8 = 8;
    struct Case
    {
        const char* what;
        bool renderToCube;
        bool nativeCube;
        bool colorEncoded;
        // Unused entries are zero, and the loop below skips them.
        uint32_t renderable[3];
        int32_t expected;
    };
    // The first row has native support and is still refused, since rendering to a cube map is
    // tested first. "R float first" lists its formats out of order to show that the preference
    // comes from the function. In the last row RGBA8 can be rendered but is accepted only with
    // colour encoding, so the light is refused.
    const Case cases[] = {
        {"no cube rendering", false, true, false, {kR32Float}, kShadowMapFormatUnsupported},
        {"native cube shadow map", true, true, true, {}, 3},
        {"colour encoded", true, false, true, {kRGBA8, kR32Float}, 0},
        {"colour encoded without RGBA8", true, false, true, {kR32Float}, kShadowMapFormatUnsupported},
        {"R float first", true, false, false, {kR16Float, kRG32Float, kR32Float}, 14},
        {"RG float next", true, false, false, {kR16Float, kRG32Float}, 12},
        {"R half last", true, false, false, {kR16Float, kRGBA8}, 15},
        {"nothing renderable", true, false, false, {kRGBA8}, kShadowMapFormatUnsupported},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    for (const Case& c : cases)
    {
        // Clears the render bits left by the previous row or the real device; otherwise a format
        // this row leaves out could still be chosen.
        for (uint32_t& word : caps.formatCaps)
            word = kGraphicsFormatCapSample;
        for (const uint32_t format : c.renderable)
        {
            // Without this test an empty entry would mark format 0 as renderable.
            if (format != 0)
                caps.formatCaps[format] |= kGraphicsFormatCapRender;
        }
        caps.hasRenderToCubemap = c.renderToCube;
        caps.hasNativeCubeShadowMap = c.nativeCube;
        caps.requiresColorEncodedCubeShadowMap = c.colorEncoded;
        EXPECT_EQ(ChooseShadowMapFormat(kLightPoint), c.expected) << c.what;
    }
}

TEST_F(ShadowMapSizeTest, SpotAndDirectionalUseTheNativeShadowMapFormatOrDepth)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Spot and directional lights do not use cube maps, so this must not make their format
    // unsupported.
    caps.hasRenderToCubemap = false;
    for (const int32_t lightType : {kLightSpot, kLightDirectional})
    {
        caps.hasNativeShadowMap = true;
        EXPECT_EQ(ChooseShadowMapFormat(lightType), 3);
        caps.hasNativeShadowMap = false;
        EXPECT_EQ(ChooseShadowMapFormat(lightType), 1);
    }
}

TEST(ShadowSplitDistances, InnerSplitsFollowTheFractionsAndUnusedSlotsGrowBy1Percent)
{
    // Both split settings are passed for each count, but the single fraction 0.33 counts only with
    // 2 cascades and these three only with 4.
    const float cascade4[3] = {0.1f, 0.25f, 0.5f};
    struct Case
    {
        int32_t count;
        float distances[5];
        float fractions[5];
    };
    // The range from 1 to 101 is 100 long, so a fraction of 0.33 gives 1 + 33 = 34. With 1 cascade
    // three slots are left over, growing from 101 to 102.01, 103.0301 and 104.060401; with 4 none
    // is.
    const Case cases[] = {
        {1, {1.0f, 101.0f, 102.01f, 103.0301f, 104.060401f}, {0.0f, 1.0f, 1.01f, 1.0201f, 1.030301f}},
        {2, {1.0f, 34.0f, 101.0f, 102.01f, 103.0301f}, {0.0f, 0.33f, 1.0f, 1.01f, 1.0201f}},
        {4, {1.0f, 11.0f, 26.0f, 51.0f, 101.0f}, {0.0f, 0.1f, 0.25f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        ShadowSplitDistances splits;
        CalculateShadowSplitDistances(1.0f, 101.0f, c.count, 0.33f, cascade4, splits);
        for (int32_t k = 0; k < ShadowSplitDistances::kSlotCount; ++k)
        {
            EXPECT_NEAR(splits.distances[k], c.distances[k], 1e-3f) << c.count << " slot " << k;
            EXPECT_NEAR(splits.fractions[k], c.fractions[k], 1e-5f) << c.count << " slot " << k;
        }
    }
}
} // namespace
