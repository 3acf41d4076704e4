#pragma once
// The realtime lights as the GI kit sees them: a light's identity hashes every property that
// changes its GI (so a changed light is removed and sent again under a new identity), and its
// kit record carries the bounce colour. Main thread.
#include "Platform/Enlighten/EnlightenUpdateManager.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

// A light's GI-relevant state, with its cached world data up to date.
struct GILightDescription
{
    static constexpr int32_t kSpot = 0;
    static constexpr int32_t kDirectional = 1;
    static constexpr int32_t kPoint = 2;

    int32_t instanceID = 0;
    int32_t type = kDirectional;
    float worldMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major
    float range = 10.0f;
    float spotAngle = 30.0f; // degrees, full cone
    float colour[4] = {1, 1, 1, 1};
    // The final linear colour, used when lights use linear intensity.
    float linearColour[4] = {1, 1, 1, 1};
    float intensity = 1.0f;
    float bounceIntensity = 1.0f;
    int32_t shadowsType = 0;
    float colourTemperature = 6570.0f;
    bool useLinearIntensity = false;
    bool useColourTemperature = false;
    int32_t effectiveBakeType = 4;
    int32_t mixedLightingMode = 0;
};

Hash128 ComputeLightIdentity(const GILightDescription& light);
// The colour the kit bounces: linear colour x bounce intensity, or the gamma colour x intensity
// x bounce intensity converted to linear.
void ComputeGILightColour(const GILightDescription& light, float colour[4]);
// Queues the light's update; false (nothing sent) without a manager, for another type or when
// its bounce intensity is 0.
bool SendLightToKit(const Hash128& identity, const GILightDescription& light,
                    const Enlighten::InputLightFalloffTable* falloff, Enlighten::MultithreadCpuUpdateManager* manager);
