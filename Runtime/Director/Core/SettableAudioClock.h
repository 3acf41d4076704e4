#pragma once
// Test-only: an audio module whose clock, sample rate and buffer size the test sets; every other
// operation does nothing.
#include "Runtime/Utilities/IAudio.h"

class SettableAudioClock : public IAudio
{
  public:
    uint64_t clock = 0;
    int sampleRate = 48000;
    int bufferSize = 1024;

    uint64_t GetDSPClock() const override { return clock; }
    int GetOutputSampleRate() const override { return sampleRate; }
    int GetDSPBufferSize() const override { return bufferSize; }

    void SetPause(bool) override {}
    void SetApplicationPause(bool) override {}
    void FixedUpdate() override {}
    void Update() override {}
    void UpdateVideos() override {}
    void UpdateVideoTextures() override {}
    void PauseVideos() override {}
    void ResumeVideos() override {}
    void StopVideos() override {}
    AudioClip* CreateAudioClipFromProvider(AudioDataProvider*, const char*, bool, bool, int) override
    {
        return nullptr;
    }
    bool IsStreamableAudioType(const char*) const override { return false; }
    FMOD::DSP* GetOrCreateFilterDSP(AudioCustomFilter*) override { return nullptr; }
    AudioCustomFilter* CreateCustomFilter(MonoBehaviour*) override { return nullptr; }
    void DestroyCustomFilter(AudioCustomFilter*) override {}
    FMOD::DSP* GetFilterDSP(const AudioCustomFilter*) const override { return nullptr; }
    void SetDSPBypass(FMOD::DSP*, bool) override {}
    void WillReplaceScenes() override {}
    void ReapplySettings(int32_t) override {}
    bool SelectOutputDevice(const unsigned char*) override { return false; }
    void SetOutputDeviceId(const unsigned char*) override {}
    int GetNumOutputDrivers() const override { return 0; }
    bool IsAudioDisabled() const override { return false; }
};
