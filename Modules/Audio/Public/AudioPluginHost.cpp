/*
 * Turns the effect definitions of native plugins into FMOD DSPs and forwards the kit's calls on
 * those DSPs to the plugin's callbacks. RefreshAudioPluginList builds the wrappers, the find and
 * select functions look them up, and CreateAudioEffectInstance makes a DSP from one, with an
 * AudioEffectState as its user data. The Host functions fetch that state first and reach the
 * plugin through its wrapper. The list and each instance hold one reference to a wrapper, which
 * can so outlive its list entry. The lookups do not refresh, so a refresh has to come first.
 */
#include "Modules/Audio/Public/AudioPluginHost.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/NativePluginRegistry.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>

namespace
{
// The audio manager's plugin list; main thread.
std::vector<AudioPluginWrapperHandle> g_PluginList;

RegisterRuntimeInitializeAndCleanup g_PluginListLifetime(nullptr, [](void*) { ClearAudioPluginList(); });

// Told to plugins as structSize. It is a literal, not a sizeof, so a new member in the state does
// not change what plugins are told.
constexpr uint32_t kEffectStateSize = 80;
// The kit's answer for a unit that has no effect state.
constexpr FMOD_RESULT kMissingEffectState = FMOD_ERR_INVALID_INDEX;

// Plugins report success as 0; another value, such as 7, reaches the kit as FMOD_ERR_UNSUPPORTED,
// whatever its number.
FMOD_RESULT PluginResult(int32_t result) { return result == 0 ? FMOD_OK : FMOD_ERR_UNSUPPORTED; }

// Fetches the state that CreateAudioEffectInstance attached as user data. FMOD_OK is 0, so callers
// that return on a nonzero result go on only with a non-null state.
FMOD_RESULT ReadState(FMOD_DSP_STATE* dspState, AudioEffectState*& state)
{
    void* data = nullptr;
    FMOD::DSP* dsp = reinterpret_cast<FMOD::DSP*>(dspState->instance);
    if (FMOD_RESULT result = dsp->getUserData(&data))
        return result;
    state = static_cast<AudioEffectState*>(data);
    return state ? FMOD_OK : kMissingEffectState;
}

// Frees the state and just the buffers it owns; what a caller or the audio manager lent has its
// owns flag unset and stays. It neither calls the plugin nor drops the wrapper reference, so
// CreateAudioEffectInstance can use it alone when createDSP fails.
void FreeEffectState(void* data)
{
    auto* state = static_cast<AudioEffectState*>(data);
    if (state->ownsSpatializerData)
        VORUN_FREE(kMemAudio, state->spatializerData);
    if (state->ownsSideChainBuffer)
        VORUN_FREE(kMemAudio, state->sideChainBuffer);
    DeleteWithLabel(state, kMemAudio);
}

// The mixer may run a released unit's callbacks until the kit's next update: the plugin's release
// and everything its process reads wait until then.
void ReleaseEffectState(void* data)
{
    auto* state = static_cast<AudioEffectState*>(data);
    // Kept in a local because the state is gone when the reference is dropped. That comes last, as
    // the release callback is read from the wrapper and this may be its final reference.
    AudioPluginWrapper* wrapper = state->wrapper;
    if (wrapper->GetDefinition().release)
        wrapper->GetDefinition().release(state);
    FreeEffectState(state);
    wrapper->Release();
}

// The kit's sample rate and block length into the state.
void ReadKitFormat(AudioEffectState& state)
{
    int rate = 0;
    unsigned int blockLength = 0;
    int blocks = 0;
    state.system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    state.system->getDSPBufferSize(&blockLength, &blocks);
    state.sampleRate = uint32_t(rate);
    state.dspBufferSize = blockLength;
}

// Runs inside createDSP, so system, wrapper and lent buffers must be in the state before that
// call. If the plugin's create fails, the buffers allocated here stay on the state, marked as
// owned, and CreateAudioEffectInstance frees them with it.
FMOD_RESULT HostCreate(FMOD_DSP_STATE* dspState)
{
    AudioEffectState* state = nullptr;
    if (FMOD_RESULT result = ReadState(dspState, state))
        return result;
    // Must come first: the side-chain capacity is computed from dspBufferSize, and the plugin's
    // create may read the format.
    ReadKitFormat(*state);
    const AudioEffectDefinition& definition = state->wrapper->GetDefinition();
    if (definition.flags & kAudioEffectSideChainTarget)
    {
        state->flags |= kAudioEffectStateSideChainTarget;
        if (!state->sideChainBuffer)
        {
            // Room for a block of the widest mix.
            state->sideChainCapacity = state->dspBufferSize * 8u;
            // With blocks of 1024 samples this is 1024 * 8 = 8192 floats, or 32768 bytes.
            state->sideChainBuffer =
                static_cast<float*>(VORUN_MALLOC(kMemAudio, state->sideChainCapacity * sizeof(float)));
            // Sends add to what the buffer holds, so it has to start at zero.
            std::memset(state->sideChainBuffer, 0, state->sideChainCapacity * sizeof(float));
            state->ownsSideChainBuffer = true;
        }
    }
    // Lent data wins; otherwise the spatializer gets its own before its create runs, so create
    // finds spatializerData set either way.
    if ((definition.flags & kAudioEffectSpatializer) && !state->spatializerData)
    {
        auto* data = static_cast<SpatializerData*>(VORUN_MALLOC(kMemAudio, sizeof(SpatializerData)));
        *data = SpatializerData{kIdentitySpatialValues, 0, 0};
        state->spatializerData = data;
        state->ownsSpatializerData = true;
    }
    return definition.create ? PluginResult(definition.create(state)) : FMOD_OK;
}

// Cuts the DSP off from its state; the plugin's release callback runs later, from
// ReleaseEffectState. A second release finds no user data and returns kMissingEffectState.
FMOD_RESULT HostRelease(FMOD_DSP_STATE* dspState)
{
    AudioEffectState* state = nullptr;
    if (FMOD_RESULT result = ReadState(dspState, state))
        return result;
    // From here on the mixer's calls find no state.
    reinterpret_cast<FMOD::DSP*>(dspState->instance)->setUserData(nullptr);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RetireAfterMix(&ReleaseEffectState, state);
    else
        ReleaseEffectState(state);
    return FMOD_OK;
}

// Plugin callbacks are optional: here, as in the parameter and position functions, a missing one
// counts as success.
FMOD_RESULT HostReset(FMOD_DSP_STATE* dspState)
{
    AudioEffectState* state = nullptr;
    if (FMOD_RESULT result = ReadState(dspState, state))
        return result;
    const AudioEffectDefinition& definition = state->wrapper->GetDefinition();
    return definition.reset ? PluginResult(definition.reset(state)) : FMOD_OK;
}

FMOD_RESULT HostProcess(FMOD_DSP_STATE* dspState, float* in, float* out, unsigned int length, int inChannels,
                        int outChannels)
{
    AudioEffectState* state = nullptr;
    if (FMOD_RESULT result = ReadState(dspState, state))
        return result;
    // Read again for each block, so the plugin sees the kit's present format and not the one at
    // creation.
    ReadKitFormat(*state);
    const AudioEffectDefinition& definition = state->wrapper->GetDefinition();
    state->currentDSPTick = state->mixState ? state->mixState->outputClock : 0;
    const FMOD_RESULT result = definition.process
                                   ? PluginResult(definition.process(state, in, out, length, inChannels, outChannels))
                                   : FMOD_OK;
    // A side-chain target's buffer holds what the sends added since its last block, wherever they
    // run in the graph: the plugin has read it, so it starts over. Clearing it at the first block
    // of a tick before the plugin ran would drop every send, as each block is a tick of its own.
    if (float* sideChain = state->sideChainBuffer)
    {
        // Only this block's samples are cleared: 4 samples of 2 channels make 8 floats. The max
        // keeps a negative channel count from becoming a huge size_t, and the min keeps the memset
        // inside the buffer. This runs even when the plugin failed, so its sends do not carry
        // over.
        const size_t sideChainFloats =
            std::min<size_t>(size_t(length) * size_t(std::max(inChannels, 0)), state->sideChainCapacity);
        std::memset(sideChain, 0, sideChainFloats * sizeof(float));
    }
    return result;
}

FMOD_RESULT HostSetParameter(FMOD_DSP_STATE* dspState, int index, float value)
{
    AudioEffectState* state = nullptr;
    if (FMOD_RESULT result = ReadState(dspState, state))
        return result;
    const AudioEffectDefinition& definition = state->wrapper->GetDefinition();
    return definition.setFloatParameter ? PluginResult(definition.setFloatParameter(state, index, value)) : FMOD_OK;
}

FMOD_RESULT HostGetParameter(FMOD_DSP_STATE* dspState, int index, float* value, char* valueText)
{
    AudioEffectState* state = nullptr;
    if (FMOD_RESULT result = ReadState(dspState, state))
        return result;
    const AudioEffectDefinition& definition = state->wrapper->GetDefinition();
    return definition.getFloatParameter ? PluginResult(definition.getFloatParameter(state, index, value, valueText))
                                        : FMOD_OK;
}

FMOD_RESULT HostSetPosition(FMOD_DSP_STATE* dspState, unsigned int position)
{
    AudioEffectState* state = nullptr;
    if (FMOD_RESULT result = ReadState(dspState, state))
        return result;
    const AudioEffectDefinition& definition = state->wrapper->GetDefinition();
    return definition.setPosition ? PluginResult(definition.setPosition(state, position)) : FMOD_OK;
}

// Fixed-size texts may lack their terminator.
void CopyText(char* to, size_t size, const char* from, size_t fromSize)
{
    // A source that fills its array is not read past its end. With 16 characters and a 16-byte
    // target, 15 are copied and the terminator lands at index 15. The size must be at least 1,
    // since size - 1 would wrap at 0.
    const size_t length = strnlen(from, fromSize);
    const size_t copied = std::min(length, size - 1);
    std::memcpy(to, from, copied);
    to[copied] = '\0';
}

bool SameName(const AudioEffectDefinition& a, const AudioEffectDefinition& b)
{
    return strncmp(a.name, b.name, sizeof(a.name)) == 0;
}
} // namespace

