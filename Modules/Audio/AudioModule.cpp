/*
 * Puts one IAudio object in front of the audio manager and the video registry.
 * InitializeAudioModule creates and publishes it, then fills three player-loop slots, the video
 * track factory and the manager's script hooks; CleanupAudioModule empties them all before it
 * deletes the object. The loop functions fetch the interface on each call, and its methods fetch
 * the manager on each call, so both cope with a missing one. News from the manager goes the other
 * way, through the hooks to the managed audio settings.
 */
#include "Modules/Audio/AudioModule.h"

#include "Modules/Audio/AudioScriptBindings.h"
#include "Modules/Audio/AudioScriptingClasses.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Modules/Audio/VideoRegistry.h"
#include "Modules/Video/VideoAudioTrackTable.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/IAudio.h"
#include "Runtime/Utilities/InterfaceSlots.h"

namespace
{
// Visits a copy: an entry may leave the registry meanwhile.
template <typename Visit> void VisitVideos(Visit&& visit)
{
    // The copy keeps the iteration valid when a visit adds or removes entries. It copies pointers,
    // not entries, so an entry removed by an earlier visit still gets its turn and has to be alive
    // then.
    const std::vector<VideoRegistryEntry*> entries = GetVideoRegistryEntries();
    for (VideoRegistryEntry* entry : entries)
        visit(*entry);
}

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
        // Fetched after the manager's own update, so it reflects whatever that update left behind.
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Update();
    }
    uint64_t GetDSPClock() const override
    {
        const AudioManager* manager = GetAudioManagerPtr();
        // The clock is asked only when the FMOD system exists; until then the time reads 0.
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
    void UpdateVideos() override
    {
        VisitVideos(
            [](VideoRegistryEntry& entry)
            {
                // Readiness is asked after PrepareFrame, so a frame that becomes ready in this
                // pass can be shown in it. PresentFrame runs either way and is told the answer.
                entry.PrepareFrame();
                entry.PresentFrame(entry.IsFrameReady());
            });
    }
    void UpdateVideoTextures() override
    {
        VisitVideos(
            [](VideoRegistryEntry& entry)
            {
                // Cleared before the update and also for an entry without texture, so a request
                // raised during UpdateTexture stays pending for the next pass.
                entry.SetTextureUpdatePending(false);
                if (entry.GetTexture())
                    entry.UpdateTexture();
            });
    }
    void PauseVideos() override
    {
        VisitVideos([](VideoRegistryEntry& entry) { entry.Pause(); });
    }
    void ResumeVideos() override
    {
        VisitVideos([](VideoRegistryEntry& entry) { entry.Resume(); });
    }
    void StopVideos() override
    {
        VisitVideos([](VideoRegistryEntry& entry) { entry.Stop(); });
    }
    AudioClip* CreateAudioClipFromProvider(AudioDataProvider* provider, const char* url, bool stream, bool compressed,
                                           int audioType) override
    {
        auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassType(), AudioClip::GetClassType(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        // A type of 0 leaves the format to the url's extension, so "noextension" is refused with 0
        // but accepted with FMOD_SOUND_TYPE_WAV.
        if (!clip->InitStream(provider, url, nullptr, stream, compressed, static_cast<FMOD_SOUND_TYPE>(audioType)))
        {
            // A refused clip is already a registered object, so it has to be destroyed here or it
            // would stay among the live clips.
            DestroySingleObject(clip);
            return nullptr;
        }
        return clip;
    }
    bool IsStreamableAudioType(const char* path) const override
    {
        // An unknown type covers a null path and a name without extension. MPEG is recognised but
        // still refused: "music/theme.ogg" gives true, "speech.mp3" false.
        const FMOD_SOUND_TYPE type = GetSoundTypeFromExtension(path);
        return type != FMOD_SOUND_TYPE_UNKNOWN && type != FMOD_SOUND_TYPE_MPEG;
    }
    FMOD::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override
    {
        return filter ? filter->GetOrCreateDSP() : nullptr;
    }
    AudioCustomFilter* CreateCustomFilter(MonoBehaviour* owner) override
    {
        // Allocated under kMemAudio, the label DestroyCustomFilter frees with, so the two have to
        // stay paired.
        return VORUN_NEW(AudioCustomFilter, kMemAudio)(owner);
    }
    void DestroyCustomFilter(AudioCustomFilter* filter) override
    {
        if (filter)
            DeleteWithLabel(filter, kMemAudio);
    }
    FMOD::DSP* GetFilterDSP(const AudioCustomFilter* filter) const override
    {
        // Reports the DSP the filter has now and makes none, unlike GetOrCreateFilterDSP, so null
        // is an ordinary answer.
        return filter ? filter->GetDSP() : nullptr;
    }
    void SetDSPBypass(FMOD::DSP* dsp, bool bypass) override
    {
        if (dsp)
            dsp->setBypass(bypass);
    }
    // Nothing to do before the unload.
    void WillReplaceScenes() override {}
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
        // A missing manager counts as disabled, in line with the zeros the other queries return
        // without one.
        return !manager || manager->IsAudioDisabled();
    }
};

// Owned by this file and set between InitializeAudioModule and CleanupAudioModule.
AudioModule* g_Module = nullptr;

