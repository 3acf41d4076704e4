#pragma once
// The host of plugin audio effects: one reference-counted wrapper per effect name that the
// registered native plugins define, each carrying the kit DSP description built from the
// definition, and the instances the kit creates from it. The kit calls the host's callbacks
// (on its mixer thread for processing), which forward to the plugin with the instance's effect
// state. Refresh and instance creation run on the main thread.
#include "Modules/Audio/Public/AudioEffectPlugin.h"
#include "Platform/FMOD/FMODTypes.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <string>
#include <vector>

class AudioPluginWrapper
{
  public:
    AudioPluginWrapper(const AudioPluginWrapper&) = delete;
    AudioPluginWrapper& operator=(const AudioPluginWrapper&) = delete;

    // A wrapper of the definition (one reference); with error set it is of no use and the caller
    // releases it.
    static AudioPluginWrapper* Create(const AudioEffectDefinition& definition, bool& error);
    void AddReference() { m_ReferenceCount.fetch_add(1); }
    // The last reference frees the wrapper with its descriptions and copies.
    void Release();

    const AudioEffectDefinition& GetDefinition() const { return m_Definition; }
    const FMOD_DSP_DESCRIPTION& GetDescription() const { return m_Description; }
    const char* GetName() const { return m_Definition.name; }

  private:
    AudioPluginWrapper() = default;
    ~AudioPluginWrapper() = default;
    template <typename T> friend void DeleteWithLabel(T* object, MemLabelId label);

    FMOD_DSP_DESCRIPTION m_Description = {};
    std::vector<FMOD_DSP_PARAMETERDESC> m_Parameters;
    std::vector<std::string> m_ParameterDescriptions;
    AudioEffectDefinition m_Definition = {};
    std::vector<AudioEffectParameterDefinition> m_ParameterDefinitions;
    std::atomic<int32_t> m_ReferenceCount{1};
};

// What the plugin list holds of a wrapper; the kit plugin handle is 0 unless the effect is
// registered with the kit as a plugin.
struct AudioPluginWrapperHandle
{
    AudioPluginWrapper* wrapper;
    bool error;
    bool present;
    uint32_t kitPluginHandle;
};
static_assert(sizeof(AudioPluginWrapperHandle) == 16);

// Brings the list up to the registered plugins: a wrapper per effect name, new ones appended,
// those of vanished effects dropped. The list and its count; null and 0 while audio is disabled or
// the kit is not running.
int32_t RefreshAudioPluginList(AudioPluginWrapperHandle** list);
// Appends every listed wrapper whose definition flags meet the mask.
void SelectAudioPluginWrappers(uint32_t flags, std::vector<AudioPluginWrapper*>& out);
// The listed wrapper of the name among those whose flags meet the mask (0: any), or null.
AudioPluginWrapper* FindAudioPluginWrapper(uint32_t flags, const char* name);
// Drops the list (engine clean-up and tests).
void ClearAudioPluginList();

// A kit DSP of the wrapper's effect, or null. Spatializers get the given spatializer data, else
// data of their own; an effect that uses the listener matrix and has none reads the audio
// manager's. spatializerOut, when given, receives the state's spatializer data. A side-chain
// target reads the given side-chain buffer of sideChainCapacity floats, which stays the caller's
// and must outlive the DSP until the kit's next update after its release; without one it gets a
// buffer of its own.
FMOD::DSP* CreateAudioEffectInstance(AudioPluginWrapper& wrapper, FMOD::System* system, void* hostData,
                                     SpatializerData* spatializerData, SpatializerData** spatializerOut,
                                     float* sideChainBuffer = nullptr, uint32_t sideChainCapacity = 0);
// The effect state of an instance this host created (null once released); other DSPs keep other
// user data.
AudioEffectState* GetAudioEffectState(FMOD::DSP* dsp);
