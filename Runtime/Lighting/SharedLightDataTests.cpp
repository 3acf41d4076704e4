/*
 * Checks light data held by reference count: what a copy and a reset keep, how validation clamps,
 * and what the precomputation derives from the inputs. Most tests write raw fields on a fresh
 * object, call one method and read the results back, so a derived field is compared only after the
 * call that refreshes it. The cookie test goes through a whole light instead, since the log entry
 * it expects carries the light's instance ID.
 */
#include "Runtime/Lighting/SharedLightData.h"

#include "Runtime/Lighting/InputLightFalloffTable.h"
#include "Runtime/Lighting/LightTestFixture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Owns the one reference that Create hands over. The destructor gives it back even when a failed
// ASSERT_ leaves the test early.
struct DataHolder
{
    DataHolder() : data(SharedLightData::Create(kMemDefault)) {}
    ~DataHolder() { data->Release(); }
    SharedLightData* data;
};

TEST(SharedLightDataTest, ACopyKeepsItsOwnCommandBuffersAndCleanupEmptiesTheEvents)
{
    DataHolder original;
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    EXPECT_EQ(original.data->m_CommandBuffers.GetEventCount(), int32_t(kLightEventCount));
    original.data->m_CommandBuffers.Add(kLightEventAfterShadowMap, buffer, 960);
    {
        DataHolder copy;
        copy.data->CopyFrom(*original.data);
        // One reference each for the test itself, the original's entry and the copy's entry.
        EXPECT_EQ(buffer->GetRefCount(), 3);
        original.data->Cleanup();
        EXPECT_EQ(original.data->m_CommandBuffers.GetTotalCount(), 0u);
        // This has to be an ASSERT_, because the next line dereferences the pointer.
        ASSERT_NE(copy.data->m_CommandBuffers.GetEntries(kLightEventAfterShadowMap), nullptr);
        EXPECT_EQ(copy.data->m_CommandBuffers.GetEntries(kLightEventAfterShadowMap)->size(), 1u);
        EXPECT_EQ(buffer->GetRefCount(), 2);
        // The holder still releases the copy after this, so the count of 1 below also shows that
        // the buffer is not released twice.
        copy.data->Cleanup();
    }
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->Release();
}

TEST(SharedLightDataTest, ResetGivesThePointLightDefaultsAndAFalloffTable)
{
    DataHolder holder;
    SharedLightData& data = *holder.data;
    // Each field gets a value other than its default first: the type and bias must come back to
    // it, the cookie and baking output must not.
    data.m_Type = kLightSpot;
    data.m_Shadows.m_Bias = 3.0f;
    data.m_Cookie = 55;
    data.m_BakingOutput.isBaked = true;
    data.Reset();
    EXPECT_EQ(data.m_Type, kLightPoint);
    EXPECT_EQ(data.m_Intensity, 1.0f);
    EXPECT_EQ(data.m_Range, 10.0f);
    EXPECT_EQ(data.m_SpotAngle, 30.0f);
    EXPECT_EQ(data.m_CookieSize, 10.0f);
    // Both spot values come from half the default angle: cot(15°) = 3.7320508 and 1 / cos(15°) =
    // 1.0352762.
    EXPECT_FLOAT_EQ(data.m_SpotCotangent, 3.7320508f);
    EXPECT_FLOAT_EQ(data.m_SpotInverseCosine, 1.0352762f);
    EXPECT_EQ(data.m_CullingMask, 0xffffffffu);
    EXPECT_EQ(data.m_Lightmapping, 4);
    EXPECT_EQ(data.m_ColorTemperature, 6570.0f);
    EXPECT_FALSE(data.m_UseColorTemperature);
    EXPECT_FLOAT_EQ(data.m_AreaRange, 7.0533f);
    EXPECT_EQ(data.m_Shadows.m_Bias, 0.05f);
    EXPECT_EQ(data.m_Shadows.m_NormalBias, 0.4f);
    EXPECT_EQ(data.m_Shadows.m_NearPlane, 0.2f);
    EXPECT_EQ(data.m_BounceIntensity, 1.0f);
    // A reset keeps the cookie and the baking output.
    EXPECT_EQ(data.m_Cookie, 55);
    EXPECT_TRUE(data.m_BakingOutput.isBaked);
    // Without this check two null pointers would pass the comparison below.
    ASSERT_NE(data.GetFalloffTable(), nullptr);
    EXPECT_EQ(data.GetFalloffTable(), GetInputLightFalloffTable());
}

