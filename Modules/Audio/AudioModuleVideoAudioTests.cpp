// A movie of our writer with a tone track, played by the media loader through a test owner over
// its audio-track table, whose target is an audio source: the audio module's factory gives the
// source a video audio track for the track's sample provider, and the kit's output file holds the
// tone from the clock the track started at, after 64 silent frames and the 64-frame fade-in.
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/SampleHelpers/AudioSampleHelpers.h"
#include "Modules/Audio/RunningAudioTest.h"
#include "Modules/Video/AVFoundation/AVFoundationMediaLoader.h"
#include "Platform/AVFoundation/AVMovieFile.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/FMOD/FMODPanning.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
class TestPlayback : public AVFoundationVideoPlayback
{
  public:
    VideoAudioTrackTable& GetAudioTrackOutputs() override { return table; }
    VideoAudioTrackTable table;
};

class AudioModuleVideoAudioTest : public RunningAudioTest
{
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorun-video-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        m_OutputFile = (m_Folder / "mix.wav").string();
        RunningAudioTest::SetUp();
        AVFoundationMediaLoader::SetClock([this] { return m_MovieSeconds; });
    }
    // The kit's close writes the output file out: the mix is checked after it.
    void TearDown() override
    {
        DispatchQueue::RunMainQueue();
        AVFoundationMediaLoader::SetClock(nullptr);
        RunningAudioTest::TearDown();
        if (!m_Expected.empty())
            CheckMix();
        std::filesystem::remove_all(m_Folder);
    }

    // A 2D source on an active game object.
    AudioSource& MakeSource()
    {
        GameObject& gameObject = Make<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        EXPECT_TRUE(AddComponent(gameObject, Make<Transform>()));
        AudioSource& source = Make<AudioSource>();
        source.Reset();
        source.SetPlayOnAwake(false);
        EXPECT_TRUE(AddComponent(gameObject, source));
        gameObject.Activate();
        return source;
    }

    // The kit mixes up to the clock `blocks` blocks later.
    void MixBlocks(int blocks)
    {
        m_Seconds += double(blocks) * m_Manager->GetDSPBufferLength() / m_Manager->GetOutputSampleRate();
        m_Manager->Update();
    }

    void CheckMix();

    std::filesystem::path m_Folder;
    double m_MovieSeconds = 10.0;
    int m_Rate = 0;
    // The stereo frames the file holds from m_StartClock to m_EndClock; silence before.
    std::vector<float> m_Expected;
    uint64_t m_StartClock = 0;
    uint64_t m_EndClock = 0;
};

std::vector<float> ReadMix(const std::string& path, int rate)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file)
        return {};
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, rate);
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return info.channels == 2 ? samples : std::vector<float>{};
}

