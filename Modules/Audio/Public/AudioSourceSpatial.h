#pragma once
// What an audio source works out each frame from its settings, its curves and where it is
// relative to the active listener, and then hands to every channel it plays. The functions
// below are the formulas, free of the source so they can be checked one by one. Main thread.
#include "Modules/Audio/Public/AudioEffectPlugin.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct SourceParameterCache
{
    Vector3f position;
    Vector3f velocity;
    float distance;
    Vector3f relativeVelocity;
    Vector3f relativePosition;
    float spatialBlendLevel;
    float spread;
    float stereoPan;
    float minDistance;
    float maxDistance;
    float reverbZoneMix;
    int32_t reverbRoomLevel;
    float dopplerPitch;
    float dopplerLevel;
    Matrix4x4f sourceMatrix;
    Matrix4x4f listenerMatrix;
    int32_t speakerChannelCount;
    float distanceAttenuation;
    float effectiveVolume;
    bool mute;
    int32_t priority;
};

// What a source hands the ambisonic decoder of an ambisonic clip's channel. The decoder reads the
// fields up to the volume (as its spatial data); the parameter values are the source's, one per
// decoder parameter, +infinity for one not yet read from the decoder.
struct AmbisonicData : AudioEffectSpatialValues
{
    int32_t outputChannelCount;
    float volume;
    std::vector<float> parameters;
};

enum AudioRolloffMode : int32_t
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2,
};

// A curve of normalised distance: evaluated at distance / maxDistance, or its first key's value
// when it has exactly one key or maxDistance is not positive; 0 without keys.
float EvaluateDistanceCurve(const AnimationCurve& curve, float distance, float maxDistance);
// 0..1 by the rolloff mode; rolloffScale stretches the logarithmic rolloff beyond minDistance.
float CalculateDistanceAttenuation(int32_t mode, float distance, float minDistance, float maxDistance,
                                   float rolloffScale, const AnimationCurve& rolloff);
// Millibels of the reverb zone mix (0..1.1): above 1 a boost, else log10(mix) x 2000, -10000 at 0.
int32_t CalculateReverbRoomLevel(float reverbZoneMix);
// The pitch factor of motion along the line to the listener, blended by the spatial blend.
float CalculateDopplerPitch(const Vector3f& relativePosition, const Vector3f& relativeVelocity, float dopplerFactor,
                            float dopplerLevel, float spatialBlend);
