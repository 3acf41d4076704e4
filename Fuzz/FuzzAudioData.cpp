// Audio data through the audio kit's sound creation and a full decode, and the audio objects of
// data files through their transfer. The first byte picks what the rest is: bits 0-2 the
// suggested type (unknown, sample bank, WAV, Ogg Vorbis, MPEG, raw), the audio manager's settings
// (6), or an audio object (7: bit 3 an audio clip or an audio source); bits 3-4 the mode of a
// sound (sample, compressed sample, stream).
#include "Fuzz/FuzzCheck.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

constexpr FMOD_SOUND_TYPE kTypes[6] = {FMOD_SOUND_TYPE_UNKNOWN,   FMOD_SOUND_TYPE_SAMPLEBANK, FMOD_SOUND_TYPE_WAV,
                                       FMOD_SOUND_TYPE_OGGVORBIS, FMOD_SOUND_TYPE_MPEG,       FMOD_SOUND_TYPE_RAW};
constexpr FMOD_MODE kModes[4] = {FMOD_CREATESAMPLE, FMOD_CREATECOMPRESSEDSAMPLE, FMOD_CREATESTREAM,
                                 FMOD_CREATESAMPLE | FMOD_ACCURATETIME};
constexpr unsigned int kBlock = 1024;
// A sound plays through at most this many blocks: enough to decode every seed to its end.
constexpr int kMaxBlocks = 64;

FMOD::System* g_System = nullptr;
std::vector<float> g_Block(kBlock * 2);

// Plays a sound hard left until it ends (or the block limit), decoding it as the mixer does.
void PlayThrough(FMOD::Sound* sound)
{
    FMOD::Channel* channel = nullptr;
    if (g_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) != FMOD_OK)
        return;
    g_System->update();
    for (int block = 0; block < kMaxBlocks; ++block)
    {
        g_System->GetMixer().MixBlock(g_Block.data());
        if (block % 8 == 7)
        {
            g_System->update();
            bool playing = false;
            channel->isPlaying(&playing);
            if (!playing)
                break;
        }
    }
    channel->stop();
    g_System->update();
}

void FuzzSound(const uint8_t* data, size_t size, FMOD_SOUND_TYPE type, FMOD_MODE mode)
{
    FMOD_CREATESOUNDEXINFO ex = {};
    ex.cbsize = sizeof(ex);
    ex.length = static_cast<unsigned int>(size);
    ex.suggestedsoundtype = type;
    ex.numchannels = 2;
    ex.defaultfrequency = 44100;
    ex.format = FMOD_SOUND_FORMAT_PCM16;
    FMOD::Sound* sound = nullptr;
    FMOD_MODE openMode = FMOD_OPENMEMORY | mode | (type == FMOD_SOUND_TYPE_RAW ? FMOD_OPENRAW : 0);
    FMOD_RESULT r = g_System->createSound(reinterpret_cast<const char*>(data), openMode, &ex, &sound);
    if (r != FMOD_OK)
    {
        FUZZ_CHECK(sound == nullptr);
        FUZZ_CHECK(r > 0 && r < kFMODResultCount);
        return;
    }
    int subsounds = 0;
    FUZZ_CHECK(sound->getNumSubSounds(&subsounds) == FMOD_OK);
    if (subsounds == 0)
        PlayThrough(sound);
    for (int i = 0; i < subsounds; ++i)
    {
        FMOD::Sound* sub = nullptr;
        FUZZ_CHECK(sound->getSubSound(i, &sub) == FMOD_OK);
        unsigned int start = 0, end = 0, length = 0;
        sub->getLength(&length, FMOD_TIMEUNIT_PCM);
        sub->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM);
        FUZZ_CHECK(length == 0 || (start <= end && end < length));
        PlayThrough(sub);
    }
    FUZZ_CHECK(sound->release() == FMOD_OK);
}