TEST(SharedLightDataTest, AreaRangeFollowsTheFormulaAndIsZeroBelowTheSmallestIntensity)
{
    EXPECT_NEAR(ComputeLightAreaRange(1.0f, Vector2f(1.0f, 1.0f)), 7.0533f, 1e-4f);
    // The factor 4 matches the longer side, not the area of 8. The tolerance is wider because the
    // rounding of the constant is multiplied by 4 as well.
    EXPECT_NEAR(ComputeLightAreaRange(1.0f, Vector2f(2.0f, 4.0f)), 4.0f * 7.0533f, 1e-3f);
    // The limit itself already gives zero, not just the values below it.
    EXPECT_EQ(ComputeLightAreaRange(0.005f, Vector2f(1.0f, 1.0f)), 0.0f);
    EXPECT_EQ(ComputeLightAreaRange(0.004f, Vector2f(1.0f, 1.0f)), 0.0f);
    EXPECT_EQ(ComputeLightAreaRange(0.0f, Vector2f(1.0f, 1.0f)), 0.0f);
    EXPECT_EQ(ComputeLightAreaRange(std::numeric_limits<float>::quiet_NaN(), Vector2f(1.0f, 1.0f)), 0.0f);
    // Infinity times a zero size would be NaN in plain float arithmetic, yet the result has to be
    // 0.
    EXPECT_EQ(ComputeLightAreaRange(std::numeric_limits<float>::infinity(), Vector2f(0.0f, 0.0f)), 0.0f);
}

