/*
 * Builds the kit's groups, DSPs and connections from a mixer constant and keeps them in step with
 * snapshots and overrides. Create wires up the graph, lifts the bypass and runs a first Update.
 * Transitions, blends and exposed values only record a goal; the next Update works out the current
 * values and sends the kit those that differ from the last applied ones. The mixer thread reads
 * the fader, meter, duck and send records inside the instance while this runs, so Destroy releases
 * the kit objects before it frees the memory.
 */
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"

#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Modules/Audio/Public/mixer/AudioMixerDSPs.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>

namespace
{
constexpr const char* kAudioMixerRuntimeSource = "Modules/Audio/Public/mixer/audiomixerruntime";
// Marks an exposed parameter without an override and a value not yet applied. It differs from
// every finite number, so the first Update sees such parameters as changed.
constexpr float kNotSet = -std::numeric_limits<float>::infinity();

// Kit failures are printed, not logged, and work goes on.
bool Kit(FMOD_RESULT result, int line)
{
    if (result == FMOD_OK)
        return true;
    PrintToConsole("FMOD error in %s line %d: code=%s (%d)\n", kAudioMixerRuntimeSource, line, FMOD_ErrorString(result),
                   static_cast<int>(result));
    return false;
}
#define VORUN_MIXER_KIT(call) Kit((call), __LINE__)

// Allocates room for at least one element, so null means failure even for a count of 0. Elements
// are value-initialised, so numbers and pointers start at zero.
template <typename T> T* NewArray(BaseAllocator& allocator, size_t count)
{
    void* memory = allocator.Allocate(std::max<size_t>(count, 1) * sizeof(T), alignof(T));
    if (!memory)
        return nullptr;
    T* array = static_cast<T*>(memory);
    for (size_t i = 0; i < count; ++i)
        new (array + i) T();
    return array;
}

// The count must be the one given to NewArray. Null is skipped, which lets a partly allocated
// instance be freed.
template <typename T> void DeleteArray(BaseAllocator& allocator, T* array, size_t count)
{
    if (!array)
        return;
    for (size_t i = 0; i < count; ++i)
        array[i].~T();
    allocator.Deallocate(array);
}

// At -80 dB and below the result is true silence, not 0.0001. Otherwise 0 dB gives 1 and -20 dB
// gives 0.1.
float DecibelsToGain(float decibels) { return decibels <= -80.0f ? 0.0f : std::pow(10.0f, decibels / 20.0f); }

// Expects t from 0 to 1. From -20 to 0 at t = 0.25, type 0 gives -15, type 1 about -16.9, type 2
// -18.75 and type 3 -10. Type 4 jumps as soon as the blend starts, type 5 when it ends, and an
// unknown type holds the start value.
float Blend(int32_t type, float from, float to, float t)
{
    if (from == to)
        return to;
    const float d = to - from;
    switch (type)
    {
    case 0: return from + t * d;
    case 1: return from + (3.0f * t * t - 2.0f * t * t * t) * d;
    case 2: return from + t * t * d;
    case 3: return from + std::sqrt(t) * d;
    case 4: return t > 0.000000001f ? to : from;
    case 5: return t >= 1.0f ? to : from;
    default: return from;
    }
}

// Searches depth first and stops at the first playing channel. Groups nested deeper than 64 levels
// count as silent, which bounds the recursion.
bool AnyPlaying(FMOD::ChannelGroup* group, int depth)
{
    if (!group || depth > 64)
        return false;
    int channels = 0;
    group->getNumChannels(&channels);
    for (int i = 0; i < channels; ++i)
    {
        FMOD::Channel* channel = nullptr;
        bool playing = false;
        if (group->getChannel(i, &channel) == FMOD_OK && channel && channel->isPlaying(&playing) == FMOD_OK && playing)
            return true;
    }
    int groups = 0;
    group->getNumGroups(&groups);
    for (int i = 0; i < groups; ++i)
    {
        FMOD::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == FMOD_OK && AnyPlaying(child, depth + 1))
            return true;
    }
    return false;
}
} // namespace

