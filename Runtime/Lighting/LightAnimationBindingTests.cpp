/*
 * Drives the light's animated properties the way the animation module would, using a recording
 * fake in its place. Each access hashes the property name into a binding, resolves it to an index
 * on the light and then reads or writes a float. The tests cover the order of the table, the
 * limits applied by the light's setters, the bool threshold and the recomputed colour.
 */
#include "Runtime/Lighting/LightAnimationBinding.h"

#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Animation/RecordingAnimation.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Lighting/LightTestFixture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Listed in registration order, since the position of a name here is compared with its bound
// index.
constexpr const char* kPropertyNames[] = {"m_Color.r",
                                          "m_Color.g",
                                          "m_Color.b",
                                          "m_Color.a",
                                          "m_CookieSize",
                                          "m_DrawHalo",
                                          "m_Intensity",
                                          "m_Range",
                                          "m_Shadows.m_Strength",
                                          "m_Shadows.m_Bias",
                                          "m_Shadows.m_NormalBias",
                                          "m_Shadows.m_NearPlane",
                                          "m_SpotAngle",
                                          "m_ColorTemperature"};

class LightAnimationBindingTest : public LightTest
{
  protected:
    void SetUp() override
    {
        // The class start-up ran without an animation module; register again with the fake.
        SetIAnimation(&m_Animation);
        // Registration does nothing without a module, so the fake has to be installed before this
        // call.
        RegisterLightAnimationBinding();
        ASSERT_NE(m_Animation.binding, nullptr);
    }
    void TearDown() override
    {
        // Unregisters while the fake is still installed, so the binding is withdrawn from it
        // before the table is deleted. Clearing the interface first would skip that step.
        UnregisterLightAnimationBinding();
        SetIAnimation(nullptr);
        LightTest::TearDown();
    }

    // Goes from name to attribute hash to bound index. The expectations inside make a misspelt or
    // unregistered property fail here, at its cause, rather than in the value checks that follow.
    BoundCurve Bind(Light& light, const char* property)
    {
        GenericBinding generated;
        BoundCurve bound;
        bound.targetObject = &light;
        EXPECT_TRUE(m_Animation.binding->GenerateBinding(EngineString(property), false, generated)) << property;
        EXPECT_EQ(generated.attribute, CRC32(property, std::strlen(property)));
        EXPECT_NE(m_Animation.binding->BindValue(&light, generated, bound.boundIndex), nullptr) << property;
        return bound;
    }
    float Get(Light& light, const char* property) { return m_Animation.binding->GetFloatValue(Bind(light, property)); }
    void Set(Light& light, const char* property, float value)
    {
        m_Animation.binding->SetFloatValue(Bind(light, property), value);
    }

    RecordingAnimation m_Animation;
};

TEST_F(LightAnimationBindingTest, FourteenPropertiesInOrderUnderKind25)
{
    EXPECT_EQ(m_Animation.registeredType, Light::GetClassType());
    EXPECT_EQ(m_Animation.bindingKind, 25);
    EXPECT_EQ(GetLightAnimationBinding()->GetPropertyCount(), 14u);
    Light& light = MakeLight();
    for (uint32_t i = 0; i < 14; ++i)
        EXPECT_EQ(Bind(light, kPropertyNames[i]).boundIndex, i) << kPropertyNames[i];
    GenericBinding generated;
    EXPECT_FALSE(m_Animation.binding->GenerateBinding(EngineString("m_Flare"), false, generated));
    // The same name is accepted with false and refused with true, so the flag alone decides here.
    EXPECT_FALSE(m_Animation.binding->GenerateBinding(EngineString("m_Intensity"), true, generated));
}