TEST(SharedLightDataTest, ValidateClampsEveryValue)
{
    DataHolder holder;
    SharedLightData& data = *holder.data;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int32_t type;
        int32_t lightmapping;
        float range, intensity, angle, nearPlane, strength, bias, normalBias, bounce;
        int32_t expectedType;
        int32_t expectedLightmapping;
        float expectedAngle, expectedNearPlane, expectedStrength, expectedBias, expectedNormalBias;
    };
    // The first two rows pass the limits at both ends: angle 0 becomes 1 and 200 becomes 179, bias
    // -1 becomes 0 and 20 becomes 10. The lowest near plane depends on the range: 0.001 rises to
    // 0.05 at range 5, but only to 0.1 at range 50. In the last row NaN has to land on the lower
    // limit, such as 1 for the angle and 0 for the strength.
    const Case cases[] = {
        {-4, 3, 5.0f, -1.0f, 0.0f, 0.001f, 2.0f, -1.0f, 5.0f, -2.0f, 0, 4, 1.0f, 0.05f, 1.0f, 0.0f, 3.0f},
        {9, 1, 50.0f, 2.0f, 200.0f, 0.001f, -1.0f, 20.0f, -1.0f, 2.0f, 3, 2, 179.0f, 0.1f, 0.0f, 10.0f, 0.0f},
        {1, 1, 10.0f, 1.0f, 90.0f, 30.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1, 1, 90.0f, 10.0f, 0.5f, 1.0f, 1.0f},
        {0, 2, nan, nan, nan, nan, nan, nan, nan, nan, 0, 2, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    // One object serves all rows, so each pass sets every input again and nothing carries over
    // from the row before.
    for (const Case& c : cases)
    {
        data.m_Type = c.type;
        data.m_Lightmapping = c.lightmapping;
        data.m_Range = c.range;
        data.m_Intensity = c.intensity;
        data.m_SpotAngle = c.angle;
        data.m_AreaSize = Vector2f(-1.0f, nan);
        data.m_CookieSize = -3.0f;
        data.m_Shadows.m_NearPlane = c.nearPlane;
        data.m_Shadows.m_Strength = c.strength;
        data.m_Shadows.m_Bias = c.bias;
        data.m_Shadows.m_NormalBias = c.normalBias;
        data.m_BounceIntensity = c.bounce;
        data.Validate();
        SCOPED_TRACE(c.type);
        EXPECT_EQ(data.m_Type, c.expectedType);
        EXPECT_EQ(data.m_Lightmapping, c.expectedLightmapping);
        // A comparison with NaN is false, so these checks also fail if a NaN survives validation.
        EXPECT_GE(data.m_Range, 0.0f);
        EXPECT_GE(data.m_Intensity, 0.0f);
        EXPECT_EQ(data.m_SpotAngle, c.expectedAngle);
        EXPECT_FLOAT_EQ(data.m_Shadows.m_NearPlane, c.expectedNearPlane);
        EXPECT_EQ(data.m_Shadows.m_Strength, c.expectedStrength);
        EXPECT_EQ(data.m_Shadows.m_Bias, c.expectedBias);
        EXPECT_EQ(data.m_Shadows.m_NormalBias, c.expectedNormalBias);
        EXPECT_GE(data.m_BounceIntensity, 0.0f);
        EXPECT_EQ(data.m_AreaSize, Vector2f(0.0f, 0.0f));
        EXPECT_EQ(data.m_CookieSize, 0.0f);
    }
}

TEST(SharedLightDataTest, PrecomputeColorForBothIntensityModes)
{
    DataHolder holder;
    SharedLightData& data = *holder.data;
    data.m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    data.m_Intensity = 2.0f;
    // The sRGB value 0.5 is about 0.214 in linear light, and intensity 2 doubles it to 0.428.
    data.PrecomputeColor(true);
    EXPECT_NEAR(data.m_FinalColor.r, 0.428f, 1e-3f);
    EXPECT_NEAR(data.m_FinalColor.b, 0.428f, 1e-3f);
    EXPECT_EQ(data.m_FinalColor.a, 2.0f);
    // In this mode the colour is scaled without conversion: 0.5 * 2 = 1.
    data.PrecomputeColor(false);
    EXPECT_EQ(data.m_FinalColor.r, 1.0f);
    EXPECT_EQ(data.m_FinalColor.a, 2.0f);

    // The colour temperature tints only the linear-intensity colour.
    data.m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // White at intensity 1 is unchanged by conversion and scaling, so a drop in blue can come only
    // from the temperature.
    data.m_Intensity = 1.0f;
    data.m_UseColorTemperature = true;
    data.m_ColorTemperature = 2000.0f;
    data.PrecomputeColor(true);
    EXPECT_EQ(data.m_FinalColor.r, 1.0f);
    EXPECT_LT(data.m_FinalColor.b, 0.5f);
    data.PrecomputeColor(false);
    EXPECT_EQ(data.m_FinalColor.b, 1.0f);
}

TEST(SharedLightDataTest, PrecomputeFollowsTheClampedSpotAngle)
{
    DataHolder holder;
    SharedLightData& data = *holder.data;
    data.m_SpotAngle = 0.0f;
    // At angle 0 the cotangent would be infinite. Validation raises the angle to 1 degree, whose
    // half gives about 114.6.
    data.Validate();
    data.Precompute();
    EXPECT_NEAR(data.m_SpotCotangent, 1.0f / std::tan(0.5f * 3.14159265f / 180.0f), 0.01f);
    // Already within the limits, so no validation is needed: half of 90 is 45 degrees, with
    // cotangent 1 and inverse cosine sqrt(2).
    data.m_SpotAngle = 90.0f;
    data.Precompute();
    EXPECT_NEAR(data.m_SpotCotangent, 1.0f, 1e-5f);
    EXPECT_NEAR(data.m_SpotInverseCosine, std::sqrt(2.0f), 1e-5f);
}

TEST(SharedLightDataTest, PrecomputeFillsTheLightingSystemsDescription)
{
    DataHolder holder;
    SharedLightData& data = *holder.data;
    // Read before any precomputation: a new object already carries a filled description.
    EXPECT_EQ(data.m_Description.position, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(data.m_Description.direction, Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(data.m_Description.type, int32_t(kLightPoint));
    data.m_Type = kLightSpot;
    data.m_Range = 7.0f;
    data.m_SpotAngle = 60.0f;
    // Turned so that the forward axis points down x, and moved to (1, 2, 3).
    data.m_LocalToWorld.SetIdentity();
    // The x axis turns to -z together with the forward axis, which keeps the matrix a rotation
    // without mirroring.
    data.m_LocalToWorld.SetColumn(0, Vector4f(0.0f, 0.0f, -1.0f, 0.0f));
    data.m_LocalToWorld.SetColumn(2, Vector4f(1.0f, 0.0f, 0.0f, 0.0f));
    data.m_LocalToWorld.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    data.Precompute();
    EXPECT_EQ(data.m_Description.position, Vector4f(1.0f, 2.0f, 3.0f, 1.0f));
    // The direction is matrix column 2, but with w set to 1 where the column has 0.
    EXPECT_EQ(data.m_Description.direction, Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(data.m_Description.type, int32_t(kLightSpot));
    EXPECT_EQ(data.m_Description.range, 7.0f);
    // Half of 60 degrees is 30, and cos(30°) = sqrt(3) / 2.
    EXPECT_NEAR(data.m_Description.spotCosHalfAngle, std::sqrt(3.0f) * 0.5f, 1e-6f);

    // A type the lighting system does not know logs and keeps the last description; the shader
    // data, refreshed by the same precomputation, reports the type once more.
    LogCapture log;
    data.m_Type = LightType(9);
    // Changed so that the 7 expected below proves the description was not rewritten.
    data.m_Range = 1.0f;
    data.Precompute();
    EXPECT_EQ(log.CountMessage("Unsupported light type"), 2u);
    EXPECT_EQ(data.m_Description.range, 7.0f);
    data.Reset();
    EXPECT_EQ(data.m_Description.type, int32_t(kLightPoint));
    // A point light gets 1 here, although the reset also restores a spot angle of 30.
    EXPECT_EQ(data.m_Description.spotCosHalfAngle, 1.0f);
}

TEST(SharedLightDataTest, BakeModeOfAreaBakedAndRealtimeLights)
{
    DataHolder holder;
    SharedLightData& data = *holder.data;
    data.m_BakingOutput.lightmapBakeMode = LightmapBakeMode{kLightmapBakeMixed, 0};
    // The stored mode counts only once the light is baked; until then it reports realtime.
    EXPECT_EQ(data.GetLightmapBakeMode().lightmapBakeType, kLightmapBakeRealtime);
    data.m_BakingOutput.isBaked = true;
    EXPECT_EQ(data.GetLightmapBakeMode().lightmapBakeType, kLightmapBakeMixed);
    EXPECT_EQ(data.GetLightmapBakeMode().mixedLightingMode, 0);
    // An area light reports baked even though the stored mode is still mixed.
    data.m_Type = kLightArea;
    EXPECT_EQ(data.GetLightmapBakeMode().lightmapBakeType, kLightmapBakeBaked);
}

using SharedLightDataCookieTest = LightTest;

TEST_F(SharedLightDataCookieTest, UnusableCookiesAreDroppedAndOnlyANonSquareSpotCookieLogs)
{
    struct Case
    {
        int32_t type;
        int32_t width, height, dimension;
        bool kept;
        bool logs;
    };
    // Spot and directional lights keep dimension 2 and point lights dimension 4; a mismatch is
    // dropped silently. Only the spot light also needs equal sides, so 256 by 64 stays on a
    // directional light.
    const Case cases[] = {
        {kLightSpot, 256, 128, 2, false, true},       {kLightSpot, 128, 128, 2, true, false},
        {kLightSpot, 64, 64, 4, false, false},        {kLightPoint, 64, 64, 2, false, false},
        {kLightPoint, 64, 64, 4, true, false},        {kLightDirectional, 64, 64, 4, false, false},
        {kLightDirectional, 256, 64, 2, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.width << "x" << c.height << " dim " << c.dimension);
        Light& light = MakeLight();
        SharedLightData& data = light.MakeDataUnique();
        data.m_Type = c.type;
        data.m_Cookie = MakeCookie(c.width, c.height, c.dimension).GetInstanceID();
        // Capturing starts after the setup, so only messages from the consistency check are
        // counted.
        LogCapture log;
        light.CheckConsistency();
        EXPECT_EQ(light.GetLightData().m_Cookie != kInstanceIDNone, c.kept);
        const std::vector<CapturedLogEntry> entries = log.GetEntries();
        if (c.logs)
        {
            // Stops here on a wrong count, since entries[0] is read next.
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].message, "Spotlight cookies must be square (width and height must be equal)");
            EXPECT_EQ(entries[0].instanceID, light.GetInstanceID());
            EXPECT_NE(entries[0].mode & kLogModeError, 0);
        }
        else
            EXPECT_TRUE(entries.empty());
    }
}
} // namespace
