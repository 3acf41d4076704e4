// The kit's block function mixing 64 playing channels of 48 kHz stereo float PCM, each with
// its own volume and pan, through two groups, 1024 frames a block; against a plain loop that
// sums the same buffers with the same gains (the limit).
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Measures the mixer by calling MixBlock directly on 64 looping channels, and compares it with a
// hand-written sum. Both sides get their signals, volumes and pans from MakeVoices and put even
// voices in group 0 and odd ones in group 1. The kit applies volume and pan itself, while the
// plain loop works out its gains once through StereoGains. Sounds, channels and groups are set up
// before the timed loop, so only mixing is measured.
constexpr int kChannels = 64;
constexpr unsigned int kBlock = 1024;
constexpr size_t kSourceFrames = 48000;
constexpr float kGroupVolume[2] = {0.8f, 0.9f};

struct Voice
{
    // Interleaved stereo, left then right, so frame f starts at element 2 * f.
    std::vector<float> frames;
    float volume;
    float pan;
};

std::vector<Voice> MakeVoices()
{
    std::vector<Voice> voices(kChannels);
    for (int v = 0; v < kChannels; ++v)
    {
        voices[v].frames.resize(kSourceFrames * 2);
        for (size_t i = 0; i < kSourceFrames * 2; ++i)
            voices[v].frames[i] = std::sin(float(i) * 0.001f * float(v + 1)) * 0.1f;
        voices[v].volume = 0.3f + 0.01f * float(v);
        // Spreads the voices evenly from full left at voice 0 to full right at voice 63.
        voices[v].pan = -1.0f + 2.0f * float(v) / float(kChannels - 1);
    }
    return voices;
}

// The balance law the kit applies to stereo sources.
void StereoGains(const Voice& voice, int group, float* left, float* right)
{
    // Panning turns down only the far side. Voice 42 has volume 0.72 and pan 1/3 and is in group
    // 0: scale is 0.72 * 0.8 = 0.576, so right stays at 0.576 and left falls to 0.384.
    float scale = voice.volume * kGroupVolume[group];
    *left = scale * (voice.pan <= 0.0f ? 1.0f : 1.0f - voice.pan);
    *right = scale * (voice.pan >= 0.0f ? 1.0f : 1.0f + voice.pan);
}

void AudioMix64Channels(benchmark::State& state)
{
    FMOD::HostSettings host;
    host.clock = [] { return 0.0; }; // the mixer thread stays idle; the benchmark mixes
    FMOD::SetHostSettings(host);
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
    system->setDSPBufferSize(kBlock, 4);
    system->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR);
    system->setSoftwareChannels(kChannels);
    system->init(kChannels, 0, nullptr);
    FMOD::ChannelGroup* groups[2] = {};
    for (int g = 0; g < 2; ++g)
    {
        system->createChannelGroup(g ? "B" : "A", &groups[g]);
        groups[g]->setVolume(kGroupVolume[g]);
    }
    std::vector<Voice> voices = MakeVoices();
    for (int v = 0; v < kChannels; ++v)
    {
        FMOD_CREATESOUNDEXINFO ex = {};
        ex.cbsize = sizeof(ex);
        // Counted in bytes, not frames: 48000 * 2 * 4 = 384000. The data is raw, with no header,
        // so the channel count, rate and format have to be given here as well.
        ex.length = static_cast<unsigned int>(voices[v].frames.size() * sizeof(float));
        ex.numchannels = 2;
        ex.defaultfrequency = 48000;
        ex.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        FMOD::Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(voices[v].frames.data()),
                            FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_LOOP_NORMAL, &ex, &sound);
        FMOD::Channel* channel = nullptr;
        // Starts paused, so that group, volume and pan are in place before the channel sounds;
        // setPaused(false) below lets it go.
        system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
        channel->setChannelGroup(groups[v % 2]);
        channel->setVolume(voices[v].volume);
        channel->setPan(voices[v].pan);
        channel->setPaused(false);
    }
    system->update();
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        system->GetMixer().MixBlock(out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Items are output frames, not channels, on both sides, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kBlock);
    system->release();
}

void AudioMix64ChannelsPlainLoop(benchmark::State& state)
{
    std::vector<Voice> voices = MakeVoices();
    std::vector<float> left(kChannels), right(kChannels);
    for (int v = 0; v < kChannels; ++v)
        StereoGains(voices[v], v % 2, &left[v], &right[v]);
    std::vector<float> out(kBlock * 2);
    size_t position = 0;
    for (auto _ : state)
    {
        // The voices are added into out, so it must be cleared for each block.
        std::fill(out.begin(), out.end(), 0.0f);
        // Frames left before the source wraps. At position 47104 only 896 remain, so the second
        // inner loop takes the other 128 from the start of the source, and the next block begins
        // at 128.
        size_t run = std::min<size_t>(kBlock, kSourceFrames - position);
        for (int v = 0; v < kChannels; ++v)
        {
            const float* src = voices[v].frames.data() + position * 2;
            const float gl = left[v];
            const float gr = right[v];
            for (size_t i = 0; i < run; ++i)
            {
                out[2 * i] += src[2 * i] * gl;
                out[2 * i + 1] += src[2 * i + 1] * gr;
            }
            const float* wrapped = voices[v].frames.data();
            for (size_t i = run; i < kBlock; ++i)
            {
                out[2 * i] += wrapped[2 * (i - run)] * gl;
                out[2 * i + 1] += wrapped[2 * (i - run) + 1] * gr;
            }
        }
        // Moves on once per block, after all voices have read from the same position.
        position = (position + kBlock) % kSourceFrames;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK(AudioMix64Channels);
BENCHMARK(AudioMix64ChannelsPlainLoop);
} // namespace

BENCHMARK_MAIN();
