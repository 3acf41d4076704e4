/*
 * Checks which lights count as active for a camera, which directional light is chosen as the
 * brightest, and how the render settings pick the sun and the spot cookie from it. The activity
 * test works on bare light records, while the other tests register lights through the fixture, so
 * the order in which they are created decides ties and each new light changes the next expected
 * answer.
 */
#include "Runtime/Lighting/LightCulling.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class LightCullingTest : public LightTest
{
  protected:
    Light& MakeDirectional(float intensity, const ColorRGBAf& color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f))
    {
        Light& light = MakeLight();
        light.MakeDataUnique().m_Type = kLightDirectional;
        light.SetColor(color);
        light.SetIntensity(intensity);
        return light;
    }
};

TEST(LightActiveForCamera, RejectsBakedMaskedDimAndDegenerateLights)
{
    // The default record is active under mask 1, so each case below that turns inactive does so
    // through its own change.
    SharedLightData point(kMemDefault);
    EXPECT_TRUE(IsLightActiveForCamera(point, 1u));
    // Mask 2 shares no bit with camera mask 1, and intensity 0.0005 lies under the 0.001 limit. A
    // range of 0 rejects the default light but not a directional one, whose reach does not depend
    // on range.
    const struct
    {
        void (*change)(SharedLightData&);
        bool active;
    } cases[] = {
        {[](SharedLightData& d)
         {
             d.m_BakingOutput.lightmapBakeMode.lightmapBakeType = kLightmapBakeBaked;
             d.m_BakingOutput.isBaked = true;
         },
         false},
        // A bake type without a bake counts as real time.
        {[](SharedLightData& d) { d.m_BakingOutput.lightmapBakeMode.lightmapBakeType = kLightmapBakeBaked; }, true},
        {[](SharedLightData& d) { d.m_Type = kLightArea; }, false},
        {[](SharedLightData& d) { d.m_CullingMask = 2u; }, false},
        {[](SharedLightData& d) { d.m_Intensity = 0.0005f; }, false},
        {[](SharedLightData& d) { d.m_Range = 0.0f; }, false},
        {[](SharedLightData& d) { d.m_Type = kLightSpot, d.m_SpotAngle = 0.0f; }, false},
        {[](SharedLightData& d) { d.m_Type = kLightDirectional, d.m_Range = 0.0f; }, true},
    };
    for (const auto& c : cases)
    {
        // A new record for each case keeps the changes from adding up.
        SharedLightData data(kMemDefault);
        c.change(data);
        EXPECT_EQ(IsLightActiveForCamera(data, 1u), c.active);
    }
}

TEST_F(LightCullingTest, TheBrightestDirectionalLightWeighsLuminanceAndShadows)
{
    EXPECT_EQ(FindBrightestDirectionalLight(false), nullptr);
    // Blue scores 2 * 0.11 = 0.22, less than white's 1, although its intensity is higher.
    Light& blue = MakeDirectional(2.0f, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    Light& white = MakeDirectional(1.0f);
    Light& point = MakeLight();
    // The highest intensity here, yet the light is skipped because it is not directional.
    point.SetIntensity(8.0f);
    EXPECT_EQ(FindBrightestDirectionalLight(false), &white);
    // 0.1 * 16 = 1.6 with shadows, which passes white's 1.
    Light& shadowed = MakeDirectional(0.1f);
    shadowed.MakeDataUnique().m_Shadows.m_Type = 1;
    EXPECT_EQ(FindBrightestDirectionalLight(false), &shadowed);
    // Render mode 2 excludes a light even when inactive lights are allowed.
    shadowed.MakeDataUnique().m_RenderMode = 2;
    EXPECT_EQ(FindBrightestDirectionalLight(false), &white);
    // Ties keep the first; only-active skips baked lights.
    white.MakeDataUnique().m_BakingOutput.lightmapBakeMode.lightmapBakeType = kLightmapBakeBaked;
    // Both bake fields are needed for the light to count as baked. White then drops out of the
    // only-active search and leaves blue, since the shadowed light still has render mode 2.
    white.MakeDataUnique().m_BakingOutput.isBaked = true;
    EXPECT_EQ(FindBrightestDirectionalLight(false), &white);
    EXPECT_EQ(FindBrightestDirectionalLight(true), &blue);
}

TEST_F(LightCullingTest, TheSunIsTheNamedLightOrTheBrightestDirectionalOne)
{
    RenderSettings& settings = Produce<RenderSettings>();
    settings.Reset();
    EXPECT_EQ(settings.GetSun(), nullptr);
    Light& bright = MakeDirectional(3.0f);
    // Not directional, so it can become the sun only by being named.
    Light& named = MakeLight();
    EXPECT_EQ(settings.GetSun(), &bright);
    settings.SetSunID(named.GetInstanceID());
    EXPECT_EQ(settings.GetSun(), &named);
    // A sun that names no light falls back.
    settings.SetSunID(settings.GetInstanceID());
    EXPECT_EQ(settings.GetSun(), &bright);
    // The spot cookie resolves only to a texture.
    settings.SetSpotCookieID(named.GetInstanceID());
    EXPECT_EQ(settings.GetSpotCookie(), nullptr);
    LightTestCookie& cookie = MakeCookie(16, 16, 2);
    settings.SetSpotCookieID(cookie.GetInstanceID());
    EXPECT_EQ(settings.GetSpotCookie(), &cookie);
}
} // namespace
