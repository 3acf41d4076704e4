/*
 * Exercises the light component through its setters and checks what follows from a change: the
 * shared data handed to jobs, the halo entry and the place in the light registry. A setter first
 * makes the light the sole owner of its data, then writes and recomputes, and the recompute also
 * refreshes the halo. Halo and registry tests depend on the light being both enabled and on an
 * active game object.
 */
#include "Runtime/Lighting/Light.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"

#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/LightRegistry.h"
#include "Runtime/Lighting/LightTestFixture.h"
#include "Runtime/Math/ColorSpaceConversion.h"

#include <gtest/gtest.h>

namespace
{
using LightComponentTest = LightTest;

TEST_F(LightComponentTest, AChangeWhileAJobHoldsTheDataLeavesTheJobsCopyAlone)
{
    Light& light = MakeLight();
    light.SetColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    // Stands in for a job: the acquired reference brings the count to 2, so the next change has to
    // go to a copy. The holder gives it back with `Release`.
    SharedLightData* held = light.AcquireLightData();
    EXPECT_EQ(held->GetRefCount(), 2);
    light.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(&light.GetLightData(), held);
    EXPECT_EQ(light.GetLightData().GetRefCount(), 1);
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(held->m_Color.g, 0.4f);
    EXPECT_EQ(light.GetLightData().m_Color.g, 0.0f);
    // The copy keeps every other value and its own falloff reference.
    EXPECT_EQ(light.GetLightData().m_OwnerInstanceID, light.GetInstanceID());
    EXPECT_EQ(light.GetLightData().m_Range, held->m_Range);
    EXPECT_EQ(light.GetLightData().GetFalloffTable(), held->GetFalloffTable());
    held->Release();
    // Without other holders a change writes in place.
    const SharedLightData* own = &light.GetLightData();
    light.SetIntensity(3.0f);
    EXPECT_EQ(&light.GetLightData(), own);
}

TEST_F(LightComponentTest, ALightMadeSoleOwnerOfItsDataKeepsTheCommandBuffersScriptsAttached)
{
    Light& light = MakeLight();
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    light.MakeDataUnique().m_CommandBuffers.Add(kLightEventAfterShadowMap, buffer, 1);
    SharedLightData* held = light.AcquireLightData();
    light.SetIntensity(2.0f);
    ASSERT_NE(&light.GetLightData(), held);
    const RenderEventsContext::EntryList* own =
        light.GetLightData().m_CommandBuffers.GetEntries(kLightEventAfterShadowMap);
    const RenderEventsContext::EntryList* other = held->m_CommandBuffers.GetEntries(kLightEventAfterShadowMap);
    ASSERT_TRUE(own != nullptr && other != nullptr);
    ASSERT_EQ(own->size(), 1u);
    ASSERT_EQ(other->size(), 1u);
    // The light's new data keeps the original buffer, so a script that holds `buffer` still
    // changes what the light runs. The data left with the other holder gets a duplicate instead.
    // The count of 2 is this test's reference plus the light's.
    EXPECT_EQ((*own)[0].buffer, buffer);
    EXPECT_EQ(buffer->GetRefCount(), 2);
    EXPECT_NE((*other)[0].buffer, buffer);
    EXPECT_EQ((*other)[0].buffer->GetRefCount(), 1);
    held->Release();
    buffer->Release();
}

TEST_F(LightComponentTest, SettersClampAndRecompute)
{
    Light& light = MakeLight();
    light.SetIntensity(-2.0f);
    EXPECT_EQ(light.GetLightData().m_Intensity, 0.0f);
    // The final colour follows at once, without a separate recompute call.
    EXPECT_EQ(light.GetLightData().m_FinalColor.r, 0.0f);
    light.SetIntensity(1.0f);
    for (float range : {0.0f, -5.0f})
    {
        light.SetRange(range);
        EXPECT_EQ(light.GetLightData().m_Range, 0.0f);
    }
    // Angles are held between 1 and 179 degrees: 200 becomes 179 and 0 becomes 1.
    light.SetSpotAngle(200.0f);
    EXPECT_EQ(light.GetLightData().m_SpotAngle, 179.0f);
    light.SetSpotAngle(0.0f);
    EXPECT_EQ(light.GetLightData().m_SpotAngle, 1.0f);
    light.SetCookieSize(-1.0f);
    EXPECT_EQ(light.GetLightData().m_CookieSize, 0.0f);
    EXPECT_EQ(light.GetFlareHandle(), -1);
}

TEST_F(LightComponentTest, OnlyAnEnabledActiveHaloLightHasAHaloEntry)
{
    HaloList* halos = HaloManager::GetHaloList();
    ASSERT_NE(halos, nullptr);
    Light& plain = MakeLight();
    // Handle 0 means the light has no halo entry.
    EXPECT_EQ(plain.GetHaloHandle(), 0);

    Light& halo = MakeLight();
    halo.SetDrawHalo(true);
    ASSERT_NE(halo.GetHaloHandle(), 0);
    EXPECT_EQ(halos->entries.size(), 1u);

    // Asking for a halo is not enough while the game object is inactive.
    Light& inactive = MakeLight(Vector3f(0.0f, 0.0f, 0.0f), false);
    inactive.SetDrawHalo(true);
    EXPECT_EQ(inactive.GetHaloHandle(), 0);

    halo.SetEnabled(false);
    EXPECT_EQ(halo.GetHaloHandle(), 0);
    EXPECT_TRUE(halos->entries.empty());
    halo.SetEnabled(true);
    EXPECT_NE(halo.GetHaloHandle(), 0);
    halo.SetDrawHalo(false);
    EXPECT_TRUE(halos->entries.empty());

    // Leaving the manager twice is harmless.
    halo.SetDrawHalo(true);
    halo.RemoveFromManager();
    halo.RemoveFromManager();
    EXPECT_EQ(halo.GetHaloHandle(), 0);
    EXPECT_FALSE(halo.IsInList());
    EXPECT_TRUE(halos->entries.empty());
}

TEST_F(LightComponentTest, TheSceneHaloStrengthScalesTheHalo)
{
    RenderSettings& settings = Produce<RenderSettings>();
    settings.Reset();
    settings.SetHaloStrength(0.25f);
    // `ApplySettings` and the halo code get the strength through the manager context, so the
    // settings must be installed before the halo is made.
    SetManagerPtrInContext(kRenderSettings, &settings);
    Light& light = MakeLight();
    light.SetDrawHalo(true);
    const HaloEntry* entry = HaloManager::FindHalo(HaloManager::GetHaloList(), light.GetHaloHandle());
    ASSERT_NE(entry, nullptr);
    // Strength 0.25 times range 10 gives size 2.5. Red is scaled by the gamma value of 0.25, about
    // 0.537, which rounds to 137 of 255.
    EXPECT_EQ(entry->size, 0.25f * 10.0f);
    EXPECT_EQ(entry->color.r, uint8_t(int(LinearToGammaSpace(0.25f) * 255.0f + 0.5f)));
    // Applying the settings refreshes every light's halo with the new strength.
    settings.SetHaloStrength(1.0f);
    settings.ApplySettings();
    // `entry` was looked up before the change, so this also shows that the entry is updated in
    // place.
    EXPECT_EQ(entry->size, 10.0f);
    // Cleared before the teardown destroys the settings, or the context would keep a dangling
    // pointer.
    SetManagerPtrInContext(kRenderSettings, nullptr);
}

TEST_F(LightComponentTest, HaloColourAndSizeUseTheStrengthThroughTheGammaCurve)
{
    Light& light = MakeLight();
    light.SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    light.SetDrawHalo(true);
    const HaloEntry* entry = HaloManager::FindHalo(HaloManager::GetHaloList(), light.GetHaloHandle());
    ASSERT_NE(entry, nullptr);
    // In gamma space the strength 0.5 still scales by G(0.5).
    EXPECT_NEAR(LinearToGammaSpace(0.5f), 0.7354f, 1e-4f);
    const float g = LinearToGammaSpace(RenderSettings::kDefaultHaloStrength);
    const float finalGreen = light.GetLightData().m_FinalColor.g;
    // Red is 1, so only the strength counts: 0.7354 * 255 + 0.5 cuts off to 188.
    EXPECT_EQ(entry->color.r, uint8_t(int(g * 255.0f + 0.5f)));
    EXPECT_EQ(entry->color.g, uint8_t(int(finalGreen * g * 255.0f + 0.5f)));
    EXPECT_EQ(entry->color.b, 0);
    EXPECT_EQ(entry->size, RenderSettings::kDefaultHaloStrength * 10.0f);
    EXPECT_EQ(entry->layerMask, 1u);
    EXPECT_NE(entry->transform, nullptr);

    // Linear colour space converts the colour to gamma first; area lights size by their sides.
    SetActiveColorSpace(kLinearColorSpace);
    light.MakeDataUnique().m_Type = kLightArea;
    light.MakeDataUnique().m_AreaSize = Vector2f(2.0f, 6.0f);
    // The fields were written directly, not through setters, so the halo changes only with this
    // call. The size then comes from the side of 6, not from the range: 0.5 * 6 = 3.
    light.Precompute();
    EXPECT_EQ(entry->color.g, uint8_t(int(LinearToGammaSpace(finalGreen) * g * 255.0f + 0.5f)));
    EXPECT_EQ(entry->size, RenderSettings::kDefaultHaloStrength * 6.0f);
    // The colour space is global and this fixture's teardown does not reset it.
    SetActiveColorSpace(kUninitializedColorSpace);
}

TEST_F(LightComponentTest, EnabledActiveLightsAreRegisteredInOrder)
{
    LightRegistry* registry = GetLightRegistry();
    ASSERT_NE(registry, nullptr);
    Light& first = MakeLight();
    Light& inactive = MakeLight(Vector3f(0.0f, 0.0f, 0.0f), false);
    Light& second = MakeLight();
    EXPECT_TRUE(first.IsInList());
    EXPECT_FALSE(inactive.IsInList());
    std::vector<Light*> listed;
    registry->ForEachLight([&](Light& light) { listed.push_back(&light); });
    // Lights are visited in the order they were registered, and the inactive one made in between
    // is skipped.
    EXPECT_EQ(listed, (std::vector<Light*>{&first, &second}));
    first.SetEnabled(false);
    EXPECT_EQ(registry->GetLightCount(), 1u);
    // Destroying a light without disabling it first must also take it out of the registry.
    DestroySingleObject(&second);
    EXPECT_EQ(registry->GetLightCount(), 0u);
}
} // namespace