namespace AudioMixerRuntime
{
// The mixer's own DSPs keep pointers to duck, receive, send and level, so an element must stay at
// its address as long as its DSP lives.
struct EffectInstance
{
    FMOD::DSP* dsp = nullptr;
    // Both connections stay null unless Create built a dry path around the effect.
    FMOD::DSPConnection* wet = nullptr;
    FMOD::DSPConnection* dry = nullptr;
    // Linear wet level. It stays 1 for an effect without a wet parameter, so the level alone never
    // bypasses that effect.
    std::atomic<float> level{1.0f};
    // A slice of the instance's sideChainBlock, not an allocation of its own; null if the effect
    // reads no side chain.
    float* sideChain = nullptr;
    // The state of the mixer's own DSP of this effect, by type.
    AudioMixerDuckState duck = {};
    AudioMixerSideChainState receive = {};
    AudioMixerSendState send = {};
};

// The arrays are indexed by the constant's group, effect, parameter and exposed indices, and group
// 0 is the master. Their counts are fixed at creation, because FreeArrays needs the same counts
// again.
struct Instance
{
    uint32_t groupCount = 0;
    uint32_t effectCount = 0;
    uint32_t parameterCount = 0;
    uint32_t exposedCount = 0;
    FMOD::ChannelGroup** groups = nullptr;
    // Null for a group whose gain sits in an embedded fader and which has no channel metering.
    FMOD::DSP** vu = nullptr;
    AudioMixerMeter* faders = nullptr;
    AudioMixerMeter* meters = nullptr;
    EffectInstance* effects = nullptr;
    // Values at the start of the running blend; current is recomputed from these and the target in
    // each Update.
    float* from = nullptr;
    float* current = nullptr;
    // What the last Update sent to the kit; changed marks where current differs from it.
    float* lastApplied = nullptr;
    uint8_t* changed = nullptr;
    float* exposed = nullptr;
    // Share of the transition that is done, from 0 to 1.
    float progress = 1.0f;
    float transitionTime = 0.0f;
    float* blendTargets = nullptr;
    bool weightedBlend = false;
    uint32_t targetSnapshot = 0;
    // Decides whether GetGroupChannelGroup hands out the group or muteGroup.
    uint8_t* muted = nullptr;
    FMOD::ChannelGroup* muteGroup = nullptr;
    // One allocation cut into equal slices, each a full output block long.
    float* sideChainBlock = nullptr;
    size_t sideChainFloats = 0;
    const AudioMixerConstant* constant = nullptr;
    int sampleRate = 48000;
    int outputChannels = 8;
    unsigned int blockLength = 1024;
};

namespace
{
// Frees memory only; kit objects that point into the instance must be released first.
void FreeArrays(Instance* instance, BaseAllocator& allocator)
{
    DeleteArray(allocator, instance->groups, instance->groupCount);
    DeleteArray(allocator, instance->vu, instance->groupCount);
    DeleteArray(allocator, instance->faders, instance->groupCount);
    DeleteArray(allocator, instance->meters, instance->groupCount);
    DeleteArray(allocator, instance->effects, instance->effectCount);
    DeleteArray(allocator, instance->from, instance->parameterCount);
    DeleteArray(allocator, instance->current, instance->parameterCount);
    DeleteArray(allocator, instance->lastApplied, instance->parameterCount);
    DeleteArray(allocator, instance->changed, instance->parameterCount);
    DeleteArray(allocator, instance->exposed, instance->exposedCount);
    DeleteArray(allocator, instance->blendTargets, instance->parameterCount);
    DeleteArray(allocator, instance->muted, instance->groupCount);
    DeleteArray(allocator, instance->sideChainBlock, instance->sideChainFloats);
    instance->~Instance();
    allocator.Deallocate(instance);
}

// Tries every allocation and checks them together. On false the caller frees whatever succeeded
// through FreeArrays.
bool AllocateArrays(Instance* instance, BaseAllocator& allocator, size_t sideChainFloats)
{
    const size_t groups = instance->groupCount;
    const size_t parameters = instance->parameterCount;
    instance->groups = NewArray<FMOD::ChannelGroup*>(allocator, groups);
    instance->vu = NewArray<FMOD::DSP*>(allocator, groups);
    instance->faders = NewArray<AudioMixerMeter>(allocator, groups);
    instance->meters = NewArray<AudioMixerMeter>(allocator, groups);
    instance->effects = NewArray<EffectInstance>(allocator, instance->effectCount);
    instance->from = NewArray<float>(allocator, parameters);
    instance->current = NewArray<float>(allocator, parameters);
    instance->lastApplied = NewArray<float>(allocator, parameters);
    instance->changed = NewArray<uint8_t>(allocator, parameters);
    instance->exposed = NewArray<float>(allocator, instance->exposedCount);
    instance->blendTargets = NewArray<float>(allocator, parameters);
    instance->muted = NewArray<uint8_t>(allocator, groups);
    instance->sideChainFloats = sideChainFloats;
    instance->sideChainBlock = NewArray<float>(allocator, sideChainFloats);
    if (!instance->groups || !instance->vu || !instance->faders || !instance->meters || !instance->effects ||
        !instance->from || !instance->current || !instance->lastApplied || !instance->changed || !instance->exposed ||
        !instance->blendTargets || !instance->muted || !instance->sideChainBlock)
        return false;
    for (size_t g = 0; g < groups; ++g)
    {
        instance->faders[g].Clear();
        instance->meters[g].Clear();
    }
    std::fill(instance->lastApplied, instance->lastApplied + parameters, kNotSet);
    std::fill(instance->exposed, instance->exposed + instance->exposedCount, kNotSet);
    return true;
}

// These types are made from the descriptions in AudioMixerDSPs; others come from a plugin or from
// the kit by type.
bool IsOwnType(int32_t type)
{
    return type == AudioMixerConstant::kDuckVolume || type == AudioMixerConstant::kReceive ||
           type == AudioMixerConstant::kSend || type == AudioMixerConstant::kAttenuation;
}

// Builds one effect's DSP; null when it is skipped or fails (reported here).
FMOD::DSP* MakeEffectDSP(const AudioMixerConstant& constant, Instance* instance, FMOD::System* system, uint32_t e)
{
    const AudioMixerConstant::Effect effect = constant.GetEffect(e);
    EffectInstance& slot = instance->effects[e];
    // Floats in one output block: 1024 frames of 8 channels make 8192.
    const unsigned int capacity = unsigned(instance->blockLength) * unsigned(instance->outputChannels);
    FMOD::DSP* dsp = nullptr;
    FMOD_DSP_DESCRIPTION description = {};
    switch (effect.type)
    {
    case AudioMixerConstant::kDuckVolume:
        AudioMixerDSPs::ResetDuck(slot.duck, instance->sampleRate, {slot.sideChain, capacity});
        description = AudioMixerDSPs::DuckVolume(&slot.duck);
        break;
    case AudioMixerConstant::kReceive:
        slot.receive = {slot.sideChain, capacity};
        description = AudioMixerDSPs::Receive(&slot.receive);
        break;
    case AudioMixerConstant::kSend:
    {
        // A send without a target buffer has nowhere to write and is skipped without a message.
        // This test works only because Create hands out all buffers before it makes a DSP.
        if (effect.sendTarget == AudioMixerConstant::kNone || !instance->effects[effect.sendTarget].sideChain)
            return nullptr;
        // The send reads slot.level itself, so a level stored by Update reaches its next block.
        // Starting previousLevel at the same value avoids a ramp in the first one.
        slot.send = {instance->effects[effect.sendTarget].sideChain, capacity, &slot.level, slot.level.load()};
        description = AudioMixerDSPs::Send(&slot.send);
        break;
    }
    case AudioMixerConstant::kAttenuation:
    {
        // The group's gain moves to this fader, at the effect's place in the chain. The VU record
        // loses kApplyGain so that the gain is not applied twice.
        AudioMixerMeter& fader = instance->faders[effect.group];
        fader.SetCoefficients(instance->sampleRate);
        fader.flags.fetch_or(AudioMixerMeter::kApplyGain);
        instance->meters[effect.group].flags.fetch_and(~AudioMixerMeter::kApplyGain);
        description = AudioMixerDSPs::Fader("EmbeddedFader", &fader);
        break;
    }
    default: break;
    }
    if (IsOwnType(effect.type))
    {
        // The DSP starts bypassed and stays so until Create has finished the graph.
        if (VORUN_MIXER_KIT(system->createDSP(&description, &dsp)))
            VORUN_MIXER_KIT(dsp->setBypass(true));
        else
            dsp = nullptr;
    }
    else if (AudioMixerConstant::IsPluginType(effect.type))
    {
        const char* name = constant.GetEffectPluginName(e);
        AudioPluginWrapper* plugin = FindAudioPluginWrapper(0, name);
        dsp = plugin ? CreateAudioEffectInstance(*plugin, system, nullptr, nullptr, nullptr, slot.sideChain,
                                                 slot.sideChain ? capacity : 0)
                     : nullptr;
        if (!dsp)
            ErrorString(FormatString("Audio effect %s could not be found. Check that the project contains the correct "
                                     "native audio plugin libraries and that the importer settings are set up "
                                     "correctly.",
                                     name)
                            .c_str());
    }
    else
    {
        const FMOD_DSP_TYPE type = FMOD_DSP_TYPE(effect.type < 0 ? 1 : effect.type);
        if (system->createDSPByType(type, &dsp) != FMOD_OK)
        {
            dsp = nullptr;
            ErrorString("Could not initialise internal audio effect");
        }
    }
    if (!dsp)
    {
        ErrorString(FormatString("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform "
                                 "does not seem to support it.\n",
                                 effect.type)
                        .c_str());
        return nullptr;
    }
    // If the group does not take the DSP, it is released here, because no slot would hold it for
    // Destroy.
    if (!VORUN_MIXER_KIT(instance->groups[effect.group]->addDSP(dsp, nullptr)))
    {
        dsp->release();
        return nullptr;
    }
    return dsp;
}

// Types below 0 are never bypassed, except a send at level 0. Other effects are bypassed at level
// 0, by their group's flag or by their own. A failed effect has no DSP and is left out.
void ApplyEffectBypass(const AudioMixerConstant& constant, Instance* instance, uint32_t e)
{
    EffectInstance& slot = instance->effects[e];
    if (!slot.dsp)
        return;
    const AudioMixerConstant::Effect effect = constant.GetEffect(e);
    const float level = slot.level.load(std::memory_order_relaxed);
    const bool candidate = effect.type >= 0 || (effect.type == AudioMixerConstant::kSend && level == 0.0f);
    const bool bypass = candidate && (level == 0.0f || constant.GetGroup(effect.group).bypassEffects || effect.bypass);
    bool now = false;
    // The kit is written to only if the state really changes.
    if (VORUN_MIXER_KIT(slot.dsp->getBypass(&now)) && now != bypass)
        VORUN_MIXER_KIT(slot.dsp->setBypass(bypass));
}
} // namespace

// Returns null if memory or a channel group cannot be had, after undoing what was built. A failed
// effect or VU unit is not fatal: its pointer stays null and later code skips it.
Instance* Create(const AudioMixerConstant& constant, FMOD::System* system, BaseAllocator& allocator, int startSnapshot,
                 uint32_t flags)
{
    if (!constant.IsValid() || !system)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(Instance), alignof(Instance));
    if (!memory)
        return nullptr;
    Instance* instance = new (memory) Instance();
    instance->constant = &constant;
    instance->groupCount = constant.GroupCount();
    instance->effectCount = constant.EffectCount();
    instance->parameterCount = constant.ParameterCount();
    instance->exposedCount = constant.ExposedCount();
    // A start snapshot out of range goes to the nearest valid one: with 3 snapshots, -1 becomes 0
    // and 9 becomes 2.
    instance->targetSnapshot = uint32_t(std::clamp<int64_t>(startSnapshot, 0, int64_t(constant.SnapshotCount()) - 1));

