#pragma once
// A mixer's live graph: one kit channel group per mixer group, the effects' DSPs, faders and
// meters, kept in step with the mixer's parameters (snapshot blends, exposed values, mutes,
// bypasses) and suspended while silent. Plugin effects come from the effect plugin host
// (AudioPluginHost.h), side-chain targets reading the runtime's side-chain buffers. Every
// operation runs on the main thread; the DSPs run on the kit's mixer thread (AudioMixerDSPs.h).
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Platform/FMOD/FMODTypes.h"

#include <cstdint>

class BaseAllocator;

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
} // namespace AudioMixerRuntime
