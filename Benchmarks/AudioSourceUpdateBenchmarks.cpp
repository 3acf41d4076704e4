// The audio manager's frame update with 1,000 playing 3D sources around a moving listener, against
// a plain loop that works out the same attenuation, pan and Doppler values for the same kit
// channels and makes the same kit calls (the limit). The kit's clock stands still, so neither side
// waits for the mixer.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/Audio/Public/AudioClasses.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODSampleBank.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Primitives/CurrentThread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kSources = 1000;
constexpr int kRate = 48000;

template <typename T> T& Produce()
{
    Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return *static_cast<T*>(object);
}

Transform& MakeGameObject(const Vector3f& position)
{
    GameObject& gameObject = Produce<GameObject>();
    gameObject.OnCreatedOrLoaded(0);
    Transform& transform = Produce<Transform>();
    AddComponent(gameObject, transform);
    transform.SetPosition(position);
    return transform;
}

Vector3f SourcePosition(int index)
{
    const float angle = float(index) * 0.37f;
    return Vector3f(std::cos(angle) * (5.0f + float(index % 40)), float(index % 7) - 3.0f,
                    std::sin(angle) * (5.0f + float(index % 40)));
}

// The listener's path: a circle of radius 10, one step a frame.
Vector3f ListenerPosition(uint64_t frame)
{
    const float t = float(frame % 6283) * 0.001f;
    return Vector3f(std::sin(t) * 10.0f, 0.0f, std::cos(t) * 10.0f);
}

struct Scene
{
    std::string bankPath;
    Transform* listener = nullptr;
    std::vector<AudioSource*> sources;
    std::vector<FMOD::Channel*> channels;
};
Scene g_Scene;

bool StartAudioSources()
{
    CurrentThread::RecordMainThread();
    InitializeObjectModel(&RegisterAudioClasses);
    InitializeManagerContext();
    FMOD::HostSettings host;
    host.clock = [] { return 0.0; };
    FMOD::SetHostSettings(host);
    AudioManager& manager = Produce<AudioManager>();
    manager.SetSampleRate(kRate);
    manager.SetVirtualVoiceCount(2 * kSources);
    SetManagerPtrInContext(kAudioManager, &manager);
    manager.OnCreatedOrLoaded(0);
    if (!manager.GetFMODSystem())
        return false;

    // One second of a mono 16-bit tone, looped.
    FMOD::SampleBankSound sound;
    sound.payload = FMOD::SampleBankPayload::Pcm16;
    sound.channels = 1;
    sound.frequency = kRate;
    sound.lengthFrames = kRate;
    for (uint32_t i = 0; i < sound.lengthFrames; ++i)
    {
        const int16_t value = int16_t(std::sin(float(i) * 0.05f) * 8000.0f);
        sound.data.push_back(uint8_t(value));
        sound.data.push_back(uint8_t(uint16_t(value) >> 8));
    }
    const std::vector<unsigned char> bank = FMOD::WriteSampleBank({sound});
    g_Scene.bankPath = "/tmp/audio-source-update-" + std::to_string(getpid()) + ".vsb";
    std::FILE* file = std::fopen(g_Scene.bankPath.c_str(), "wb");
    if (!file)
        return false;
    std::fwrite(bank.data(), 1, bank.size(), file);
    std::fclose(file);
    AudioClip& clip = Produce<AudioClip>();
    clip.SetFormat(kRate, 1, 16, 1.0f, 0);
    StreamedResource resource;
    resource.m_Source = g_Scene.bankPath.c_str();
    resource.m_Offset = 0;
    resource.m_Size = bank.size();
    clip.SetResource(resource);
    clip.OnCreatedOrLoaded(0);

    g_Scene.listener = &MakeGameObject(ListenerPosition(0));
    AddComponent(g_Scene.listener->GetGameObject(), Produce<AudioListener>());
    g_Scene.listener->GetGameObject().Activate();
    for (int i = 0; i < kSources; ++i)
    {
        Transform& transform = MakeGameObject(SourcePosition(i));
        AudioSource& source = Produce<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetAudioClip(&clip);
        source.SetLoop(true);
        source.SetMinDistance(2.0f);
        source.SetMaxDistance(100.0f);
        AddComponent(transform.GetGameObject(), source);
        transform.GetGameObject().Activate();
        source.Play();
        g_Scene.sources.push_back(&source);
    }
    manager.Update();
    for (AudioSource* source : g_Scene.sources)
    {
        const SoundChannel& channel = source->GetChannel();
        bool playing = false;
        if (!channel || !channel->GetFMODChannel() || channel->GetFMODChannel()->isPlaying(&playing) != FMOD_OK ||
            !playing)
        {
            std::fprintf(stderr, "source %zu does not play\n", g_Scene.channels.size());
            return false;
        }
        g_Scene.channels.push_back(channel->GetFMODChannel());
    }
    return true;
}