TEST_F(LightAnimationBindingTest, SettersGoThroughTheLightsRules)
{
    Light& light = MakeLight();
    // The extra reference forces the next write to copy the record. The light then shows 0.25 for
    // green while the held record keeps 1.
    SharedLightData* held = light.AcquireLightData();
    Set(light, "m_Color.g", 0.25f);
    EXPECT_EQ(light.GetLightData().m_Color, ColorRGBAf(1.0f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(held->m_Color.g, 1.0f);
    held->Release();
    EXPECT_EQ(Get(light, "m_Color.g"), 0.25f);

    Set(light, "m_Intensity", -1.0f);
    EXPECT_EQ(Get(light, "m_Intensity"), 0.0f);
    Set(light, "m_Range", -3.0f);
    EXPECT_EQ(light.GetLightData().m_Range, 0.0f);
    // The angle is limited on the way in, so reading it back gives 179 rather than 500.
    Set(light, "m_SpotAngle", 500.0f);
    EXPECT_EQ(Get(light, "m_SpotAngle"), 179.0f);
    Set(light, "m_CookieSize", 6.0f);
    EXPECT_EQ(Get(light, "m_CookieSize"), 6.0f);
    // Shadow values are stored as given.
    Set(light, "m_Shadows.m_Strength", 0.5f);
    Set(light, "m_Shadows.m_Bias", 0.1f);
    Set(light, "m_Shadows.m_NormalBias", 0.2f);
    Set(light, "m_Shadows.m_NearPlane", 0.3f);
    EXPECT_EQ(light.GetLightData().m_Shadows.m_Strength, 0.5f);
    EXPECT_EQ(Get(light, "m_Shadows.m_Bias"), 0.1f);
    EXPECT_EQ(Get(light, "m_Shadows.m_NormalBias"), 0.2f);
    EXPECT_EQ(Get(light, "m_Shadows.m_NearPlane"), 0.3f);

    // An area light reads back its derived range.
    light.SetIntensity(1.0f);
    // The negative writes above left intensity and range at 0, so both are set again before the
    // area range is derived.
    light.SetRange(4.0f);
    // The type is written straight into the record, which recomputes nothing; the Precompute call
    // below derives the area range that the read returns in place of 4.
    light.MakeDataUnique().m_Type = kLightArea;
    light.Precompute();
    EXPECT_NEAR(Get(light, "m_Range"), 7.0533f, 1e-4f);
}

TEST_F(LightAnimationBindingTest, DrawHaloUsesTheBoolThreshold)
{
    Light& light = MakeLight();
    // The sign does not matter: -1 lies outside the threshold and turns the halo on, which also
    // creates its list entry.
    Set(light, "m_DrawHalo", -1.0f);
    EXPECT_TRUE(light.GetLightData().m_DrawHalo);
    EXPECT_NE(light.GetHaloHandle(), 0);
    EXPECT_EQ(Get(light, "m_DrawHalo"), 1.0f);
    // 0.0005 lies inside the threshold, so the halo is switched off and its handle goes back to 0.
    Set(light, "m_DrawHalo", 0.0005f);
    EXPECT_FALSE(light.GetLightData().m_DrawHalo);
    EXPECT_EQ(light.GetHaloHandle(), 0);
    EXPECT_EQ(Get(light, "m_DrawHalo"), 0.0f);
    Set(light, "m_DrawHalo", -0.5f);
    EXPECT_TRUE(light.GetLightData().m_DrawHalo);
}

TEST_F(LightAnimationBindingTest, TheColourTemperatureIsAFloatThatRecomputesTheColour)
{
    Light& light = MakeLight();
    Set(light, "m_ColorTemperature", 6500.0f);
    EXPECT_EQ(Get(light, "m_ColorTemperature"), 6500.0f);
    // A value stored without recomputing shows in the final colour once the temperature moves.
    light.MakeDataUnique().m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    // Both direct writes leave m_FinalColor as it was; the animated temperature below is what
    // brings it up to date.
    light.MakeDataUnique().m_UseColorTemperature = true;
    Set(light, "m_ColorTemperature", 2000.0f);
    const SharedLightData& data = light.GetLightData();
    EXPECT_EQ(data.m_ColorTemperature, 2000.0f);
    // Red matches the linear value of 0.5, which shows that the new base colour was picked up and
    // not just the temperature.
    EXPECT_FLOAT_EQ(data.m_FinalColor.r, GammaToLinearSpace(0.5f));
    // A separate record is recomputed here, so the light's own data stays as the animation left
    // it. At 2000 the tint is warm, which puts blue below red even though the base colour is grey.
    SharedLightData tinted(kMemDefault);
    tinted.CopyFrom(data);
    tinted.PrecomputeColor(true);
    EXPECT_LT(tinted.m_FinalColor.b, tinted.m_FinalColor.r);
}
} // namespace
