#pragma once
// A mixer's live graph: one kit channel group per mixer group, the effects' DSPs, faders and
// meters, kept in step with the mixer's parameters (snapshot blends, exposed values, mutes,
// bypasses) and suspended while silent. Every operation runs on the main thread; the DSPs run
// on the kit's mixer thread (AudioMixerDSPs.h).
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Platform/FMOD/FMODTypes.h"

#include <cstdint>

class BaseAllocator;

// Whoever hosts native effect plugins lets the runtime build plugin effects through these.
struct AudioMixerPluginHost
{
    // The named effect's definition flags (bit 0: side-chain target); false when none has it.
    bool (*find)(const char* name, uint32_t* flags);
    // A DSP of the named effect, with its side-chain buffer (null when it has none).
    FMOD::DSP* (*create)(const char* name, FMOD::System* system, float* sideChain);
    // Sets or clears the mute bit (4) of the effect's state.
    void (*setMuted)(FMOD::DSP* dsp, bool muted);
};

namespace AudioMixerRuntime
{
struct Instance;

// Create flags.
constexpr uint32_t kEnableSuspend = 1;

// Null when the constant was not read or the kit fails to give the groups.
Instance* Create(const AudioMixerConstant& constant, FMOD::System* system, BaseAllocator& allocator, int startSnapshot,
                 uint32_t flags);
void Update(const AudioMixerConstant& constant, Instance* instance, FMOD::System* system, float deltaTime,
            float suspendThreshold);
void Destroy(Instance* instance, const AudioMixerConstant& constant, FMOD::System* system, BaseAllocator& allocator);

int FindGroupIndex(const AudioMixerConstant& constant, const AudioMixerGUID& guid);
FMOD::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, Instance* instance,
                                         const AudioMixerGUID& guid);
FMOD::ChannelGroup* GetMasterGroup(Instance* instance);
void ConnectToOutput(Instance* instance, FMOD::ChannelGroup* outputGroup);
void SetGroupMuted(const AudioMixerConstant& constant, Instance* instance, uint32_t groupIndex, bool muted);
bool IsGroupMuted(const Instance* instance, uint32_t groupIndex);
void ApplyBypass(const AudioMixerConstant& constant, Instance* instance);
void SetSuspended(Instance* instance, bool suspended);
bool IsSuspended(const Instance* instance);

// Starts a transition from the current values to a snapshot over some seconds (0: at the next
// update), by the snapshot's transition types.
void TransitionToSnapshot(const AudioMixerConstant& constant, Instance* instance, uint32_t snapshot, float seconds);
// Starts a linear blend from the current values to one value per parameter (weighted
// snapshots blended by the caller) over some seconds.
void BlendToValues(const AudioMixerConstant& constant, Instance* instance, const float* targets, float seconds);
// Sets an exposed parameter's value; -infinity gives the parameter back to the snapshots.
void SetExposedParameter(const AudioMixerConstant& constant, Instance* instance, uint32_t exposed, float value);
float GetCurrentValue(const Instance* instance, uint32_t parameter);
FMOD::DSP* GetEffectDSP(const Instance* instance, uint32_t effect);
FMOD::DSP* GetVUDSP(const Instance* instance, uint32_t group);

void SetPluginHost(const AudioMixerPluginHost* host);
} // namespace AudioMixerRuntime