    int rate = 0, channels = 0;
    // Buffer sizes and time coefficients depend on these values, so a failed or senseless answer
    // is replaced by usable defaults.
    if (system->getSoftwareFormat(&rate, nullptr, &channels, nullptr, nullptr, nullptr) != FMOD_OK || rate <= 0 ||
        channels <= 0)
    {
        rate = 48000;
        channels = 8;
    }
    unsigned int block = 0;
    if (system->getDSPBufferSize(&block, nullptr) != FMOD_OK || block == 0)
        block = 1024;
    instance->sampleRate = rate;
    instance->outputChannels = channels;
    instance->blockLength = block;
    const size_t bufferFloats = size_t(block) * size_t(channels);
    // With blocks of 1024 frames, 8 channels and 2 side chains this asks for 16384 floats. No kit
    // object exists yet, so FreeArrays is enough on failure.
    if (!AllocateArrays(instance, allocator, bufferFloats * constant.SideChainCount()))
    {
        FreeArrays(instance, allocator);
        return nullptr;
    }

    // The MuteGroup stays silent; the master group waits there until it is routed.
    if (!VORUN_MIXER_KIT(system->createChannelGroup("MuteGroup", &instance->muteGroup)))
    {
        FreeArrays(instance, allocator);
        return nullptr;
    }
    FMOD::DSP* muteHead = nullptr;
    // An inactive head stops the processing of whatever is routed into the group.
    if (VORUN_MIXER_KIT(instance->muteGroup->getDSPHead(&muteHead)))
        VORUN_MIXER_KIT(muteHead->setActive(false));

