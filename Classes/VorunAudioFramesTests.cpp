// Audio over written bundles, booted by the application controller on the scripted clock for 60
// frames with the kit's automatic output writing a 32-bit float WAV file, as the player's
// -audio-out does; the audio manager runs at 48000 Hz stereo in blocks of 1024 frames. One bundle
// has a preloaded 1 s Vorbis clip the test encodes with libvorbisenc and a streamed WAV clip: a
// tenth of a second in, the Vorbis clip plays into "FX_UseVol" at 3D pan level 0, volume 0.5, pan
// -1 and loop off, and from the clock of the call on the file's left channel is libvorbisfile's
// decode of the bytes times 0.5 and the right one is silent. The other has a listener and two
// sources that play on awake. Each boot runs in a child process (a death test).
#include "Classes/BundleBootTestSupport.h"
#include "Classes/VorunAppController.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODPanning.h"
#include "Platform/FMOD/TestSupport/FMODTestSupport.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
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
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace VorunAudioFramesTests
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

// Both bundles' managers: no splash screen, the OpenGL ES device, and the audio manager at 48000 Hz
// stereo in blocks of 1024 frames.
constexpr const char* kManagersJson = R"(
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "AudioManager", "fields": {"m_SampleRate": 48000, "m_DSPBufferSize": 1024, "Default Speaker Mode": 2}}
  ],)";

std::string ProjectJson()
{
    return std::string("{") + kManagersJson + R"(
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

// Boots the bundle for 60 frames with the automatic output writing the mix file on the shell's
// clock; `step` runs on the main run loop `delay` seconds in.
BundleFramesRun RunWithAudioOut(const ScopedTemporaryDirectory& folder, const std::string& bundle,
                                const std::string& mix, double delay, const std::function<void()>& step)
{
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    return RunBundleFramesOnGLES(bundle, frames.string(), 60,
                                 [&](VorunAppController&)
                                 {
                                     RunLoop& loop = UIApplication::Shared()->MainRunLoop();
                                     ShellClock& clock = loop.GetClock();
                                     FMOD::HostSettings host = FMOD::GetHostSettings();
                                     host.outputFile = mix;
                                     host.clock = [&clock] { return clock.Now(); };
                                     FMOD::SetHostSettings(host);
                                     loop.PerformAfterDelay(delay, step);
                                 });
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
    const std::string mix = folder / "mix.wav";

    std::vector<std::string> problems;
    const BundleFramesRun run =
        RunWithAudioOut(folder, bundle, mix, 0.1,
                        [&]
                        {
                            PlayerLoopUpdateFunction& slot =
                                GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateAudio];
                            g_Run.updateAudio = slot;
                            slot = &RecordedUpdateAudio;
                            PlayTone(problems);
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

// A listener at the origin facing +z; a 3D source (pan-level curve one key of 1, Doppler level 0,
// logarithmic rolloff from MinDistance 1) at (2, 0, 0) playing a 1 kHz WAV clip on awake, and a 2D
// source at volume 0.8 and pan -0.5 playing a 500 Hz one. From their start the file holds the
// clips times the distance gain, the kit's pan law and the volumes; the 3D source moved to
// (4, 0, 0) has half its gain from the clock of the move.
std::string SourcesProjectJson()
{
    return std::string("{") + kManagersJson + R"(
  "scenes": [{
    "path": "Assets/Scenes/Sources.vorun",
    "objects": [
      {"class": "GameObject", "id": 10, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10}}},
      {"class": "Camera", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "m_ClearFlags": 2}},
      {"class": "AudioListener", "id": 13, "fields": {"m_GameObject": {"ref": 10}}},
      {"class": "GameObject", "id": 20, "fields": {"m_Name": "Spatial", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 21}}, {"component": {"ref": 22}}]}},
      {"class": "Transform", "id": 21, "fields": {"m_GameObject": {"ref": 20}, "m_LocalPosition": {"x": 2, "y": 0, "z": 0}}},
      {"class": "AudioSource", "id": 22, "fields": {"m_GameObject": {"ref": 20},
        "m_audioClip": {"file": "sharedassets0.assets", "ref": 3}, "DopplerLevel": 0, "MinDistance": 1,
        "rolloffMode": 0, "panLevelCustomCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": 0,
          "outSlope": 0, "weightedMode": 0, "inWeight": 0.33333334, "outWeight": 0.33333334}]}}},
      {"class": "GameObject", "id": 30, "fields": {"m_Name": "Flat", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 31}}, {"component": {"ref": 32}}]}},
      {"class": "Transform", "id": 31, "fields": {"m_GameObject": {"ref": 30}}},
      {"class": "AudioSource", "id": 32, "fields": {"m_GameObject": {"ref": 30},
        "m_audioClip": {"file": "sharedassets0.assets", "ref": 4}, "m_Volume": 0.8, "Pan2D": -0.5}}
    ],
    "assets": [
      {"class": "AudioClip", "id": 3, "fields": {"m_Name": "High"}, "audio": {"file": "high.wav"}},
      {"class": "AudioClip", "id": 4, "fields": {"m_Name": "Low"}, "audio": {"file": "low.wav"}}
    ]
  }]
})";
}