TEST_F(AudioModuleVideoAudioTest, AMoviesToneTrackPlayedByTheLoaderIsInTheOutputFileAfterTheFadeIn)
{
    const int rate = m_Manager->GetOutputSampleRate();
    ASSERT_GT(rate, 0);
    // One second of a 1 kHz stereo tone, the right channel at half the left's level.
    const uint32_t toneFrames = uint32_t(rate);
    std::vector<float> tone(size_t(toneFrames) * 2);
    for (uint32_t i = 0; i < toneFrames; ++i)
    {
        tone[2 * i] = 0.5f * std::sin(6.2831853f * 1000.0f * float(i) / float(rate));
        tone[2 * i + 1] = 0.5f * tone[2 * i];
    }
    const std::string movie = (m_Folder / "tone.vmov").string();
    AVMovieHeader header{32, 32, 25, 1.0, {{2, uint32_t(rate), toneFrames, "eng"}}};
    std::vector<AVMovieFrame> frames;
    for (uint32_t i = 0; i < header.frameCount; ++i)
        frames.push_back({i / 25.0, std::vector<uint8_t>(32 * 32 * 4, uint8_t(i))});
    ASSERT_TRUE(WriteAVMovieFile(movie, header, frames, {tone}));

    AudioSource& source = MakeSource();
    source.SetVolume(0.8f);
    MixBlocks(2);

    TestPlayback playback;
    playback.table.tracks.resize(1);
    playback.table.tracks[0].enabled = true;
    playback.table.tracks[0].targetSource = source.GetInstanceID();
    PlayerPriv priv;
    priv.playback = &playback;
    auto loader = std::make_unique<AVFoundationMediaLoader>(&priv, false);
    priv.loader = loader.get();
    ASSERT_TRUE(loader->OpenWithFile(movie.c_str(), 0, 0));
    // The asset loads on its own thread; the loop turns until the output is configured.
    while (!loader->IsReady() && loader->GetStatus() == 0)
    {
        DispatchQueue::RunMainQueue();
        loader->Update();
        std::this_thread::yield();
    }
    ASSERT_TRUE(loader->IsReady());

    // Configuring the tapped track gave the source its track; the kit starts it at this clock.
    ASSERT_EQ(source.GetVideoAudioTrackCount(), 1u);
    EXPECT_EQ(playback.table.tracks[0].audioLink, &source.GetVideoAudioTrack(0));
    const AudioSampleProviderHandle& provider = TrackSampleProviderSlot(playback.table, 0);
    ASSERT_TRUE(provider);
    EXPECT_EQ(source.GetVideoAudioTrack(0).m_SampleProvider.get(), provider.get());
    const uint64_t startClock = m_Manager->GetDSPClock();

    // Half a second of the movie, tapped on the player's audio thread, then a quarter of a second
    // of mix: the provider stays ahead of the mixer.
    AVPlayer& player = *loader->GetPlayer();
    loader->Play();
    loader->Update();
    m_MovieSeconds += 0.5;
    loader->Update();
    player.WaitForAudio();
    ASSERT_EQ(provider->GetQueuedFrames(), toneFrames / 2);
    const int block = m_Manager->GetDSPBufferLength();
    const int blocks = rate / 4 / block;
    LogCapture log;
    for (int i = 0; i < blocks; ++i)
        MixBlocks(1);
    const uint64_t endClock = m_Manager->GetDSPClock();
    EXPECT_EQ(endClock, startClock + uint64_t(blocks) * uint64_t(block));
    loader.reset();
    AudioSampleProvider::Release(playback.table.tracks[0].sampleProvider);
    EXPECT_EQ(log.GetCount(), 0u) << (log.GetCount() ? log.GetEntries()[0].message : "");

    // What the provider gave the mixer: 64 silent frames, then the tone faded in over 64; heard
    // through the kit's pan law at the source's volume.
    std::vector<float> given(size_t(kAudioFadeTableLength) * 2, 0.0f);
    given.insert(given.end(), tone.begin(), tone.end());
    AudioFadeIn(given.data() + size_t(kAudioFadeTableLength) * 2, toneFrames, 2);
    FMOD::PanSettings pan;
    pan.sourceChannels = 2;
    FMOD::ChannelGains gains;
    FMOD::ComputePanGains(pan, gains);
    m_Rate = rate;
    m_StartClock = startClock;
    m_EndClock = endClock;
    for (uint64_t k = 0; k < endClock - startClock; ++k)
        for (int side = 0; side < 2; ++side)
            m_Expected.push_back((given[2 * k] * gains[0][side] + given[2 * k + 1] * gains[1][side]) * 0.8f);
}

void AudioModuleVideoAudioTest::CheckMix()
{
    const std::vector<float> mix = ReadMix(m_OutputFile, m_Rate);
    ASSERT_GE(mix.size(), size_t(m_EndClock) * 2);
    size_t wrong = 0;
    for (uint64_t frame = 0; frame < m_EndClock; ++frame)
        for (int side = 0; side < 2; ++side)
        {
            const size_t at = 2 * size_t(frame) + size_t(side);
            const float expected = frame < m_StartClock ? 0.0f : m_Expected[at - 2 * size_t(m_StartClock)];
            if (std::fabs(mix[at] - expected) > 1e-4f && wrong++ < 3)
                ADD_FAILURE() << "frame " << frame << " side " << side << ": " << mix[at] << " instead of " << expected;
        }
    EXPECT_EQ(wrong, 0u);
    // The tone itself is there past the fade-in, at 0.8 of its 0.5 on the left.
    float peak = 0.0f;
    for (uint64_t frame = m_StartClock + 2 * kAudioFadeTableLength; frame < m_EndClock; ++frame)
        peak = std::max(peak, mix[2 * frame]);
    EXPECT_NEAR(peak, 0.4f, 1e-3f);
}
} // namespace