    for (uint32_t g = 0; g < instance->groupCount; ++g)
    {
        if (!VORUN_MIXER_KIT(system->createChannelGroup(constant.GetGroupName(g), &instance->groups[g])))
        {
            // From here on kit objects exist, so failure goes through Destroy, which skips the
            // groups not yet made.
            Destroy(instance, constant, system, allocator);
            return nullptr;
        }
        // Each VU unit applies its group's gain unless an attenuation effect takes that over in
        // MakeEffectDSP.
        instance->meters[g].flags.fetch_or(AudioMixerMeter::kApplyGain);
    }
    instance->meters[0].SetCoefficients(rate);
    instance->meters[0].flags.fetch_or(AudioMixerMeter::kChannelLevels);
    // Parents are linked in a second pass, when all groups exist, so a parent may have a higher
    // index than its child. Group 0 has no parent in the constant's tree and is skipped.
    for (uint32_t g = 1; g < instance->groupCount; ++g)
        VORUN_MIXER_KIT(instance->groups[constant.GetGroup(g).parent]->addGroup(instance->groups[g]));
    VORUN_MIXER_KIT(instance->muteGroup->addGroup(instance->groups[0]));

    // The plugin list is brought up to the registered plugins before any plugin effect is made.
    for (uint32_t e = 0; e < instance->effectCount; ++e)
        if (AudioMixerConstant::IsPluginType(constant.GetEffect(e).type))
        {
            AudioPluginWrapperHandle* list = nullptr;
            RefreshAudioPluginList(&list);
            break;
        }

