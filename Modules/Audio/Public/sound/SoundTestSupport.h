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
class SoundLayerTest : public testing::Test
{
  protected:
    static constexpr int kRate = 48000;

    SoundLayerTest();
    ~SoundLayerTest() override;

    AudioManager& Audio() { return *m_Manager; }
    SoundManager& Sounds() { return GetSoundManager(); }
    FMOD::System& Kit();
    // A sample bank of 16-bit mono sub-sounds of `frames` frames each, as a resource of its file.
    StreamedResource WriteBank(int subSounds, uint32_t frames);
    // A 16-bit mono WAV file of `frames` frames.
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

constexpr FMOD_MODE kBlocking = FMOD_SOFTWARE | FMOD_LOOP_OFF;
constexpr FMOD_MODE kNonBlocking = kBlocking | FMOD_NONBLOCKING;
} // namespace soundtest