// ---- Wrappers

AudioPluginWrapper* AudioPluginWrapper::Create(const AudioEffectDefinition& definition, bool& error)
{
    auto* wrapper = VORUN_NEW(AudioPluginWrapper, kMemAudio)();
    wrapper->m_Definition = definition;
    // A count of exactly 4096 passes, and a count of 0 needs no array. A refused definition still
    // yields a wrapper, without parameters, so that the caller can dispose of it through Release.
    error = definition.name[0] == '\0' || (definition.parameterCount > 0 && !definition.parameters) ||
            definition.parameterCount > 4096;
    const uint32_t count = error ? 0 : definition.parameterCount;
    wrapper->m_ParameterDefinitions.assign(definition.parameters, definition.parameters + count);
    // The copied definition still points at the plugin's array; from here on it uses the wrapper's
    // copy.
    wrapper->m_Definition.parameters = wrapper->m_ParameterDefinitions.data();
    // Sized once, before pointers into them are taken: the kit description points at m_Parameters
    // and each parameter at its string. Resizing either vector later would leave those pointers
    // dangling.
    wrapper->m_Parameters.resize(count);
    wrapper->m_ParameterDescriptions.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const AudioEffectParameterDefinition& from = wrapper->m_ParameterDefinitions[i];
        FMOD_DSP_PARAMETERDESC& to = wrapper->m_Parameters[i];
        to.min = from.min;
        to.max = from.max;
        to.defaultval = from.defaultValue;
        CopyText(to.name, sizeof(to.name), from.name, sizeof(from.name));
        CopyText(to.label, sizeof(to.label), from.unit, sizeof(from.unit));
        wrapper->m_ParameterDescriptions[i] = from.description ? from.description : "";
    }
    for (uint32_t i = 0; i < count; ++i)
        wrapper->m_Parameters[i].description = wrapper->m_ParameterDescriptions[i].c_str();

    FMOD_DSP_DESCRIPTION& description = wrapper->m_Description;
    CopyText(description.name, sizeof(description.name), definition.name, sizeof(definition.name));
    description.numparameters = int(count);
    description.paramdesc = count ? wrapper->m_Parameters.data() : nullptr;
    // These callbacks are shared by all effects; the user data, set for each instance on a copy of
    // this description, tells them which plugin to call.
    description.create = &HostCreate;
    description.release = &HostRelease;
    description.reset = &HostReset;
    description.read = &HostProcess;
    description.setposition = &HostSetPosition;
    description.setparameter = &HostSetParameter;
    description.getparameter = &HostGetParameter;
    return wrapper;
}

