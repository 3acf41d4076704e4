/*
 * Holds the spatial formulas to tables of inputs and hand-computed results, without a source, a
 * listener or an audio system. A small helper turns time and value pairs into curves, and the
 * tests pass those and plain numbers straight to the functions. The failure messages print the
 * inputs of the row concerned, so a broken case can be told apart inside its loop.
 */
#include "Modules/Audio/Public/AudioSourceSpatial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Sets time and value and leaves the slopes as value-initialised. Halfway between two keys of
// equal slope a cubic segment gives the mean of their values, so the two-key curves here can
// expect 0.5 at the middle; at other points the result would depend on the slopes.
AnimationCurve Curve(const std::vector<std::pair<float, float>>& keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
    {
        KeyframeTpl<float> key{};
        key.time = time;
        key.value = value;
        curve.AddKey(key);
    }
    return curve;
}

TEST(AudioSourceSpatial, DistanceAttenuationFollowsTheRolloffMode)
{
    const AnimationCurve rolloff = Curve({{0.0f, 1.0f}, {1.0f, 0.0f}});
    struct Case
    {
        int32_t mode;
        float distance, minDistance, maxDistance, rolloffScale;
        float gain;
    };
    // The linear row at 5 gives (10 - 5) / (10 - 0) = 0.5, and the custom row reads the curve at 5
    // / 10. With equal limits the linear rule answers 1 instead of dividing by zero, even at
    // distance 7, beyond both.
    const Case cases[] = {
        {kRolloffLogarithmic, 2.0f, 1.0f, 500.0f, 1.0f, 0.5f},
        {kRolloffLogarithmic, 0.5f, 1.0f, 500.0f, 1.0f, 1.0f}, // clamped
        {kRolloffLogarithmic, 3.0f, 1.0f, 500.0f, 2.0f, 0.2f}, // 1 + 2 x (3 - 1) = 5
        {kRolloffLogarithmic, 0.5f, 1.0f, 500.0f, 2.0f, 1.0f}, // inside MinDistance: unscaled
        {kRolloffLogarithmic, 0.0f, 0.0f, 500.0f, 1.0f, 0.0f}, // 0 / 0.000001
        {kRolloffLinear, 5.0f, 0.0f, 10.0f, 1.0f, 0.5f},
        {kRolloffLinear, 20.0f, 0.0f, 10.0f, 1.0f, 0.0f}, // clamped
        {kRolloffLinear, 7.0f, 3.0f, 3.0f, 1.0f, 1.0f},   // MinDistance = MaxDistance
        {kRolloffCustom, 5.0f, 1.0f, 10.0f, 1.0f, 0.5f},
        {kRolloffCustom, 5.0f, 1.0f, 0.0f, 1.0f, 1.0f}, // no MaxDistance
        {7, 5.0f, 1.0f, 10.0f, 1.0f, 1.0f},             // unknown mode
    };
    for (const Case& c : cases)
        EXPECT_NEAR(
            CalculateDistanceAttenuation(c.mode, c.distance, c.minDistance, c.maxDistance, c.rolloffScale, rolloff),
            c.gain, 1e-6f)
            << "mode " << c.mode << " distance " << c.distance << " min " << c.minDistance << " max " << c.maxDistance
            << " scale " << c.rolloffScale;
}

TEST(AudioSourceSpatial, OneKeyCurvesAndNoMaxDistanceGiveTheFirstKey)
{
    const AnimationCurve constant = Curve({{0.3f, 0.25f}});
    const AnimationCurve ramp = Curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(EvaluateDistanceCurve(constant, 400.0f, 500.0f), 0.25f);
    EXPECT_EQ(EvaluateDistanceCurve(ramp, 5.0f, 0.0f), 0.0f);
    EXPECT_NEAR(EvaluateDistanceCurve(ramp, 250.0f, 500.0f), 0.5f, 1e-3f);
    EXPECT_EQ(EvaluateDistanceCurve(AnimationCurve(), 1.0f, 10.0f), 0.0f);
}

TEST(AudioSourceSpatial, ReverbRoomLevelsInMillibels)
{
    // A mix of 0.5 gives log10(0.5) x 2000 = -602.06, stored as -602. The boost at 1.1 follows
    // another rule: the logarithm would give only about 83.
    const std::pair<float, int32_t> cases[] = {
        {1.1f, 1000}, {1.0f, 0}, {0.5f, -602}, {0.0f, -10000}, {-1.0f, -10000},
    };
    for (const auto& [mix, level] : cases)
        EXPECT_EQ(CalculateReverbRoomLevel(mix), level) << mix;
}

TEST(AudioSourceSpatial, DopplerPitchOfMotionAlongTheLineToTheListener)
{
    const Vector3f away(10, 0, 0);
    struct Case
    {
        Vector3f position, velocity;
        float factor, level, blend;
        float pitch;
    };
    // 34 is a tenth of the 340 that stands for the speed of sound, so receding gives 1 - 0.1 =
    // 0.9. At 1000 the factor would turn negative and is held at 0.000001. A source at the
    // listener has no line to move along and keeps 1.
    const Case cases[] = {
        {away, Vector3f(34, 0, 0), 1.0f, 1.0f, 1.0f, 0.9f},              // moving away
        {away, Vector3f(-34, 0, 0), 1.0f, 1.0f, 1.0f, 1.1f},             // coming closer
        {away, Vector3f(0, 34, 0), 1.0f, 1.0f, 1.0f, 1.0f},              // across the line
        {away, Vector3f(34, 0, 0), 2.0f, 0.5f, 1.0f, 0.9f},              // factor x level
        {away, Vector3f(34, 0, 0), 1.0f, 1.0f, 0.5f, 0.95f},             // half blended
        {away, Vector3f(34, 0, 0), 1.0f, 0.0f, 1.0f, 1.0f},              // no Doppler level
        {away, Vector3f(34, 0, 0), 1.0f, 1.0f, 0.0f, 1.0f},              // 2D
        {Vector3f(0, 0, 0), Vector3f(34, 0, 0), 1.0f, 1.0f, 1.0f, 1.0f}, // at the listener
        {away, Vector3f(1000, 0, 0), 1.0f, 1.0f, 1.0f, 0.000001f},       // faster than sound
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CalculateDopplerPitch(c.position, c.velocity, c.factor, c.level, c.blend), c.pitch, 1e-6f)
            << c.velocity.x << " " << c.velocity.y << " factor " << c.factor << " level " << c.level << " blend "
            << c.blend;
}
} // namespace
