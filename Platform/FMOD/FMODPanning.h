#pragma once
// The gains of a channel: 2D pan (constant power for mono, balance for more channels), 3D pan of
// the listener-space direction blended in by the pan level, distance rolloff and Doppler.
#include "Platform/FMOD/FMODDecoder.h"
#include "Platform/FMOD/FMODTypes.h"

namespace FMOD
{
constexpr int kMaxOutputChannels = 8;
using ChannelGains = float[kMaxSoundChannels][kMaxOutputChannels];

struct Listener
{
    FMOD_VECTOR position;
    FMOD_VECTOR velocity;
    FMOD_VECTOR forward;
    FMOD_VECTOR up;
};

// The direction to a point in the listener's frame: x right, y up, z forward.
FMOD_VECTOR ToListenerSpace(const FMOD_VECTOR& point, const Listener& listener);

// Left and right gains of a pan position in -1..1 at constant power.
void ConstantPowerPan(float pan, float* left, float* right);

struct PanSettings
{
    int sourceChannels = 1;
    int outputChannels = 2;
    float pan = 0.0f;
    float level3D = 0.0f;              // 0: the 2D pan only; 1: the 3D pan only
    float spread = 0.0f;               // degrees
    FMOD_VECTOR direction = {0, 0, 1}; // in listener space
};

// gains[source][output], before volume.
void ComputePanGains(const PanSettings& settings, ChannelGains& gains);

// Distance gain without a rolloff callback: inverse (the default), linear, or none for custom.
float RolloffGain(FMOD_MODE mode, float distance, float minDistance, float maxDistance, float rolloffScale);

// The pitch factor of a moving source and listener; 1 when the scale is 0.
float DopplerFactor(const FMOD_VECTOR& sourcePosition, const FMOD_VECTOR& sourceVelocity, const Listener& listener,
                    float dopplerScale, float distanceFactor);
} // namespace FMOD
