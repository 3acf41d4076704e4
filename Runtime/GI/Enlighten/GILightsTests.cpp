/*
 * Checks light identities, bounce colours and sending against tables of small cases. The identity
 * and colour tests build a default light for each case, so one case can't influence the next. The
 * sending test instead edits one light step by step and keeps passing the identity computed from
 * its first state.
 */
#include "Runtime/GI/Enlighten/GILights.h"

#include "Runtime/GI/Enlighten/GIDataTestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
TEST(GILights, TheIdentityFollowsWhatChangesTheLight)
{
    struct Case
    {
        const char* change;
        int32_t type;
        std::function<void(GILightDescription&)> apply;
        bool keepsIdentity;
    };
    // In the column-major matrix, element 12 is the x translation and element 8 the x part of the
    // third axis. Moving a directional light therefore keeps its identity while turning it
    // doesn't, and a point light's position does count.
    const Case cases[] = {
        {"directional moved", GILightDescription::kDirectional, [](GILightDescription& l) { l.worldMatrix[12] = 5; },
         true},
        {"directional turned", GILightDescription::kDirectional, [](GILightDescription& l) { l.worldMatrix[8] = 0.5f; },
         false},
        {"below the quantum", GILightDescription::kDirectional,
         [](GILightDescription& l) { l.worldMatrix[0] = 1.0001f; }, true},
        {"point moved", GILightDescription::kPoint, [](GILightDescription& l) { l.worldMatrix[12] = 5; }, false},
        {"colour", GILightDescription::kPoint, [](GILightDescription& l) { l.colour[1] = 0.2f; }, false},
        {"range", GILightDescription::kSpot, [](GILightDescription& l) { l.range = 3; }, false},
        {"bounce", GILightDescription::kSpot, [](GILightDescription& l) { l.bounceIntensity = 2; }, false},
        {"bake type", GILightDescription::kSpot, [](GILightDescription& l) { l.mixedLightingMode = 1; }, false},
        {"instance id", GILightDescription::kSpot, [](GILightDescription& l) { l.instanceID = 9; }, true},
    };
    for (const Case& c : cases)
    {
        GILightDescription light;
        light.type = c.type;
        const Hash128 before = ComputeLightIdentity(light);
        c.apply(light);
        EXPECT_EQ(ComputeLightIdentity(light) == before, c.keepsIdentity) << c.change;
    }
}

TEST(GILights, TheBounceColourIsLinear)
{
    struct Case
    {
        float channel, intensity, bounce;
        bool linearIntensity;
        float expected;
    };
    // 0.02 lies on the linear part of the sRGB curve, hence the division by 12.92. 0.5 x 1 x 0.5
    // is 0.25 in gamma space, which converts to 0.0509, and 2 gives 2^2.2 = 4.5948. The last case
    // uses linear intensity: 0.5 x 2 = 1, with the intensity of 3 ignored.
    for (const Case c :
         {Case{0.02f, 1, 1, false, 0.02f / 12.92f}, Case{0.5f, 1, 1, false, 0.21404114f}, Case{1.0f, 1, 1, false, 1.0f},
          Case{1.0f, 2, 1, false, 4.5947938f}, Case{0.5f, 1, 0.5f, false, 0.05087609f}, Case{0.5f, 3, 2, true, 1.0f}})
    {
        GILightDescription light;
        light.colour[0] = c.channel;
        light.linearColour[0] = c.channel;
        light.intensity = c.intensity;
        light.bounceIntensity = c.bounce;
        light.useLinearIntensity = c.linearIntensity;
        float colour[4];
        ComputeGILightColour(light, colour);
        EXPECT_NEAR(colour[0], c.expected, 1e-5f) << c.channel << " x " << c.intensity << " x " << c.bounce;
        // Alpha starts at 1 and takes the same factors without the gamma conversion: at intensity
        // 2 it is 2, while the colour channel is 4.5948.
        EXPECT_FLOAT_EQ(colour[3], c.linearIntensity ? c.bounce : c.intensity * c.bounce) << "alpha stays linear";
    }
}

TEST(GILights, OnlyLightsThatBounceAreSent)
{
    GIDataTesting::GIKit kit;
    Enlighten::MultithreadCpuUpdateManager* manager = Enlighten::CreateMultithreadCpuUpdateManager({});
    GILightDescription light;
    const Hash128 identity = ComputeLightIdentity(light);
    EXPECT_TRUE(SendLightToKit(identity, light, nullptr, manager));
    EXPECT_FALSE(SendLightToKit(identity, light, nullptr, nullptr)) << "no kit";
    light.bounceIntensity = 0.0f;
    EXPECT_FALSE(SendLightToKit(identity, light, nullptr, manager)) << "bounce 0 is never sent";
    // The bounce is restored first, so that only the type, which is none of the three known ones,
    // can cause the refusal.
    light.bounceIntensity = 1.0f;
    light.type = 3;
    EXPECT_FALSE(SendLightToKit(identity, light, nullptr, manager)) << "area";
    manager->Release();
}
} // namespace