    // Side-chain buffers go to the effects that read one, in effect order.
    uint32_t nextBuffer = 0;
    // This pass ends before any DSP is made, because a send may target an effect that comes later
    // in the order.
    for (uint32_t e = 0; e < instance->effectCount && nextBuffer < constant.SideChainCount(); ++e)
    {
        const int32_t type = constant.GetEffect(e).type;
        bool reads = type == AudioMixerConstant::kDuckVolume || type == AudioMixerConstant::kReceive;
        if (AudioMixerConstant::IsPluginType(type))
        {
            const AudioPluginWrapper* plugin = FindAudioPluginWrapper(0, constant.GetEffectPluginName(e));
            // A plugin gets a buffer only if its definition declares it a side-chain target.
            reads = plugin && (plugin->GetDefinition().flags & kAudioEffectSideChainTarget);
        }
        if (reads)
            instance->effects[e].sideChain = instance->sideChainBlock + bufferFloats * nextBuffer++;
    }

    for (uint32_t e = 0; e < instance->effectCount; ++e)
        instance->effects[e].dsp = MakeEffectDSP(constant, instance, system, e);

    for (uint32_t g = 0; g < instance->groupCount; ++g)
    {
        AudioMixerMeter& meter = instance->meters[g];
        // Runs after the effects, which may have cleared kApplyGain. A group with neither flag
        // needs no VU unit; the master keeps one for its channel levels.
        if (!(meter.flags.load() & (AudioMixerMeter::kApplyGain | AudioMixerMeter::kChannelLevels)))
            continue;
        FMOD_DSP_DESCRIPTION description = AudioMixerDSPs::Fader("VUFader", &meter);
        FMOD::DSP* dsp = nullptr;
        if (!VORUN_MIXER_KIT(system->createDSP(&description, &dsp)))
            continue;
        VORUN_MIXER_KIT(dsp->setBypass(true));
        if (!VORUN_MIXER_KIT(instance->groups[g]->addDSP(dsp, nullptr)))
        {
            dsp->release();
            continue;
        }
        instance->vu[g] = dsp;
    }

    // Effects with a wet level get a dry path around them.
    for (uint32_t e = 0; e < instance->effectCount; ++e)
    {
        const AudioMixerConstant::Effect effect = constant.GetEffect(e);
        EffectInstance& slot = instance->effects[e];
        // A send uses its wet parameter as the send level inside its callback, so it needs no
        // parallel path; duck and receive are left out too.
        if (!slot.dsp || effect.wetParameter == AudioMixerConstant::kNone ||
            effect.type == AudioMixerConstant::kDuckVolume || effect.type == AudioMixerConstant::kReceive ||
            effect.type == AudioMixerConstant::kSend)
            continue;
        FMOD::DSP* input = nullptr;
        FMOD::DSP* output = nullptr;
        FMOD::DSPConnection* wet = nullptr;
        FMOD::DSPConnection* dry = nullptr;
        // The existing output connection becomes the wet path, and a second one from the effect's
        // input straight to its output carries the dry signal. This follows the VU units, so the
        // neighbours found are the final ones. If a call fails, both stay null and no mix is set.
        if (VORUN_MIXER_KIT(slot.dsp->getInput(0, &input, nullptr)) &&
            VORUN_MIXER_KIT(slot.dsp->getOutput(0, &output, &wet)) && VORUN_MIXER_KIT(output->addInput(input, &dry)))
        {
            slot.wet = wet;
            slot.dry = dry;
        }
    }

    // Gives the blend a defined start. The transition time is still 0, so the Update below runs at
    // full progress towards the start snapshot.
    for (uint32_t p = 0; p < instance->parameterCount; ++p)
        instance->from[p] = constant.GetSnapshotValue(0, p);
    // The graph is complete now, so the units may start to process.
    for (uint32_t e = 0; e < instance->effectCount; ++e)
        if (instance->effects[e].dsp)
            VORUN_MIXER_KIT(instance->effects[e].dsp->setBypass(false));
    for (uint32_t g = 0; g < instance->groupCount; ++g)
        if (instance->vu[g])
            VORUN_MIXER_KIT(instance->vu[g]->setBypass(false));
    if (flags & kEnableSuspend)
        instance->meters[0].flags.fetch_or(AudioMixerMeter::kOverallLevel);
    // Every parameter counts as changed in this first call, so all values reach the kit. With
    // suspension enabled, the high threshold and a countdown of 0 let a mixer with nothing playing
    // start suspended.
    Update(constant, instance, system, 0.0f, 10000.0f);
    return instance;
}

