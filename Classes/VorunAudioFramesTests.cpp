// Audio over a written bundle: the audio manager at 48000 Hz stereo in blocks of 1024 frames, a
// preloaded 1 s Vorbis clip the test encodes with libvorbisenc and a streamed WAV clip, booted by
// the application controller on the scripted clock for 60 frames with the kit's automatic output
// writing a 32-bit float WAV file, as the player's -audio-out does. A tenth of a second in, the Vorbis
// clip plays into "FX_UseVol" at 3D pan level 0, volume 0.5, pan -1 and loop off: from the clock
// of the call on, the file's left channel is libvorbisfile's decode of the bytes times 0.5 and the
// right one is silent. Runs in a child process (a death test), as every boot does.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/VorunAppController.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODTestSupport.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/IAudio.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr uint64_t kBlock = 1024;

std::vector<float> Tone(size_t frames, float frequency, float amplitude)
{
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = amplitude * std::sin(6.2831853f * frequency * float(i) / float(kRate));
    return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string ProjectJson()
{
    return R"({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "AudioManager", "fields": {"m_SampleRate": 48000, "m_DSPBufferSize": 1024, "Default Speaker Mode": 2}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Audio.vorun",
    "objects": [
      {"class": "GameObject", "id": 10, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10}}},
      {"class": "Camera", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "m_ClearFlags": 2}},
      {"class": "PreloadData", "id": 100, "fields": {"m_Name": "Audio assets", "m_Assets": [
        {"file": "sharedassets0.assets", "ref": 3}, {"file": "sharedassets0.assets", "ref": 4}]}}
    ],
    "assets": [
      {"class": "AudioClip", "id": 3, "fields": {"m_Name": "Tone"},
       "audio": {"file": "tone.ogg", "loadType": 1, "preload": true}},
      {"class": "AudioClip", "id": 4, "fields": {"m_Name": "Music"},
       "audio": {"file": "music.wav", "loadType": 2, "preload": false}}
    ]
  }]
})";
}

// What the run saw: the clock the Vorbis clip started at, and the DSP clock and the shell's
// clock at the last audio update.
struct AudioRun
{
    bool started = false;
    uint64_t startClock = 0;
    uint64_t lastClock = 0;
    double lastSeconds = 0;
    PlayerLoopUpdateFunction updateAudio = nullptr;
};
AudioRun g_Run;

void RecordedUpdateAudio()
{
    g_Run.updateAudio();
    if (IAudio* audio = GetIAudio())
        g_Run.lastClock = audio->GetDSPClock();
    g_Run.lastSeconds = UIApplication::Shared()->MainRunLoop().GetClock().Now();
}

void PlayTone(std::vector<std::string>& problems)
{
    AudioClip* tone = FindLoadedObject<AudioClip>("Tone");
    AudioClip* music = FindLoadedObject<AudioClip>("Music");
    AudioManager* manager = GetAudioManagerPtr();
    if (!tone || !music || !manager || !manager->GetFMODSystem())
    {
        problems.push_back("the clips or the audio manager's kit are missing");
        return;
    }
    if (manager->GetOutputSampleRate() != kRate || manager->GetDSPBufferLength() != int(kBlock))
        problems.push_back("the kit runs at " + std::to_string(manager->GetOutputSampleRate()) + " Hz in blocks of " +
                           std::to_string(manager->GetDSPBufferLength()));
    if (tone->GetLoadState() != SoundHandle::kLoaded)
        problems.push_back("the preloaded clip is not loaded: state " + std::to_string(tone->GetLoadState()));
    if (music->GetLoadType() != SampleClip::kStreaming || music->GetLoadState() != SoundHandle::kNone)
        problems.push_back("the streamed clip was opened before it was played");
    if ((music->CalculateFMODMode() & FMOD_CREATESTREAM) == 0)
        problems.push_back("the streamed clip does not open as a stream");

    SoundChannel channel = tone->CreateChannel(true);
    if (!channel)
    {
        problems.push_back("the preloaded clip gave no channel");
        return;
    }
    channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
    channel->set3DPanLevel(0.0f);
    channel->SetSourceVolume(0.5f);
    channel->setPan(-1.0f);
    channel->SetLoop(false);
    channel->SetPaused(false);
    // Calls between two kit updates take effect at the clock the first of them reached.
    g_Run.startClock = GetIAudio()->GetDSPClock();
    g_Run.started = true;
}

