/*
 * Computes the gain, reverb level and Doppler pitch of a source from distances, curves and
 * relative motion. The functions keep no state, so each result depends on the arguments alone.
 * Custom rolloff goes through the distance curve evaluation; reverb and Doppler stand on their
 * own.
 */
#include "Modules/Audio/Public/AudioSourceSpatial.h"

#include "Modules/Audio/Public/AudioSettingClamp.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>

namespace
{
// The speed of sound the Doppler shift assumes, in units per second.
constexpr float kSpeedOfSound = 340.0f;
} // namespace

float EvaluateDistanceCurve(const AnimationCurve& curve, float distance, float maxDistance)
{
    // No keys give 0, so an empty custom rolloff curve is silent.
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (maxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / maxDistance);
    return curve.GetKey(0).value;
}

float CalculateDistanceAttenuation(int32_t mode, float distance, float minDistance, float maxDistance,
                                   float rolloffScale, const AnimationCurve& rolloff)
{
    float gain = 1.0f;
    switch (mode)
    {
    case kRolloffLogarithmic:
    {
        float r = distance;
        // Only the distance beyond the minimum is scaled: minimum 1, distance 4 and scale 2 give r
        // = 7 and a gain of 1/7.
        if (rolloffScale != 1.0f && minDistance < r)
            r = minDistance + rolloffScale * (r - minDistance);
        gain = minDistance / std::max(r, 0.000001f);
        break;
    }
    case kRolloffLinear:
        gain = maxDistance - minDistance <= 0.0f ? 1.0f : (maxDistance - distance) / (maxDistance - minDistance);
        break;
    case kRolloffCustom:
        gain = maxDistance <= 0.0f ? 1.0f : EvaluateDistanceCurve(rolloff, distance, maxDistance);
        break;
    default: break;
    }
    // Needed because the formulas overshoot: closer than the minimum gives more than 1, and linear
    // rolloff beyond the maximum goes negative.
    return ClampAudioSetting(gain, 0.0f, 1.0f);
}

int32_t CalculateReverbRoomLevel(float reverbZoneMix)
{
    if (reverbZoneMix > 1.0f)
        return SaturatingTruncate((reverbZoneMix - 1.0f) * 10000.0f);
    // A mix of 0.5 gives -602 and a mix of 1 gives 0.
    if (reverbZoneMix > 0.0f)
        return SaturatingTruncate(std::log10(reverbZoneMix) * 2000.0f);
    return -10000;
}

float CalculateDopplerPitch(const Vector3f& relativePosition, const Vector3f& relativeVelocity, float dopplerFactor,
                            float dopplerLevel, float spatialBlend)
{
    if (!(dopplerLevel > 0.0f) || !(spatialBlend > 0.0f))
        return 1.0f;
    const float length = Magnitude(relativePosition);
    const float along = length > 0.0f ? Dot(relativePosition, relativeVelocity) / length : 0.0f;
    const float k = dopplerFactor * dopplerLevel;
    // Moving apart at 34 with k = 1 gives 306 / 340 = 0.9, and a blend of 0.5 then returns 0.95.
    // The lower bound keeps the factor positive at very high speeds.
    const float factor = std::max((kSpeedOfSound - k * along) / kSpeedOfSound, 0.000001f);
    return (1.0f - spatialBlend) + spatialBlend * factor;
}