// Works in stages whose order matters: blend, exposed overrides, comparison with the last applied
// values, then groups and effects, and last the suspension check.
void Update(const AudioMixerConstant& constant, Instance* instance, FMOD::System*, float deltaTime,
            float suspendThreshold)
{
    if (!instance)
        return;
    // A time of 0 means an immediate change and also avoids the division. With 0.02 s per call and
    // a transition of 0.5 s, progress grows by 0.04.
    instance->progress = instance->transitionTime == 0.0f
                             ? 1.0f
                             : std::min(1.0f, instance->progress + deltaTime / instance->transitionTime);
    const float t = instance->progress;
    const uint32_t parameters = instance->parameterCount;
    const uint32_t target = instance->targetSnapshot;
    // A blend to given values is linear for every parameter; the snapshot's curves and overrides
    // play no part.
    if (instance->weightedBlend)
    {
        for (uint32_t p = 0; p < parameters; ++p)
        {
            const float from = instance->from[p];
            const float to = instance->blendTargets[p];
            instance->current[p] = from == to ? to : from + t * (to - from);
        }
    }
    else
    {
        const AudioMixerConstant::Snapshot snapshot = constant.GetSnapshot(target);
        for (uint32_t p = 0; p < parameters; ++p)
            instance->current[p] =
                Blend(snapshot.transitionType, instance->from[p], constant.GetSnapshotValue(target, p), t);
        // These parameters were already blended with the snapshot's curve; their own curve
        // replaces that result.
        for (uint32_t k = 0; k < snapshot.overrideCount; ++k)
        {
            const uint32_t p = constant.GetOverrideParameter(target, k);
            instance->current[p] =
                Blend(constant.GetOverrideType(target, k), instance->from[p], constant.GetSnapshotValue(target, p), t);
        }
    }
    // An exposed value wins over the blend and holds through later transitions. It has to be set
    // before the comparison below, or the kit would miss the change.
    for (uint32_t k = 0; k < instance->exposedCount; ++k)
        if (instance->exposed[k] != kNotSet)
            instance->current[constant.GetExposedParameter(k)] = instance->exposed[k];
    // The comparison is exact, so even a tiny step of a running blend is sent.
    for (uint32_t p = 0; p < parameters; ++p)
        instance->changed[p] = !(instance->current[p] == instance->lastApplied[p]);

    for (uint32_t g = 0; g < instance->groupCount; ++g)
    {
        const AudioMixerConstant::Group group = constant.GetGroup(g);
        if (instance->changed[group.volumeParameter])
        {
            const float gain = DecibelsToGain(instance->current[group.volumeParameter]);
            // The gain goes only to the record whose unit applies it, either the VU or the
            // embedded fader.
            for (AudioMixerMeter* record : {&instance->meters[g], &instance->faders[g]})
                if (record->flags.load(std::memory_order_relaxed) & AudioMixerMeter::kApplyGain)
                    record->targetGain.store(gain, std::memory_order_relaxed);
            // The gain is applied inside the mixer's own DSP, so the group is told of it
            // separately.
            VORUN_MIXER_KIT(instance->groups[g]->setAudibilityFactor(gain));
        }
        if (instance->changed[group.pitchParameter])
            VORUN_MIXER_KIT(instance->groups[g]->setPitch(instance->current[group.pitchParameter]));
    }

    for (uint32_t e = 0; e < instance->effectCount; ++e)
    {
        EffectInstance& slot = instance->effects[e];
        if (!slot.dsp)
            continue;
        const AudioMixerConstant::Effect effect = constant.GetEffect(e);
        if (effect.wetParameter != AudioMixerConstant::kNone && instance->changed[effect.wetParameter])
        {
            const float level = DecibelsToGain(instance->current[effect.wetParameter]);
            // Stored before the bypass check below, which reads it back; a send reads it on the
            // mixer thread.
            slot.level.store(level, std::memory_order_relaxed);
            if (slot.wet)
                VORUN_MIXER_KIT(slot.wet->setMix(level));
            if (slot.dry)
            {
                // The dry path follows the decibel gain of the stored level of the effect the
                // entry names, when that one has a dry path too.
                float dryGain = 1.0f;
                if (effect.dryReference != AudioMixerConstant::kNone && instance->effects[effect.dryReference].dry)
                    dryGain =
                        DecibelsToGain(instance->effects[effect.dryReference].level.load(std::memory_order_relaxed));
                // With a level of 0.25 and a dryGain of 1, the wet path gets 0.25 and the dry path
                // 0.75.
                VORUN_MIXER_KIT(slot.dry->setMix((1.0f - level) * dryGain));
            }
            ApplyEffectBypass(constant, instance, e);
        }
        int dspParameters = 0;
        if (slot.dsp->getNumParameters(&dspParameters) != FMOD_OK)
            continue;
        // The constant and the loaded DSP may disagree on the number of parameters; the smaller
        // count keeps the indices valid for both.
        const uint32_t count = std::min(effect.parameterCount, uint32_t(std::max(dspParameters, 0)));
        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t p = constant.GetEffectParameter(e, k);
            if (!instance->changed[p])
                continue;
            const FMOD_RESULT result = slot.dsp->setParameter(int(k), instance->current[p]);
            // A value the kit rejects as an invalid float is passed over without a message; other
            // failures are printed.
            if (result != FMOD_ERR_INVALID_FLOAT)
                VORUN_MIXER_KIT(result);
        }
    }
    // Copied even where a kit call failed, so a rejected value is not sent again until it changes.
    std::copy(instance->current, instance->current + parameters, instance->lastApplied);

    AudioMixerMeter& master = instance->meters[0];
    // Only a mixer created with kEnableSuspend has this flag, and the rest of the function is for
    // suspension alone.
    if (!(master.flags.load(std::memory_order_relaxed) & AudioMixerMeter::kOverallLevel))
        return;
    // Any playing channel resumes the mixer at once. Otherwise it suspends when the level is low
    // and the countdown has reached 0. The level is a squared amplitude, so a threshold of 0.0001
    // stands for an amplitude of 0.01.
    if (AnyPlaying(instance->groups[0], 0))
        SetSuspended(instance, false);
    else if (master.level.load(std::memory_order_relaxed) < suspendThreshold &&
             master.countdown.load(std::memory_order_relaxed) == 0)
    {
        // With -1 in place this branch is not taken again until a resume restarts the count.
        master.countdown.store(-1, std::memory_order_relaxed);
        SetSuspended(instance, true);
    }
}