// The 32-bit float stereo samples of the WAV file the output wrote.
bool ReadMix(const std::string& path, std::vector<float>& samples, std::vector<std::string>& problems)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
    {
        problems.push_back("no mix file: " + std::string(sf_strerror(nullptr)));
        return false;
    }
    const bool floatWav = info.format == (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    if (!floatWav || info.channels != 2 || info.samplerate != kRate)
        problems.push_back("the mix file is not 32-bit float stereo WAV at 48000 Hz");
    samples.resize(size_t(info.frames) * 2);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return floatWav && info.channels == 2;
}

void RunAudioFrames()
{
    ScopedTemporaryDirectory folder;
    const std::vector<float> tone = Tone(kRate, 440.0f, 0.5f);
    const std::vector<unsigned char> vorbis = FMOD::test::EncodeVorbis(tone, 1, kRate);
    WriteFile(folder / "tone.ogg", vorbis);
    WriteFile(folder / "music.wav",
              FMOD::test::EncodeWav(Tone(kRate / 2, 220.0f, 0.25f), 1, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const std::string bundle = WriteProjectBundleOrExit(folder, ProjectJson());
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const std::string mix = folder / "mix.wav";

    std::vector<std::string> problems;
    const BundleFramesRun run = RunBundleFramesOnGLES(
        bundle, frames.string(), 60,
        [&](VorunAppController&)
        {
            RunLoop& loop = UIApplication::Shared()->MainRunLoop();
            ShellClock& clock = loop.GetClock();
            FMOD::HostSettings host = FMOD::GetHostSettings();
            host.outputFile = mix;
            host.clock = [&clock] { return clock.Now(); };
            FMOD::SetHostSettings(host);
            loop.PerformAfterDelay(0.1,
                                   [&]
                                   {
                                       PlayerLoopUpdateFunction& slot =
                                           GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateAudio];
                                       g_Run.updateAudio = slot;
                                       slot = &RecordedUpdateAudio;
                                       PlayTone(problems);
                                   });
        });
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (!g_Run.started)
        problems.push_back("the clip was never played");

    std::vector<float> samples;
    const std::vector<float> decoded = FMOD::test::VorbisfileLeft(vorbis);
    if (decoded.size() != size_t(kRate))
        problems.push_back("libvorbisfile decodes " + std::to_string(decoded.size()) + " frames");
    if (g_Run.started && ReadMix(mix, samples, problems))
    {
        const uint64_t written = samples.size() / 2;
        const uint64_t clockFrames = uint64_t(g_Run.lastSeconds * kRate) / kBlock * kBlock;
        if (written % kBlock != 0 || written != g_Run.lastClock || written != clockFrames)
            problems.push_back("the file holds " + std::to_string(written) + " frames, the kit's clock reached " +
                               std::to_string(g_Run.lastClock) + " and the shell's " + std::to_string(clockFrames) +
                               " in whole blocks");
        if (g_Run.startClock % kBlock != 0 || g_Run.startClock >= written)
            problems.push_back("the clip started at " + std::to_string(g_Run.startClock) + " of " +
                               std::to_string(written));
        else
        {
            size_t wrong = 0;
            for (uint64_t frame = 0; frame < written; ++frame)
            {
                const bool playing = frame >= g_Run.startClock && frame < g_Run.startClock + decoded.size();
                const float left = playing ? 0.5f * decoded[size_t(frame - g_Run.startClock)] : 0.0f;
                if (std::fabs(samples[2 * frame] - left) > 1e-5f || samples[2 * frame + 1] != 0.0f)
                {
                    if (wrong++ == 0)
                        problems.push_back(
                            "frame " + std::to_string(frame) + ": " + std::to_string(samples[2 * frame]) + ", " +
                            std::to_string(samples[2 * frame + 1]) + " instead of " + std::to_string(left) + ", 0");
                }
            }
            if (wrong)
                problems.push_back(std::to_string(wrong) + " frames differ");
        }
    }
    ReportProblemsAndExit(problems, "audio frames checked");
}

TEST(VorunAudioFrames, AWrittenVorbisClipIsMixedIntoTheOutputFileAsLibvorbisfileDecodesIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunAudioFrames(), testing::ExitedWithCode(0), "audio frames checked\n$");
}
} // namespace
