#pragma once
// The native interface of audio effect plugins: the effect definitions a plugin hands the engine,
// their parameter definitions, the state every effect instance receives and the spatial record of
// spatializer effects. Plugins are built against these layouts; the sizes are fixed.
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

struct AudioEffectState;

constexpr uint32_t kAudioPluginAPIVersion = 0x10402;

// Definition flags.
enum : uint32_t
{
    kAudioEffectSideChainTarget = 0x1,
    kAudioEffectSpatializer = 0x2,
    kAudioEffectAmbisonicDecoder = 0x4,
    kAudioEffectAppliesDistanceAttenuation = 0x8,
    kAudioEffectUsesListenerMatrix = 0x10,
};

// Effect state flags.
enum : uint32_t
{
    kAudioEffectStateMuted = 0x4, // the effect's mixer group is muted
    kAudioEffectStateSideChainTarget = 0x100,
};

// Every callback answers 0 on success.
using AudioEffectCallback = int32_t (*)(AudioEffectState* state);
// Called on the mixer thread once per block.
using AudioEffectProcessCallback = int32_t (*)(AudioEffectState* state, float* in, float* out, uint32_t length,
                                               int32_t inChannels, int32_t outChannels);
using AudioEffectSetPositionCallback = int32_t (*)(AudioEffectState* state, uint32_t position);
using AudioEffectSetFloatCallback = int32_t (*)(AudioEffectState* state, int32_t index, float value);
using AudioEffectGetFloatCallback = int32_t (*)(AudioEffectState* state, int32_t index, float* value, char* valueText);
using AudioEffectGetFloatBufferCallback = int32_t (*)(AudioEffectState* state, const char* name, float* buffer,
                                                      int32_t sampleCount);
// Spatializers that attenuate by distance themselves: the gain for a distance (main thread).
using AudioEffectDistanceAttenuationCallback = int32_t (*)(AudioEffectState* state, float distanceIn,
                                                           float attenuationIn, float* attenuationOut);

struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
    int32_t reserved;
};
static_assert(sizeof(AudioEffectParameterDefinition) == 64);

// The part of a plugin's definition that the host keeps.
struct AudioEffectDefinition
{
    char name[32];
    uint32_t structSize;
    uint32_t parameterStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t parameterCount;
    uint64_t flags;
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setPosition;
    AudioEffectParameterDefinition* parameters;
    AudioEffectSetFloatCallback setFloatParameter;
    AudioEffectGetFloatCallback getFloatParameter;
    AudioEffectGetFloatBufferCallback getFloatBuffer;
};
static_assert(sizeof(AudioEffectDefinition) == 136);

// What spatializers and ambisonic decoders read of their source (or of the listener) first: the
// matrices, the source's spatial values and the distance rule the effect may take over.
struct AudioEffectSpatialValues
{
    Matrix4x4f listenerMatrix;
    Matrix4x4f sourceMatrix;
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    AudioEffectDistanceAttenuationCallback distanceAttenuationCallback;
};
static_assert(sizeof(AudioEffectSpatialValues) == 152);
constexpr AudioEffectSpatialValues kIdentitySpatialValues = {
    Matrix4x4f::identity, Matrix4x4f::identity, 0, 0, 0, 0, nullptr};

// A spatializer's record: the spatial values and the source's distance range.
struct SpatializerData : AudioEffectSpatialValues
{
    float minDistance;
    float maxDistance;
};
static_assert(sizeof(SpatializerData) == 160);

struct AudioMixState;
class AudioPluginWrapper;
namespace FMOD
{
class System;
}

// One per effect instance, zeroed at creation. Plugins read the first 80 bytes (structSize).
struct AudioEffectState
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    void* hostData;
    uint32_t flags;
    uint32_t dspBufferSize;
    void* effectData; // the plugin's own
    SpatializerData* spatializerData;
    float* sideChainBuffer;
    uint32_t apiVersion;
    uint32_t reserved0;
    AudioMixState* mixState;
    uint64_t reserved1;
    // The host's.
    FMOD::System* system;
    AudioPluginWrapper* wrapper;
    bool ownsSpatializerData;
    bool ownsSideChainBuffer;   // else the buffer is lent by whoever created the instance
    uint32_t sideChainCapacity; // floats
    uint8_t reserved2[24];
};
static_assert(sizeof(AudioEffectState) == 128);