// Also cleans up after a Create that failed halfway, so null slots are skipped. The allocator must
// be the one given to Create, and the instance is gone afterwards.
void Destroy(Instance* instance, const AudioMixerConstant&, FMOD::System* system, BaseAllocator& allocator)
{
    if (!instance)
        return;
    for (uint32_t e = 0; e < instance->effectCount; ++e)
        if (instance->effects[e].dsp)
            VORUN_MIXER_KIT(instance->effects[e].dsp->release());
    for (uint32_t g = 0; g < instance->groupCount; ++g)
        if (instance->vu[g])
            VORUN_MIXER_KIT(instance->vu[g]->release());
    // Counts down with an unsigned index, so the master, at 0, is released last.
    for (uint32_t g = instance->groupCount; g-- > 0;)
        if (instance->groups[g])
            VORUN_MIXER_KIT(instance->groups[g]->release());
    if (instance->muteGroup)
        VORUN_MIXER_KIT(instance->muteGroup->release());
    // After the update the mixer no longer runs the released DSPs, whose states go below.
    if (system)
        VORUN_MIXER_KIT(system->update());
    FreeArrays(instance, allocator);
}

// Searches in order and returns the first match, or -1 for an unknown GUID or an invalid constant.
int FindGroupIndex(const AudioMixerConstant& constant, const AudioMixerGUID& guid)
{
    if (!constant.IsValid())
        return -1;
    for (uint32_t g = 0; g < constant.GroupCount(); ++g)
        if (constant.GetGroupGUID(g) == guid)
            return int(g);
    return -1;
}

FMOD::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, Instance* instance,
                                         const AudioMixerGUID& guid)
{
    if (!instance)
        return nullptr;
    const int index = FindGroupIndex(constant, guid);
    if (index < 0 || uint32_t(index) >= instance->groupCount)
        return nullptr;
    // For a muted group the caller gets the silent group instead. Nothing already routed is moved,
    // so a caller has to ask again after SetGroupMuted.
    return instance->muted[index] ? instance->muteGroup : instance->groups[index];
}

FMOD::ChannelGroup* GetMasterGroup(Instance* instance) { return instance ? instance->groups[0] : nullptr; }

void ConnectToOutput(Instance* instance, FMOD::ChannelGroup* outputGroup)
{
    // A group has one parent in the kit, so this also takes the master out of the MuteGroup, where
    // Create put it.
    if (instance && outputGroup)
        VORUN_MIXER_KIT(outputGroup->addGroup(instance->groups[0]));
}

