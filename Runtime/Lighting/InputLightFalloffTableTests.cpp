/*
 * Checks the table's values, how the kit samples them, the falloff curve itself and the lifetime
 * of the shared slot.
 */
#include "Runtime/Lighting/InputLightFalloffTable.h"

#include "Platform/Enlighten/EnlightenLights.h"
#include "Runtime/Math/LightFalloff.h"

#include <gtest/gtest.h>

namespace
{
TEST(InputLightFalloffTableTest, TheTableIsExactlyAsListedInSinglePrecision)
{
    float values[kInputLightFalloffTableSize];
    ComputeInputLightFalloffTable(values);
    // Up to the fade near the range the curve is 1 / (1 + 25 d²). Entry 5 has d² = 1/7, which
    // gives 1 / 4.5714 = 0.21875.
    const float expected[kInputLightFalloffTableSize] = {
        0.0f,      0.0f,      0.0793201f, 0.122807f, 0.169184f, 0.21875f,  0.271845f, 0.328859f,
        0.390244f, 0.456522f, 0.528302f,  0.606299f, 0.691358f, 0.784483f, 0.886878f, 1.0f};
    for (int32_t i = 0; i < kInputLightFalloffTableSize; ++i)
        EXPECT_NEAR(values[i], expected[i], 5e-7f) << i; // the listed values carry six digits
    EXPECT_EQ(values[15], 1.0f);
}

// The kit reads the table by the same distances it is built at: full light at the light, none
// at the range, and close to the falloff curve in between.
TEST(InputLightFalloffTableTest, TheKitSamplesTheTableAtItsDistances)
{
    Enlighten::InputLightFalloffTable table;
    ComputeInputLightFalloffTable(table.m_Values);
    struct Case
    {
        float distance;
        float expected;
        float tolerance;
    };
    const float range = 10.0f;
    // Distances 0.25 and 0.37796447 fall on table entries and must match closely. Those at 0.1,
    // 0.5 and 0.9 fall between entries, so the sampled value may stray from the curve by up to
    // 0.005.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f},
        {0.25f * range, 0.390244f, 1e-6f},
        {0.37796447f * range, 0.21875f, 1e-6f},
        {0.1f * range, LightAttenuationFalloff(0.01f), 0.005f},
        {0.5f * range, LightAttenuationFalloff(0.25f), 0.005f},
        {0.9f * range, LightAttenuationFalloff(0.81f), 0.005f},
        {range, 0.0f, 0.0f},
        {1.5f * range, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(Enlighten::SampleInputLightFalloff(&table, c.distance, range), c.expected, c.tolerance)
            << "distance " << c.distance;
    }
}

TEST(InputLightFalloffTableTest, TheFalloffFadesBetweenPointEightAndOne)
{
    EXPECT_EQ(LightAttenuationFalloff(0.0f), 1.0f);
    // The argument is a squared distance, so the fade starts at 0.8² = 0.64. For 0.8 it has
    // covered (0.8 - 0.64) / (1 - 0.64) = 0.16 / 0.36 of its way.
    EXPECT_NEAR(LightAttenuationFalloff(0.8f), 1.0f / 21.0f * (1.0f - 0.16f / 0.36f), 1e-7f);
    EXPECT_NEAR(LightAttenuationFalloff(0.8f), 0.0264550f, 1e-7f);
    EXPECT_EQ(LightAttenuationFalloff(1.0f), 0.0f);
    EXPECT_EQ(LightAttenuationFalloff(1.5f), 0.0f);
    // 0.5 lies below 0.64, so the plain curve applies: 1 / (1 + 12.5).
    EXPECT_EQ(LightAttenuationFalloff(0.5f), 1.0f / 13.5f);
}

TEST(InputLightFalloffTableTest, TheRuntimeSlotIsSharedAndTheLastReleaseFreesIt)
{
    // Empties the slot first, so the count below starts from a new table whatever ran before.
    ReleaseInputLightFalloffTable();
    SharedLightData::VorunInputLightFalloffTable* table = GetInputLightFalloffTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GetInputLightFalloffTable(), table);
    // Two requests still leave a count of 1, because only creation retains.
    EXPECT_EQ(table->GetRefCount(), 1);
    EXPECT_NEAR(table->GetTable()[2], 0.0793201f, 5e-7f);
    // A light's reference outlives the runtime's.
    SharedLightData::VorunInputLightFalloffTable* lightReference = table;
    lightReference->Retain();
    ReleaseInputLightFalloffTable();
    EXPECT_EQ(lightReference->GetRefCount(), 1);
    EXPECT_EQ(lightReference->GetTable()[15], 1.0f);
    ReleaseFalloffTableRef(lightReference);
    EXPECT_EQ(lightReference, nullptr);
    // The next request builds a new table.
    EXPECT_NE(GetInputLightFalloffTable(), nullptr);
    // Drops the rebuilt table so that it does not outlive the test.
    ReleaseInputLightFalloffTable();
}
} // namespace