void AudioPluginWrapper::Release()
{
    // fetch_sub returns the count before the decrement. With the list and one instance holding the
    // wrapper, the first release sees 2 and keeps it, the second sees 1 and deletes it.
    if (m_ReferenceCount.fetch_sub(1) == 1)
        DeleteWithLabel(this, kMemAudio);
}

// ---- The list

void ClearAudioPluginList()
{
    std::vector<AudioPluginWrapperHandle> list;
    list.swap(g_PluginList);
    for (AudioPluginWrapperHandle& handle : list)
        handle.wrapper->Release();
}

int32_t RefreshAudioPluginList(AudioPluginWrapperHandle** list)
{
    AudioManager* manager = GetAudioManagerPtr();
    // The stored list stays as it was, so the find and select functions still see its wrappers
    // while audio is disabled.
    if (!manager || manager->IsAudioDisabled() || !manager->GetFMODSystem())
    {
        *list = nullptr;
        return 0;
    }
    std::vector<AudioPluginWrapperHandle>& plugins = g_PluginList;
    // The returned pointer leads into this storage; the reserve keeps it in place until the list
    // grows past 1024 entries.
    if (plugins.capacity() == 0)
        plugins.reserve(1024);
    // Entries start as vanished unless the kit holds them as plugins; the scan below marks those
    // still defined, and the last loop drops the rest.
    for (AudioPluginWrapperHandle& handle : plugins)
        handle.present = handle.kitPluginHandle != 0;
    for (int32_t p = 0; p < GetNativePluginCount(); ++p)
    {
        const AudioEffectDefinition* const* definitions = nullptr;
        const int32_t count = GetNativePluginEffectDefinitions(p, &definitions);
        for (int32_t d = 0; d < count; ++d)
        {
            const AudioEffectDefinition& definition = *definitions[d];
            auto same = std::find_if(plugins.begin(), plugins.end(),
                                     [&](const AudioPluginWrapperHandle& handle)
                                     { return SameName(handle.wrapper->GetDefinition(), definition); });
            if (same != plugins.end())
            {
                same->present = true;
                continue;
            }
            bool error = false;
            AudioPluginWrapper* wrapper = AudioPluginWrapper::Create(definition, error);
            if (error)
            {
                wrapper->Release();
                continue;
            }
            // The list takes over the reference that Create returned with.
            plugins.push_back({wrapper, false, true, 0});
            // The manager's settings name spatializers and ambisonic decoders among these.
            for (const uint32_t kind : {kAudioEffectSpatializer, kAudioEffectAmbisonicDecoder})
                if (definition.flags & kind)
                    manager->RegisterPluginEffectDefinition(int32_t(kind), wrapper->GetName());
        }
    }
    // The last entry fills the gap and i stays put, because the moved entry is still unchecked. If
    // A vanishes from A, B, C, the list becomes C, B: the order is not kept.
    for (size_t i = 0; i < plugins.size();)
    {
        if (plugins[i].present)
        {
            ++i;
            continue;
        }
        AudioPluginWrapper* gone = plugins[i].wrapper;
        plugins[i] = plugins.back();
        plugins.pop_back();
        gone->Release();
    }
    *list = plugins.data();
    return int32_t(plugins.size());
}