// Records the state for GetGroupChannelGroup and tells the group's own plugin effects; child
// groups are not touched.
void SetGroupMuted(const AudioMixerConstant& constant, Instance* instance, uint32_t groupIndex, bool muted)
{
    if (!instance || groupIndex >= instance->groupCount)
        return;
    instance->muted[groupIndex] = muted;
    for (uint32_t e = 0; e < instance->effectCount; ++e)
    {
        const AudioMixerConstant::Effect effect = constant.GetEffect(e);
        if (effect.group != groupIndex || !AudioMixerConstant::IsPluginType(effect.type))
            continue;
        // Plugins read the flags on the mixer thread.
        if (AudioEffectState* state = GetAudioEffectState(instance->effects[e].dsp))
        {
            // The field is a plain integer, so atomic_ref makes this change indivisible and leaves
            // the other bits as they are.
            std::atomic_ref<uint32_t> flags(state->flags);
            if (muted)
                flags.fetch_or(kAudioEffectStateMuted, std::memory_order_relaxed);
            else
                flags.fetch_and(~uint32_t(kAudioEffectStateMuted), std::memory_order_relaxed);
        }
    }
}

bool IsGroupMuted(const Instance* instance, uint32_t groupIndex)
{
    return instance && groupIndex < instance->groupCount && instance->muted[groupIndex];
}

// Update checks the bypass only when a wet level changes, so a changed group or effect bypass flag
// takes effect through this call.
void ApplyBypass(const AudioMixerConstant& constant, Instance* instance)
{
    if (!instance)
        return;
    for (uint32_t e = 0; e < instance->effectCount; ++e)
        ApplyEffectBypass(constant, instance, e);
}

// Suspends by switching off the DSP head of the master group.
void SetSuspended(Instance* instance, bool suspended)
{
    if (!instance)
        return;
    FMOD::DSP* head = nullptr;
    if (!VORUN_MIXER_KIT(instance->groups[0]->getDSPHead(&head)))
        return;
    bool active = false;
    VORUN_MIXER_KIT(head->getActive(&active));
    // Only a real resume restarts the count, at one second of frames. Repeated calls on a running
    // mixer leave it alone, so it can reach 0. It is stored before the head becomes active, so
    // mixing starts with the new count.
    if (!suspended && !active)
        instance->meters[0].countdown.store(instance->sampleRate, std::memory_order_relaxed);
    VORUN_MIXER_KIT(head->setActive(!suspended));
}

// A null instance or a head that cannot be fetched counts as not suspended.
bool IsSuspended(const Instance* instance)
{
    FMOD::DSP* head = nullptr;
    bool active = true;
    if (instance && instance->groups[0]->getDSPHead(&head) == FMOD_OK)
        head->getActive(&active);
    return !active;
}

// Starts from the current values, so a transition that interrupts another one goes on without a
// jump. Zero or negative seconds take full effect at the next Update, and an unknown snapshot is
// ignored.
void TransitionToSnapshot(const AudioMixerConstant& constant, Instance* instance, uint32_t snapshot, float seconds)
{
    if (!instance || snapshot >= constant.SnapshotCount())
        return;
    std::copy(instance->current, instance->current + instance->parameterCount, instance->from);
    instance->targetSnapshot = snapshot;
    instance->weightedBlend = false;
    instance->progress = 0.0f;
    instance->transitionTime = seconds > 0.0f ? seconds : 0.0f;
}

// The targets must hold parameterCount floats. They are copied, so the caller may reuse its array
// right away.
void BlendToValues(const AudioMixerConstant&, Instance* instance, const float* targets, float seconds)
{
    if (!instance || !targets)
        return;
    std::copy(instance->current, instance->current + instance->parameterCount, instance->from);
    std::copy(targets, targets + instance->parameterCount, instance->blendTargets);
    instance->weightedBlend = true;
    instance->progress = 0.0f;
    instance->transitionTime = seconds > 0.0f ? seconds : 0.0f;
}

// Takes effect at the next Update. Storing kNotSet here would end the override and return the
// parameter to the blend.
void SetExposedParameter(const AudioMixerConstant&, Instance* instance, uint32_t exposed, float value)
{
    if (instance && exposed < instance->exposedCount)
        instance->exposed[exposed] = value;
}

// Gives the value as of the last Update, in the parameter's own unit, so a volume is in decibels.
// A bad index gives 0, which a real value may also be.
float GetCurrentValue(const Instance* instance, uint32_t parameter)
{
    return instance && parameter < instance->parameterCount ? instance->current[parameter] : 0.0f;
}

// Null also for an effect whose DSP could not be made. The instance keeps ownership, and Destroy
// releases the DSP.
FMOD::DSP* GetEffectDSP(const Instance* instance, uint32_t effect)
{
    return instance && effect < instance->effectCount ? instance->effects[effect].dsp : nullptr;
}

FMOD::DSP* GetVUDSP(const Instance* instance, uint32_t group)
{
    return instance && group < instance->groupCount ? instance->vu[group] : nullptr;
}
} // namespace AudioMixerRuntime