// The video backend's audio tracks play through their target sources.
VideoAudioData* CreateSourceVideoAudioTrack(InstanceID source, uint32_t providerId)
{
    // The cast gives null both for an id that resolves to nothing and for an object of another
    // class; either way no track is made.
    auto* target = dynamic_cast<AudioSource*>(ResolvePPtr(source));
    return target ? target->CreateVideoAudioTrack(providerId) : nullptr;
}

void AudioFixedUpdate()
{
    // The fixed update stops while the world is not playing. UpdateAudio has no such condition, so
    // the manager keeps being updated then.
    if (IAudio* audio = GetIAudio(); audio != nullptr && IsWorldPlayingThisFrame())
        audio->FixedUpdate();
}

void UpdateAudio()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}

// The scripts' audio settings hear of the manager's configuration changes and updates and of
// every play while the script manager runs with the audio assembly loaded. Without the assembly
// there is nobody to tell and its table stays unbuilt; a method the table lacks is skipped rather
// than reported every frame.
bool ScriptsListen(ScriptingMethodPtr AudioScriptingClasses::*method)
{
    // Both conditions come before the table is touched, because reading it through
    // GetAudioScriptingClasses would build it.
    if (GetMonoManagerPtr() == nullptr || FindScriptingClass(GetAudioScriptingClassesDescriptor().assemblyName,
                                                             "VorunEngine", "AudioSettings") == nullptr)
        return false;
    // The member pointer names the slot, so one check serves all three hooks, and a slot changed
    // later counts from the next call.
    return GetAudioScriptingClasses()->*method != nullptr;
}

void ConfigurationChangedToScripts(bool deviceWasChanged)
{
    if (ScriptsListen(&AudioScriptingClasses::AudioSettings_InvokeOnAudioConfigurationChanged))
        InvokeAudioSettingsOnAudioConfigurationChanged(deviceWasChanged);
}

void ManagerUpdateToScripts()
{
    if (ScriptsListen(&AudioScriptingClasses::AudioSettings_InvokeOnAudioManagerUpdate))
        InvokeAudioSettingsOnAudioManagerUpdate();
}

void SourcePlayToScripts(AudioSource& source)
{
    // The wrapper is fetched only after the check, so a play nobody hears asks for none.
    if (ScriptsListen(&AudioScriptingClasses::AudioSettings_InvokeOnAudioSourcePlay))
        InvokeAudioSettingsOnAudioSourcePlay(ScriptingWrapperForObject(&source));
}

void UpdateVideoTextures()
{
    // The order matters: IsGfxDevice has to hold before GetGfxDevice is called, and only then can
    // the device's state be asked.
    if (IAudio* audio = GetIAudio();
        audio != nullptr && IsRenderingEnabledThisFrame() && IsGfxDevice() && GetGfxDevice().IsValidState())
        audio->UpdateVideoTextures();
}
} // namespace

const ModuleClassPairTable& GetAudioModuleClassPairTable()
{
    // The listener hears and the source plays from its transform.
    static const ModuleClassPair s_Pairs[] = {{&AudioListener::s_RuntimeType, &Transform::s_RuntimeType},
                                              {&AudioSource::s_RuntimeType, &Transform::s_RuntimeType}};
    // Static because the registry keeps the table's address. The count follows the array, here 2.
    static const ModuleClassPairTable s_Table{s_Pairs, sizeof(s_Pairs) / sizeof(s_Pairs[0])};
    return s_Table;
}

void InitializeAudioModule()
{
    // A second call changes nothing: the existing object and its registrations stay.
    if (g_Module)
        return;
    g_Module = VORUN_NEW(AudioModule, kMemAudio)();
    SetIAudio(g_Module);
    GetPlayerLoopCallbacks().updateFunctions[kFixedUpdateAudioFixedUpdate] = &AudioFixedUpdate;
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateAudio] = &UpdateAudio;
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateVideoTextures] = &UpdateVideoTextures;
    SetVideoAudioDataFactory(&CreateSourceVideoAudioTrack);
    AudioManager::SetManagedHooks(&ConfigurationChangedToScripts, &ManagerUpdateToScripts, &SourcePlayToScripts);
}

void CleanupAudioModule()
{
    // The slots are emptied whether or not the module was initialised; only the deletion depends
    // on g_Module.
    SetVideoAudioDataFactory(nullptr);
    AudioManager::SetManagedHooks(nullptr, nullptr, nullptr);
    GetPlayerLoopCallbacks().updateFunctions[kFixedUpdateAudioFixedUpdate] = nullptr;
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateAudio] = nullptr;
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateVideoTextures] = nullptr;
    // The interface is withdrawn before the object is deleted, since GetIAudio would otherwise
    // hand out a dangling pointer.
    SetIAudio(nullptr);
    if (g_Module)
    {
        DeleteWithLabel(g_Module, kMemAudio);
        // Back to null so that a later InitializeAudioModule builds a new module instead of
        // returning early.
        g_Module = nullptr;
    }
}

void RegisterAudioModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    // The internal calls are registered at once, while the three callbacks below only run when the
    // registry reaches their stage.
    RegisterAudioInternalCalls();
    registry.classTables.push_back(&GetAudioModuleClassPairTable());
    registry.initialize.Register(&InitializeAudioModule);
    registry.reserved.Register(&EmptyModuleCallback);
    registry.cleanup.Register(&CleanupAudioModule);
}
