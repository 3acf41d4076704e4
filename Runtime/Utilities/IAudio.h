#pragma once
// What the core and other modules call of the audio module; the module publishes its object
// through SetIAudio while it runs. Main thread.
#include <cstdint>

namespace FMOD
{
class DSP;
}
class AudioClip;
class AudioCustomFilter;
class AudioDataProvider;
class MonoBehaviour;

class IAudio
{
  public:
    virtual ~IAudio() = default;

    virtual void SetPause(bool pause) = 0;
    // The player calls it as the app pauses and resumes.
    virtual void SetApplicationPause(bool pause) = 0;
    // Fixed step: the listeners that physics moves.
    virtual void FixedUpdate() = 0;
    // Per frame: the audio manager, then the sound layer.
    virtual void Update() = 0;
    // 0 without a running kit.
    virtual uint64_t GetDSPClock() const = 0;
    virtual int GetOutputSampleRate() const = 0;
    virtual int GetDSPBufferSize() const = 0;
    // The module's video registry, visited entry by entry: the frame update, the texture
    // update, then pause, resume and stop.
    virtual void UpdateVideos() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void PauseVideos() = 0;
    virtual void ResumeVideos() = 0;
    virtual void StopVideos() = 0;
    // A new clip streaming the provider's data (audioType 0: the URL's extension tells); null,
    // with the error logged, when the clip cannot stream it.
    virtual AudioClip* CreateAudioClipFromProvider(AudioDataProvider* provider, const char* url, bool stream,
                                                   bool compressed, int audioType) = 0;
    // The path's extension names a known audio type other than MPEG.
    virtual bool IsStreamableAudioType(const char* path) const = 0;
    // A script behaviour's "OnAudioFilterRead" filter; no DSP while audio is disabled.
    virtual FMOD::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateCustomFilter(MonoBehaviour* owner) = 0;
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) = 0;
    virtual FMOD::DSP* GetFilterDSP(const AudioCustomFilter* filter) const = 0;
    virtual void SetDSPBypass(FMOD::DSP* dsp, bool bypass) = 0;
    // A single scene load is about to unload the previous scenes.
    virtual void WillReplaceScenes() = 0;
    // Applies changed settings: the audio manager's created-or-loaded step again.
    virtual void ReapplySettings(int32_t mode) = 0;
    // 16-byte device id; false without an audio manager.
    virtual bool SelectOutputDevice(const unsigned char* id) = 0;
    // Stores the id without applying it; null stores zeros.
    virtual void SetOutputDeviceId(const unsigned char* id) = 0;
    virtual int GetNumOutputDrivers() const = 0;
    // True without an audio manager too.
    virtual bool IsAudioDisabled() const = 0;
};