void StopAudioSources()
{
    // The sources let go of their channels while the kit still runs.
    for (AudioSource* source : g_Scene.sources)
        DestroySingleObject(source);
    std::remove(g_Scene.bankPath.c_str());
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->CleanupOnMainThread();
}

void BM_AudioSourceUpdate(benchmark::State& state)
{
    AudioManager& manager = GetAudioManager();
    uint64_t frame = 0;
    for (auto _ : state)
    {
        g_Scene.listener->SetPosition(ListenerPosition(++frame));
        manager.Update();
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}

// What each source works out: log rolloff, full 3D blend, no spread, the stereo pan setting, and
// the Doppler factor of the motion along the line to the listener.
void BM_AudioSourceUpdatePlainLoop(benchmark::State& state)
{
    FMOD::System& kit = *GetAudioManager().GetFMODSystem();
    const size_t count = g_Scene.channels.size();
    std::vector<Vector3f> positions(count), previous(count);
    for (size_t i = 0; i < count; ++i)
        positions[i] = previous[i] = SourcePosition(int(i));
    const float minDistance = 2.0f, maxDistance = 100.0f, dopplerFactor = 1.0f, dopplerLevel = 1.0f;
    const float invDeltaTime = 0.0f; // the engine's without a time manager
    float baseFrequency = 0.0f;
    g_Scene.channels[0]->getFrequency(&baseFrequency);
    Vector3f listenerLast = ListenerPosition(0);
    uint64_t frame = 0;
    for (auto _ : state)
    {
        const Vector3f listener = ListenerPosition(++frame);
        const Vector3f listenerVelocity = (listener - listenerLast) * invDeltaTime;
        listenerLast = listener;
        const FMOD_VECTOR ear = {listener.x, listener.y, listener.z};
        const FMOD_VECTOR earVelocity = {listenerVelocity.x, listenerVelocity.y, listenerVelocity.z};
        const FMOD_VECTOR forward = {0, 0, 1}, up = {0, 1, 0};
        kit.set3DListenerAttributes(0, &ear, &earVelocity, &forward, &up);
        for (size_t i = 0; i < count; ++i)
        {
            FMOD::Channel& channel = *g_Scene.channels[i];
            const Vector3f velocity = (positions[i] - previous[i]) * invDeltaTime;
            previous[i] = positions[i];
            const Vector3f relative = positions[i] - listener;
            const Vector3f relativeVelocity = velocity - listenerVelocity;
            const float distance = Magnitude(relative);
            const float attenuation = std::clamp(minDistance / std::max(distance, 0.000001f), 0.0f, 1.0f);
            const float along = distance > 0.0f ? Dot(relative, relativeVelocity) / distance : 0.0f;
            const float doppler = std::max((340.0f - dopplerFactor * dopplerLevel * along) / 340.0f, 0.000001f);
            channel.setVolume(attenuation);
            const FMOD_VECTOR position = {positions[i].x, positions[i].y, positions[i].z};
            const FMOD_VECTOR kitVelocity = {velocity.x, velocity.y, velocity.z};
            channel.set3DAttributes(&position, &kitVelocity);
            channel.set3DPanLevel(1.0f);
            channel.set3DSpread(0.0f);
            channel.setPan(0.0f);
            channel.set3DMinMaxDistance(minDistance, maxDistance);
            FMOD_REVERB_CHANNELPROPERTIES reverb = {};
            channel.getReverbProperties(&reverb);
            reverb.room = 0;
            channel.setReverbProperties(&reverb);
            channel.setFrequency(doppler * baseFrequency);
            channel.setVolume(attenuation);
            channel.setMute(false);
            channel.setPriority(128);
            bool isVirtual = false;
            channel.isVirtual(&isVirtual);
            benchmark::DoNotOptimize(isVirtual);
        }
        kit.update();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
} // namespace

BENCHMARK(BM_AudioSourceUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioSourceUpdatePlainLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&StartAudioSources, &StopAudioSources}); }

// Measured on the shared 15-core host, pinned to one core, medians of 3 to 5 at load average 12 to
// 18: BM_AudioSourceUpdate 325 to 341 us per frame for the 1,000 sources (up to 537 when the load
// rose), BM_AudioSourceUpdatePlainLoop 114 to 125 us, a ratio of about 2.8 (goal: within 1.5,
// missed); 3.5 to 4.0 at load 31 before the sound calls' thread check, the kit-result report and
// the main-thread test itself took their success path inline. The kit's own work (pitch through
// the groups, the update's hand-over, about 110 us) is the same on both sides. What is left is the
// engine's walk over each source's objects, spread thin: the parameter cache with its curves and
// rolloff (about 10%), the transform's world position, found and computed for the source and
// again for the listener, and its world matrix (about 15%), the channel wrappers' buffering (about
// 12%), the main-thread check kept on every channel call as the sound layer requires (now a
// compare), and the manager's pass (about 10%). Each touches another object per source; a pass
// over per-source records kept by the manager would be the next step.