void SelectAudioPluginWrappers(uint32_t flags, std::vector<AudioPluginWrapper*>& out)
{
    // One common bit is enough, and a mask of 0 selects nothing, unlike in FindAudioPluginWrapper.
    // Neither function adds a reference, so a wrapper kept past a later refresh needs one from the
    // caller.
    for (const AudioPluginWrapperHandle& handle : g_PluginList)
        if (handle.wrapper->GetDefinition().flags & flags)
            out.push_back(handle.wrapper);
}

AudioPluginWrapper* FindAudioPluginWrapper(uint32_t flags, const char* name)
{
    if (!name)
        return nullptr;
    for (const AudioPluginWrapperHandle& handle : g_PluginList)
    {
        const AudioEffectDefinition& definition = handle.wrapper->GetDefinition();
        if ((flags == 0 || (definition.flags & flags)) && strncmp(definition.name, name, sizeof(definition.name)) == 0)
            return handle.wrapper;
    }
    return nullptr;
}

// ---- Instances

FMOD::DSP* CreateAudioEffectInstance(AudioPluginWrapper& wrapper, FMOD::System* system, void* hostData,
                                     SpatializerData* spatializerData, SpatializerData** spatializerOut,
                                     float* sideChainBuffer, uint32_t sideChainCapacity)
{
    if (!system)
        return nullptr;
    auto* state = VORUN_NEW(AudioEffectState, kMemAudio)();
    state->structSize = kEffectStateSize;
    state->apiVersion = kAudioPluginAPIVersion;
    state->hostData = hostData;
    state->system = system;
    state->spatializerData = spatializerData;
    state->mixState = &AudioManager::GetMixState();
    state->wrapper = &wrapper;
    // Belongs to the state; dropped by ReleaseEffectState, or below when createDSP fails.
    wrapper.AddReference();
    if ((wrapper.GetDefinition().flags & kAudioEffectSideChainTarget) && sideChainBuffer && sideChainCapacity > 0)
    {
        state->sideChainBuffer = sideChainBuffer;
        state->sideChainCapacity = sideChainCapacity;
    }

    // A copy, as the wrapper's description serves all its instances. HostCreate finds the state
    // through this user data, so it must be set before createDSP.
    FMOD_DSP_DESCRIPTION description = wrapper.GetDescription();
    description.userdata = state;
    FMOD::DSP* dsp = nullptr;
    if (system->createDSP(&description, &dsp) != FMOD_OK || !dsp)
    {
        wrapper.Release();
        FreeEffectState(state);
        return nullptr;
    }
    // After creation on purpose: an effect that is also a spatializer has its own data by now and
    // keeps it. The owns flag stays unset, so the manager's data is not freed with the state.
    if (!state->spatializerData && (wrapper.GetDefinition().flags & kAudioEffectUsesListenerMatrix))
        if (AudioManager* manager = GetAudioManagerPtr())
            state->spatializerData = &manager->GetPluginSpatialData();
    // Written only on success; the null returns above leave the caller's pointer untouched.
    if (spatializerOut)
        *spatializerOut = state->spatializerData;
    return dsp;
}

AudioEffectState* GetAudioEffectState(FMOD::DSP* dsp)
{
    // The cast cannot check the type, so the DSP has to come from CreateAudioEffectInstance.
    void* data = nullptr;
    if (!dsp || dsp->getUserData(&data) != FMOD_OK || !data)
        return nullptr;
    return static_cast<AudioEffectState*>(data);
}
