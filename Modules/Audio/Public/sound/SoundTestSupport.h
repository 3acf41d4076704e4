#pragma once
// The sound layer's tests: an audio manager running the kit on a scripted clock, and sound
// files written here (sample banks through the kit's writer, 16-bit WAV files).
#include "Modules/Audio/Public/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AudioManager;

namespace soundtest
{
// The kit's mix rate in these tests, and the rate of the files written here.
constexpr int kTestRate = 48000;

// A DSP at the head of a channel group that passes its input on and keeps it (mixer thread;
// read on the main thread after the kit's update has waited for the mixer).
struct MixProbe
{
    std::vector<float> samples;
    FMOD::DSP* dsp = nullptr;

    // Adds the probe's DSP at the head of the group.
    bool Attach(FMOD::System& kit, FMOD::ChannelGroup& group);
    void Release();
    static FMOD_RESULT Read(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int, int channels);
};

class SoundLayerTest : public testing::Test
{
  protected:
    static constexpr int kRate = kTestRate;

    SoundLayerTest();
    ~SoundLayerTest() override;

    AudioManager& Audio() { return *m_Manager; }
    SoundManager& Sounds() { return GetSoundManager(); }
    FMOD::System& Kit();
    // A sample bank of 16-bit mono sub-sounds of `frames` frames each, as a resource of its file.
    StreamedResource WriteBank(int subSounds, uint32_t frames);
    // A 16-bit mono WAV file of `frames` frames (WavBytes).
    StreamedResource WriteWav(uint32_t frames);
    StreamedResource WriteBytes(const std::vector<unsigned char>& bytes, const char* suffix);
    // One frame: the clock moves a block, then the audio manager and the sound layer update.
    void Frame();
    // Frames until no sound is loading any more (the kit's loader thread finishes each open).
    void FinishLoading();

  private:
    AudioManager* m_Manager = nullptr;
    double m_Seconds = 0;
    std::vector<std::string> m_Files;
};

// A 16-bit mono WAV file's bytes at kTestRate; frame i holds (i % 64) * 256.
std::vector<unsigned char> WavBytes(uint32_t frames);

constexpr FMOD_MODE kBlocking = FMOD_SOFTWARE | FMOD_LOOP_OFF;
constexpr FMOD_MODE kNonBlocking = kBlocking | FMOD_NONBLOCKING;
} // namespace soundtest