// The settings as a loaded file gives them: every value within its range afterwards.
void FuzzManagerSettings(const uint8_t* data, size_t size)
{
    auto* manager =
        static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassType(), AudioManager::GetClassType(),
                                                   kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    InMemoryTransfer::Bytes bytes(data, data + size);
    bool failed = false;
    InMemoryTransfer::ReadStreamOf(
        bytes, [&](auto& transfer) { TransferObjectRoot(*manager, transfer); }, 0, &failed);
    manager->SetDisableAudio(true);
    manager->OnCreatedOrLoaded(0);
    FUZZ_CHECK(manager->GetVolume() >= 0.0f && manager->GetVolume() <= 1.0f);
    FUZZ_CHECK(manager->GetRolloffScale() >= 0.0f && manager->GetRolloffScale() <= 10.0f);
    FUZZ_CHECK(manager->GetSpeakerMode() >= 1 && manager->GetSpeakerMode() <= 7);
    FUZZ_CHECK(manager->GetSampleRate() >= 0 && manager->GetSampleRate() <= 96000);
    FUZZ_CHECK(manager->GetDSPBufferSize() >= 0 && manager->GetDSPBufferSize() <= 8192);
    FUZZ_CHECK(manager->GetVirtualVoiceCount() >= 1 && manager->GetVirtualVoiceCount() <= 4095);
    FUZZ_CHECK(manager->GetRealVoiceCount() >= 1 && manager->GetRealVoiceCount() <= 255);
    FUZZ_CHECK(manager->GetFMODSystem() == nullptr);
    manager->CleanupOnMainThread();
    DestroySingleObject(manager);
}
template <typename T> T* ReadObject(const uint8_t* data, size_t size)
{
    auto* object = static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    InMemoryTransfer::Bytes bytes(data, data + size);
    bool failed = false;
    InMemoryTransfer::ReadStreamOf(
        bytes, [&](auto& transfer) { TransferObjectRoot(*object, transfer); }, 0, &failed);
    object->CheckConsistency();
    return object;
}

// A clip as a loaded file gives it, with no audio running: its kit mode and length.
void FuzzClip(const uint8_t* data, size_t size)
{
    AudioClip* clip = ReadObject<AudioClip>(data, size);
    const FMOD_MODE mode = clip->CalculateFMODMode();
    FUZZ_CHECK((mode & (FMOD_CREATESTREAM | FMOD_CREATESAMPLE | FMOD_CREATECOMPRESSEDSAMPLE)) != 0);
    clip->NeedsInstancePerChannel();
    clip->GetLengthSeconds();
    FUZZ_CHECK(clip->GetLoadState() == 0);
    clip->CleanupOnMainThread();
    DestroySingleObject(clip);
}

// A source as a loaded file gives it: every setting within its range and a number afterwards.
void FuzzSource(const uint8_t* data, size_t size)
{
    AudioSource* source = ReadObject<AudioSource>(data, size);
    FUZZ_CHECK(source->GetVolume() >= 0.0f && source->GetVolume() <= 1.0f);
    FUZZ_CHECK(source->GetPitch() >= -3.0f && source->GetPitch() <= 3.0f);
    FUZZ_CHECK(source->GetPriority() >= 0 && source->GetPriority() <= 256);
    FUZZ_CHECK(source->GetDopplerLevel() >= 0.0f && source->GetDopplerLevel() <= 5.0f);
    FUZZ_CHECK(source->GetMinDistance() >= 0.0f && source->GetMaxDistance() >= source->GetMinDistance());
    for (const AnimationCurve* curve : {&source->GetRolloffCurve(), &source->GetPanLevelCurve(),
                                        &source->GetSpreadCurve(), &source->GetReverbZoneMixCurve()})
    {
        FUZZ_CHECK(curve->GetKeyCount() >= 1);
        const float value = EvaluateDistanceCurve(*curve, 0.5f * source->GetMaxDistance(), source->GetMaxDistance());
        (void)value;
    }
    source->CleanupOnMainThread();
    DestroySingleObject(source);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            REGISTER_CLASS(AudioManager);
            REGISTER_CLASS(SampleClip);
            REGISTER_CLASS(AudioClip);
            REGISTER_CLASS(AudioBehaviour);
            REGISTER_CLASS(AudioSource);
        });
    FMOD::HostSettings host;
    // The clock stands still: the mixer thread stays idle and the target mixes on its own thread.
    host.clock = [] { return 0.0; };
    FMOD::SetHostSettings(host);
    FMOD::System_Create(&g_System);
    g_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
    g_System->setDSPBufferSize(kBlock, 2);
    g_System->init(4, 0, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    const unsigned int kind = selector & 7u;
    if (kind == 6)
        FuzzManagerSettings(data + 1, size - 1);
    else if (kind == 7)
        (selector & 8u) ? FuzzSource(data + 1, size - 1) : FuzzClip(data + 1, size - 1);
    else if (size > 1)
        FuzzSound(data + 1, size - 1, kTypes[kind], kModes[(selector >> 3) & 3u]);
    return 0;
}
