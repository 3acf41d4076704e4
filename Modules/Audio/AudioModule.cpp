#include "Modules/Audio/AudioModule.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/IAudio.h"
#include "Runtime/Utilities/InterfaceSlots.h"

namespace
{
class AudioModule final : public IAudio
{
  public:
    void SetPause(bool pause) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetPause(pause);
    }
    void SetApplicationPause(bool pause) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetApplicationPause(pause);
    }
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }
    void Update() override
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (!manager)
            return;
        manager->Update();
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Update();
    }
    uint64_t GetDSPClock() const override
    {
        const AudioManager* manager = GetAudioManagerPtr();
        return manager && manager->GetFMODSystem() ? manager->GetDSPClock() : 0;
    }
    int GetOutputSampleRate() const override
    {
        const AudioManager* manager = GetAudioManagerPtr();
        return manager ? manager->GetOutputSampleRate() : 0;
    }
    int GetDSPBufferSize() const override
    {
        const AudioManager* manager = GetAudioManagerPtr();
        return manager ? manager->GetDSPBufferLength() : 0;
    }
    bool IsStreamableAudioType(const char* path) const override
    {
        const FMOD_SOUND_TYPE type = GetSoundTypeFromExtension(path);
        return type != FMOD_SOUND_TYPE_UNKNOWN && type != FMOD_SOUND_TYPE_MPEG;
    }
    FMOD::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override
    {
        return filter ? filter->GetOrCreateDSP() : nullptr;
    }
    AudioCustomFilter* CreateCustomFilter(MonoBehaviour* owner) override
    {
        return VORUN_NEW(AudioCustomFilter, kMemAudio)(owner);
    }
    void DestroyCustomFilter(AudioCustomFilter* filter) override
    {
        if (filter)
            DeleteWithLabel(filter, kMemAudio);
    }
    FMOD::DSP* GetFilterDSP(const AudioCustomFilter* filter) const override
    {
        return filter ? filter->GetDSP() : nullptr;
    }
    void SetDSPBypass(FMOD::DSP* dsp, bool bypass) override
    {
        if (dsp)
            dsp->setBypass(bypass);
    }
    void ReapplySettings(int32_t mode) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->OnCreatedOrLoaded(mode);
    }
    bool SelectOutputDevice(const unsigned char* id) override
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager && manager->SelectOutputDevice(id);
    }
    void SetOutputDeviceId(const unsigned char* id) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetOutputDeviceID(id);
    }
    int GetNumOutputDrivers() const override
    {
        const AudioManager* manager = GetAudioManagerPtr();
        return manager ? manager->GetNumOutputDrivers() : 0;
    }
    bool IsAudioDisabled() const override
    {
        const AudioManager* manager = GetAudioManagerPtr();
        return !manager || manager->IsAudioDisabled();
    }
};

AudioModule* g_Module = nullptr;

void AudioFixedUpdate()
{
    if (IAudio* audio = GetIAudio(); audio != nullptr && IsWorldPlaying())
        audio->FixedUpdate();
}

void UpdateAudio()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}
} // namespace

const ModuleClassPairTable& GetAudioModuleClassPairTable()
{
    // The listener hears from its transform.
    static const ModuleClassPair s_Pairs[] = {{&AudioListener::s_RuntimeType, &Transform::s_RuntimeType}};
    static const ModuleClassPairTable s_Table{s_Pairs, sizeof(s_Pairs) / sizeof(s_Pairs[0])};
    return s_Table;
}

void InitializeAudioModule()
{
    if (g_Module)
        return;
    g_Module = VORUN_NEW(AudioModule, kMemAudio)();
    SetIAudio(g_Module);
    GetPlayerLoopCallbacks().updateFunctions[kFixedUpdateAudioFixedUpdate] = &AudioFixedUpdate;
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateAudio] = &UpdateAudio;
}

void CleanupAudioModule()
{
    GetPlayerLoopCallbacks().updateFunctions[kFixedUpdateAudioFixedUpdate] = nullptr;
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateAudio] = nullptr;
    SetIAudio(nullptr);
    if (g_Module)
    {
        DeleteWithLabel(g_Module, kMemAudio);
        g_Module = nullptr;
    }
}

void RegisterAudioModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetAudioModuleClassPairTable());
    registry.initialize.Register(&InitializeAudioModule);
    registry.cleanup.Register(&CleanupAudioModule);
}
