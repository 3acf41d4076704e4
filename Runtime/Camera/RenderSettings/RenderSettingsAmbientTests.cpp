/*
 * Checks how the ambient fields become the rendering probe, the indirect specular colour and the
 * device's built-in vectors, along with the spot cookie fallback and the hand-over between scenes.
 * A typical test makes a settings object, sets fields, then calls SetAmbientMode, SetAmbientProbe
 * or ApplySettings to bring the derived values up to date before reading them. Expected values
 * come from the same colour conversions the settings use. The active colour space, the cookie
 * lookup and the manager slot are global state, so a test that depends on one sets it before the
 * call that reads it.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettingsTestFixture.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
class RenderSettingsAmbientTest : public RenderSettingsTestBase
{
  protected:
    // Any live object stands for a skybox material that resolves.
    void GiveSkybox(RenderSettings& settings) { settings.SetSkyboxMaterialID(Make().GetInstanceID()); }
    // Each channel gets its own constant term, so a mixed-up channel shows: Probe(0.4f) holds 0.4,
    // 0.8 and 1.2. The higher terms stay zero.
    static SphericalHarmonicsL2 Probe(float first)
    {
        SphericalHarmonicsL2 probe;
        probe.SetZero();
        for (int c = 0; c < 3; ++c)
            probe.GetCoefficient(c, 0) = first * float(c + 1);
        return probe;
    }
};

void ExpectSameProbe(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b)
{
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_FLOAT_EQ(a.sh[i], b.sh[i]) << i;
}

// No skybox is given here, so mode 0 must fall back to the flat path.
TEST_F(RenderSettingsAmbientTest, SkyboxModeWithoutAMaterialIsTheFlatSkyColour)
{
    RenderSettings& settings = Make();
    settings.SetAmbientColors(ColorRGBAf(0.8f, 0.4f, 0.2f, 1.0f), ColorRGBAf(0.1f, 0.6f, 0.1f, 1.0f),
                              ColorRGBAf(0.0f, 0.0f, 0.9f, 1.0f));
    settings.SetAmbientMode(0);
    // Held by value, as the next mode change rebuilds the settings' own probe.
    const SphericalHarmonicsL2 skybox = settings.GetRenderingAmbientProbe();
    settings.SetAmbientMode(3);
    ExpectSameProbe(skybox, settings.GetRenderingAmbientProbe());
    // Red is 0.8 and blue 0.2 in the sky colour; equal or swapped channels would fail here.
    EXPECT_GT(skybox.GetCoefficient(0, 0), skybox.GetCoefficient(2, 0));
    // The gradient lights from above with the sky (red) and from below with the ground (blue): the
    // vertical terms of the two channels have the signs of lights from above and below, as in the
    // radiance probe.
    settings.SetAmbientMode(1);
    const SphericalHarmonicsL2 faces = settings.GetRenderingAmbientProbe();
    // The constant term now mixes in equator and ground, so it can't equal the sky alone.
    EXPECT_NE(faces.GetCoefficient(0, 0), skybox.GetCoefficient(0, 0));
    EXPECT_GT(faces.GetCoefficient(0, 1), 0.0f);
    EXPECT_LT(faces.GetCoefficient(2, 1), 0.0f);
    settings.SetUseRadianceAmbientProbe(true);
    // Setting the same mode again forces a rebuild, now with the radiance flag on.
    settings.SetAmbientMode(1);
    const SphericalHarmonicsL2& radiance = settings.GetRenderingAmbientProbe();
    EXPECT_GT(radiance.GetCoefficient(0, 1), 0.0f);
    EXPECT_LT(radiance.GetCoefficient(2, 1), 0.0f);
}

// Equator and ground are black, so either of them leaking into flat mode would darken the constant
// term and bring in a vertical one.
TEST_F(RenderSettingsAmbientTest, AFlatColourOnTheSixFacesIsTheAmbientTerm)
{
    RenderSettings& settings = Make();
    // 0.2, 0.4 and 0.8 are exact in eight bits; the probe takes the linearised colour.
    settings.SetAmbientColors(ColorRGBAf(0.2f, 0.4f, 0.8f, 1.0f), ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0, 0, 0, 1));
    settings.SetAmbientMode(3);
    const SphericalHarmonicsL2& probe = settings.GetRenderingAmbientProbe();
    const float linear[3] = {GammaToLinearSpace(0.2f), GammaToLinearSpace(0.4f), GammaToLinearSpace(0.8f)};
    for (int channel = 0; channel < 3; ++channel)
    {
        // Within what eight bits per channel hold of the linearised colour.
        EXPECT_NEAR(probe.GetCoefficient(channel, 0), linear[channel], 0.5f / 255.0f) << channel;
        // Equal light from all six sides has no direction, so the higher terms must cancel.
        for (int k = 1; k < SphericalHarmonicsL2::kCoefficientCount; ++k)
            EXPECT_NEAR(probe.GetCoefficient(channel, k), 0.0f, 1e-5f) << channel << " " << k;
    }
}

// A NaN channel of a stored colour reads as 0 on the faces (it must never reach a float-to-byte
// cast); the other channels keep their light.
TEST_F(RenderSettingsAmbientTest, ANaNChannelOfTheGradientColoursIsDark)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    RenderSettings& settings = Make();
    // The sky's alpha is NaN as well, which covers the texel's alpha byte. Green and blue are the
    // same in all three colours, so their constant terms must match those of a flat colour.
    settings.SetAmbientColors(ColorRGBAf(kNaN, 0.4f, 0.8f, kNaN), ColorRGBAf(kNaN, 0.4f, 0.8f, 1.0f),
                              ColorRGBAf(kNaN, 0.4f, 0.8f, 1.0f));
    settings.SetAmbientMode(1);
    const SphericalHarmonicsL2& probe = settings.GetRenderingAmbientProbe();
    EXPECT_NEAR(probe.GetCoefficient(0, 0), 0.0f, 1e-5f);
    EXPECT_NEAR(probe.GetCoefficient(1, 0), GammaToLinearSpace(0.4f), 0.5f / 255.0f);
    EXPECT_NEAR(probe.GetCoefficient(2, 0), GammaToLinearSpace(0.8f), 0.5f / 255.0f);
}

TEST_F(RenderSettingsAmbientTest, TheRadianceProbeAddsTheLinearisedEquatorAsItsConstantTerm)
{
    RenderSettings& settings = Make();
    // Gamma space is set to show that the probe is linearised even there.
    SetActiveColorSpace(kGammaColorSpace);
    settings.SetUseRadianceAmbientProbe(true);
    settings.SetAmbientColors(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), ColorRGBAf(0.3f, 0.2f, 0.1f, 1.0f),
                              ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    settings.SetAmbientMode(3);
    // Flat: all three are the sky, so only the constant term remains, linearised in gamma space too.
    const SphericalHarmonicsL2& flat = settings.GetRenderingAmbientProbe();
    // Compared tightly, without the half step of 255 that the face tests allow, because this path
    // adds float colours and never goes through bytes. The value is about 0.214.
    EXPECT_FLOAT_EQ(flat.GetCoefficient(0, 0), GammaToLinearSpace(0.5f));
    EXPECT_EQ(flat.GetCoefficient(0, 1), 0.0f);
    settings.SetAmbientMode(1);
    // Both lights push the vertical term up: in red the sky exceeds the equator by about 0.214 -
    // 0.073 = 0.141, and the black ground gives a light from below of -0.073.
    EXPECT_GT(settings.GetRenderingAmbientProbe().GetCoefficient(0, 1), 0.0f);
}

TEST_F(RenderSettingsAmbientTest, SkyboxAndCustomModesUseTheCapturedProbe)
{
    RenderSettings& settings = Make();
    GiveSkybox(settings);
    settings.SetAmbientIntensity(0.5f);
    settings.SetAmbientProbe(Probe(1.0f));
    settings.SetAmbientMode(0);
    // Green is 2 in Probe(1.0f), weighted by the linearised intensity: 2 * 0.214 = 0.428.
    EXPECT_FLOAT_EQ(settings.GetRenderingAmbientProbe().GetCoefficient(1, 0), 2.0f * GammaToLinearSpace(0.5f));
    settings.SetAmbientMode(4);
    // Custom mode leaves out the intensity of 0.5 that is still set.
    ExpectSameProbe(settings.GetRenderingAmbientProbe(), Probe(1.0f));
}

TEST_F(RenderSettingsAmbientTest, ANearlyEqualProbeChangesNothing)
{
    RenderSettings& settings = Make();
    GiveSkybox(settings);
    settings.SetAmbientMode(4);
    settings.SetAmbientProbe(Probe(0.25f));
    const ColorRGBAf specular = settings.GetIndirectSpecularColor();
    SphericalHarmonicsL2 close = Probe(0.25f);
    // Index 26 is the last of the 27 floats, so the comparison has to run to its end to see this
    // change. At 5e-6 it is below the tolerance of 1e-5.
    close.sh[26] += 5e-6f;
    // The new intensity acts as a witness: a recomputed specular colour would carry it in alpha,
    // so an unchanged alpha shows that the near-equal probe was dropped.
    settings.SetReflectionIntensity(0.5f);
    settings.SetAmbientProbe(close);
    EXPECT_EQ(settings.GetAmbientProbe().sh[26], 0.0f);
    EXPECT_EQ(settings.GetIndirectSpecularColor().a, specular.a);
    // The total change is now 1.05e-4, above the tolerance, so the probe is stored and both
    // derived values follow.
    close.sh[26] += 1e-4f;
    settings.SetAmbientProbe(close);
    EXPECT_EQ(settings.GetAmbientProbe().sh[26], close.sh[26]);
    EXPECT_EQ(settings.GetRenderingAmbientProbe().sh[26], close.sh[26]);
    EXPECT_EQ(settings.GetIndirectSpecularColor().a, 0.5f);
}

TEST_F(RenderSettingsAmbientTest, TheIndirectSpecularColourNeedsASkyboxAndGoesToGammaInGammaSpace)
{
    RenderSettings& settings = Make();
    settings.SetReflectionIntensity(0.5f);
    settings.SetAmbientProbe(Probe(0.4f));
    // Without a skybox the colour is black with alpha 1, although the probe has light and the
    // intensity is 0.5.
    EXPECT_EQ(settings.GetIndirectSpecularColor().r, 0.0f);
    EXPECT_EQ(settings.GetIndirectSpecularColor().a, 1.0f);
    GiveSkybox(settings);
    SetActiveColorSpace(kGammaColorSpace);
    // The colour is stored already converted, so a change of colour space shows only after it is
    // recomputed.
    settings.ApplySettings();
    // Green is 0.8 in Probe(0.4f), halved to 0.4 and then about 0.665 in gamma.
    EXPECT_FLOAT_EQ(settings.GetIndirectSpecularColor().g, LinearToGammaSpace(0.8f * 0.5f));
    EXPECT_EQ(settings.GetIndirectSpecularColor().a, 0.5f);
    SetActiveColorSpace(kLinearColorSpace);
    settings.ApplySettings();
    EXPECT_FLOAT_EQ(settings.GetIndirectSpecularColor().g, 0.8f * 0.5f);
}

TEST_F(RenderSettingsAmbientTest, TheBuiltinsLineariseOnlyInLinearSpace)
{
    // SetupBuiltinLightingParams writes straight to the device, so one must exist before the call.
    ScopedMainRecordingDevice device;
    RenderSettings& settings = Make();
    const ColorRGBAf sky = settings.GetAmbientSkyColor();
    int32_t skyIndex = -1, ambientIndex = -1;
    ASSERT_TRUE(FindBuiltinVector("vorun_AmbientSky", skyIndex));
    ASSERT_TRUE(FindBuiltinVector("glstate_lightmodel_ambient", ambientIndex));
    BuiltinParamValues& values = device->GetBuiltinParamValuesForWrite();
    // Cleared first, so the 1 expected below can only come from the call.
    values.changed = 0;
    SetActiveColorSpace(kGammaColorSpace);
    settings.SetupBuiltinLightingParams();
    EXPECT_EQ(values.changed, 1);
    EXPECT_EQ(values.vectors[skyIndex].x, sky.r);
    EXPECT_FLOAT_EQ(values.vectors[ambientIndex].x, sky.r * 0.5f);
    SetActiveColorSpace(kLinearColorSpace);
    settings.SetupBuiltinLightingParams();
    EXPECT_FLOAT_EQ(values.vectors[skyIndex].y, GammaToLinearSpace(sky.g));
    EXPECT_EQ(values.vectors[skyIndex].w, sky.a);
}

TEST_F(RenderSettingsAmbientTest, AMissingSpotCookieBecomesTheBuiltinOne)
{
    // Static because the lookup lambda has no captures and can reach only variables of static
    // storage.
    static InstanceID s_Builtin = kInstanceIDNone;
    RenderSettings& builtin = Make();
    s_Builtin = builtin.GetInstanceID();
    // The first function names the default cookie, an ID that is no texture here, and the second
    // names the built-in fallback.
    SetRenderSettingsSpotCookieLookup({[] { return InstanceID(42); }, [] { return s_Builtin; }});
    RenderSettings& settings = Make();
    EXPECT_EQ(settings.GetSpotCookieID(), 42);
    // Not a texture: applying takes what the resource manager returns.
    settings.ApplySettings();
    EXPECT_EQ(settings.GetSpotCookieID(), s_Builtin);
    // With an empty lookup there is neither default nor fallback. This also keeps the lambdas from
    // serving later tests.
    SetRenderSettingsSpotCookieLookup({});
    settings.ApplySettings();
    EXPECT_EQ(settings.GetSpotCookieID(), kInstanceIDNone);
    settings.Reset();
    EXPECT_EQ(settings.GetSpotCookieID(), kInstanceIDNone);
}

TEST_F(RenderSettingsAmbientTest, TheFogUpdateWritesTheFogBuiltins)
{
    ScopedMainRecordingDevice device;
    RenderSettings& settings = Make();
    BuiltinParamValues& values = device->GetBuiltinParamValuesForWrite();
    int32_t start = -1, params = -1, color = -1;
    ASSERT_TRUE(FindBuiltinVector("vorun_FogStart", start));
    ASSERT_TRUE(FindBuiltinVector("vorun_FogParams", params));
    ASSERT_TRUE(FindBuiltinVector("vorun_FogColor", color));
    settings.SetFogMode(2);
    settings.SetFogDensity(0.5f);
    settings.SetFogEnabled(true);
    // Reading w here and x further down shows that the scalar is spread over the whole vector.
    EXPECT_EQ(values.vectors[start].w, 0.0f);
    // The y parameter is the density times 1.442695, here 0.7213.
    EXPECT_FLOAT_EQ(values.vectors[params].y, 0.5f * 1.442695f);
    EXPECT_EQ(values.vectors[color].x, 0.5f);
    // Turning fog off for a pass writes the far range.
    settings.SetFogEnabled(false);
    EXPECT_EQ(values.vectors[start].x, 10000.0f);
    EXPECT_EQ(values.vectors[params].y, 0.0f);
    SetActiveColorSpace(kLinearColorSpace);
    settings.ApplySettings();
    // The stored 0.5 is written as it is in gamma space and as about 0.214 in linear space.
    EXPECT_FLOAT_EQ(values.vectors[color].y, GammaToLinearSpace(0.5f));
}

TEST_F(RenderSettingsAmbientTest, AnAdditiveSceneAppliesNothingUntilItBecomesActive)
{
    RenderSettings& active = Make();
    RenderSettings& additive = Make();
    // Only the object in this slot counts as active; additive goes through setters, Reset and
    // loading outside it.
    SetManagerPtrInContext(kRenderSettings, &active);
    additive.SetFogEnabled(false);
    additive.SetFogMode(2);
    additive.SetFogDensity(0.5f);
    additive.Reset();
    additive.SetAmbientColors(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f),
                              ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    additive.OnCreatedOrLoaded(0);
    // Still the zero probe: loading must not apply settings of a scene that isn't active.
    EXPECT_EQ(additive.GetRenderingAmbientProbe().sh[0], 0.0f);
    active.OnCreatedOrLoaded(0);
    EXPECT_GT(active.GetRenderingAmbientProbe().sh[0], 0.0f);

    // The active-scene change re-applies the manager now in the slot.
    SetManagerPtrInContext(kRenderSettings, &additive);
    GlobalCallbacks::Get().activeSceneChanged.Invoke(1, 2);
    // The additive scene's white is brighter than the default sky colour of the other, so the
    // larger term shows whose fields were applied.
    EXPECT_GT(additive.GetRenderingAmbientProbe().sh[0], active.GetRenderingAmbientProbe().sh[0]);
}
} // namespace
