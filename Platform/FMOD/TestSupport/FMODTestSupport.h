#pragma once
// The kit's tests: a scripted clock, a recorder plugin that keeps every mixed block, and audio
// data made here (float PCM, WAV and MP3 through libsndfile, Ogg Vorbis through libvorbisenc)
// with libvorbisfile's own decode to compare with.
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FMOD::test
{
// A fresh file path in the test folder, unique across parallel test processes.
std::string TempPath(const char* suffix);

// A system on the no-sound output whose clock moves only when the test says so; a recorder
// keeps every block it mixes.
class KitFixture : public ::testing::Test
{
  protected:
    static constexpr int kRate = 48000;
    static constexpr unsigned int kBlock = 256;

    void SetUp() override;
    void TearDown() override;
    void Start(FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND, int channels = 64, const HostSettings* host = nullptr,
               int softwareChannels = 64);
    // Moves the clock by whole blocks and updates; the previous span is mixed by then.
    void Advance(unsigned int blocks);
    // Everything mixed so far: the mixer has caught up with the last update.
    const std::vector<float>& Mixed();
    // Plays a sound hard left for some blocks and answers the left channel mixed meanwhile.
    std::vector<float> PlayLeft(Sound* sound, unsigned int blocks);
    Sound* MakePcmSound(const std::vector<float>& frames, int channels, FMOD_MODE extra = 0, int frequency = kRate);

    System* m_System = nullptr;
    double m_Seconds = 0;
    std::vector<float> m_Recorded;
};

std::vector<float> Ramp(size_t frames, int channels, float scale = 1.0f / 4096.0f);
std::vector<unsigned char> EncodeWav(const std::vector<float>& frames, int channels, int rate, int format);
std::vector<unsigned char> EncodeVorbis(const std::vector<float>& frames, int channels, int rate);
// What libvorbisfile itself decodes from the bytes: the left (or only) channel.
std::vector<float> VorbisfileLeft(const std::vector<unsigned char>& bytes);
std::vector<unsigned char> EncodeMp3(const std::vector<float>& frames, int channels, int rate);
} // namespace FMOD::test