// The clip's samples as the kit decodes its WAV file: libsndfile's floats.
std::vector<float> DecodeWav(const std::vector<unsigned char>& bytes, const std::filesystem::path& path)
{
    WriteFile(path, bytes);
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> samples(file ? size_t(info.frames) : 0);
    if (file)
    {
        sf_readf_float(file, samples.data(), info.frames);
        sf_close(file);
    }
    return samples;
}

struct SourcesRun
{
    uint64_t moveClock = 0;
    bool moved = false;
};
SourcesRun g_Sources;

void RunSourceFrames()
{
    ScopedTemporaryDirectory folder;
    const std::vector<unsigned char> highWav =
        FMOD::test::EncodeWav(Tone(kRate / 2, 1000.0f, 0.5f), 1, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::vector<unsigned char> lowWav =
        FMOD::test::EncodeWav(Tone(kRate / 2, 500.0f, 0.5f), 1, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    WriteFile(folder / "high.wav", highWav);
    WriteFile(folder / "low.wav", lowWav);
    const std::vector<float> high = DecodeWav(highWav, folder / "high-copy.wav");
    const std::vector<float> low = DecodeWav(lowWav, folder / "low-copy.wav");
    const std::string bundle = WriteProjectBundleOrExit(folder, SourcesProjectJson());
    const std::string mix = folder / "mix.wav";

    std::vector<std::string> problems;
    const BundleFramesRun run =
        RunWithAudioOut(folder, bundle, mix, 0.2,
                        [&]
                        {
                            AudioSource* spatial = nullptr;
                            dynamic_array<Object*> sources(kMemTempAlloc);
                            Object::FindObjectsOfType(AudioSource::GetClassType(), sources, false);
                            for (Object* object : sources)
                                if (static_cast<AudioSource*>(object)->GetPan2D() == 0.0f)
                                    spatial = static_cast<AudioSource*>(object);
                            if (!spatial || !spatial->IsPlaying())
                            {
                                problems.push_back("the 3D source is not playing");
                                return;
                            }
                            spatial->GetGameObject().QueryTransform()->SetPosition(Vector3f(4, 0, 0));
                            g_Sources.moveClock = GetIAudio()->GetDSPClock();
                            g_Sources.moved = true;
                        });
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    std::vector<float> samples;
    if (g_Sources.moved && ReadMix(mix, samples, problems))
    {
        // The kit's pan law: the 3D source straight to the right, the 2D one at -0.5.
        FMOD::ChannelGains spatialGains, flatGains;
        FMOD::PanSettings spatialPan;
        spatialPan.level3D = 1.0f;
        spatialPan.direction = {1, 0, 0};
        FMOD::ComputePanGains(spatialPan, spatialGains);
        FMOD::PanSettings flatPan;
        flatPan.pan = -0.5f;
        FMOD::ComputePanGains(flatPan, flatGains);
        // The tones start at 0: the first sound is in the block they start in.
        size_t start = 0;
        while (start < samples.size() / 2 && samples[2 * start] == 0.0f && samples[2 * start + 1] == 0.0f)
            ++start;
        start -= start % kBlock;
        if (start >= g_Sources.moveClock)
            problems.push_back("the sources started at " + std::to_string(start) + ", moved at " +
                               std::to_string(g_Sources.moveClock));
        size_t wrong = 0;
        const size_t end = std::min(samples.size() / 2, start + high.size());
        for (size_t frame = start; frame < end; ++frame)
        {
            const float distanceGain = frame < g_Sources.moveClock ? 0.5f : 0.25f;
            const size_t i = frame - start;
            for (int side = 0; side < 2; ++side)
            {
                const float expected =
                    high[i] * distanceGain * spatialGains[0][side] + low[i] * 0.8f * flatGains[0][side];
                if (std::fabs(samples[2 * frame + size_t(side)] - expected) > 1e-4f && wrong++ == 0)
                    problems.push_back("frame " + std::to_string(frame) + " side " + std::to_string(side) + ": " +
                                       std::to_string(samples[2 * frame + size_t(side)]) + " instead of " +
                                       std::to_string(expected));
            }
        }
        if (wrong)
            problems.push_back(std::to_string(wrong) + " samples differ");
        if (end - start < high.size() / 2)
            problems.push_back("only " + std::to_string(end - start) + " frames were compared");
    }
    ReportProblemsAndExit(problems, "audio source frames checked");
}

TEST(VorunAudioFrames, WrittenSourcesAreHeardWithTheirDistancePanAndVolume)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunSourceFrames(), testing::ExitedWithCode(0), "audio source frames checked\n$");
}

TEST(VorunAudioFrames, AWrittenVorbisClipIsMixedIntoTheOutputFileAsLibvorbisfileDecodesIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunAudioFrames(), testing::ExitedWithCode(0), "audio frames checked\n$");
}
} // namespace VorunAudioFramesTests
