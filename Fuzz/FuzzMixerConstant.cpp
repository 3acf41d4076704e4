// Mixer constants through the mixer runtime: a blob the reader takes is built into the audio
// kit, mixed with a sound playing in each group, updated through snapshot transitions, mutes,
// exposed values and bypasses, and destroyed. The blob's first byte picks the start snapshot
// and whether suspension is enabled.
#include "Fuzz/FuzzCheck.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

// Frames per mix, used for both the DSP buffer size and g_Block, so the two stay in step. g_Block
// holds 256 * 8 = 2048 floats, room for eight channels.
constexpr unsigned int kBlock = 256;
// Groups beyond this many get no sound of their own.
constexpr uint32_t kMaxPlayed = 8;

FMOD::System* g_System = nullptr;
FMOD::Sound* g_Sound = nullptr;
std::vector<float> g_Block(kBlock * 8);

// Updates the system once, then mixes the blocks on the calling thread. Each block overwrites
// g_Block, whose contents are not read here.
void Mix(int blocks)
{
    g_System->update();
    for (int i = 0; i < blocks; ++i)
        g_System->GetMixer().MixBlock(g_Block.data());
}

void Exercise(const AudioMixerConstant& constant, int startSnapshot, uint32_t flags)
{
    BaseAllocator& allocator = *GetMemoryManager().GetAllocatorForLabel(kMemAudio);
    AudioMixerRuntime::Instance* instance =
        AudioMixerRuntime::Create(constant, g_System, allocator, startSnapshot, flags);
    // With no instance there is nothing to connect or destroy, so a refused creation ends the run
    // quietly.
    if (!instance)
        return;
    FMOD::ChannelGroup* master = nullptr;
    g_System->getMasterChannelGroup(&master);
    AudioMixerRuntime::ConnectToOutput(instance, master);
    // Kept so that every channel started here can be stopped before the instance, and the groups
    // they play into, are destroyed.
    std::vector<FMOD::Channel*> channels;
    for (uint32_t g = 0; g < constant.GroupCount() && g < kMaxPlayed; ++g)
    {
        FMOD::ChannelGroup* group =
            AudioMixerRuntime::GetGroupChannelGroup(constant, instance, constant.GetGroupGUID(g));
        FUZZ_CHECK(group != nullptr);
        FMOD::Channel* channel = nullptr;
        if (g_System->playSound(FMOD_CHANNEL_FREE, g_Sound, false, &channel) == FMOD_OK)
        {
            channel->setChannelGroup(group);
            channels.push_back(channel);
        }
    }
    AudioMixerRuntime::Update(constant, instance, g_System, 0.0f, 0.0f);
    Mix(2);
    for (uint32_t s = 0; s < constant.SnapshotCount() && s < 4; ++s)
    {
        // The three steps of 0.02 below add up to 0.06, just past this 0.05, so each transition
        // can finish before the next snapshot starts.
        AudioMixerRuntime::TransitionToSnapshot(constant, instance, s, 0.05f);
        // The value depends on the snapshot alone: 0, -7.5, -15 and -22.5 for snapshots 0 to 3.
        for (uint32_t k = 0; k < constant.ExposedCount() && k < 4; ++k)
            AudioMixerRuntime::SetExposedParameter(constant, instance, k, float(s) * -7.5f);
        for (int step = 0; step < 3; ++step)
        {
            AudioMixerRuntime::Update(constant, instance, g_System, 0.02f, 1e-8f);
            Mix(1);
        }
    }
    // One target per parameter, each half of the last snapshot's value. Two steps of 0.02 then
    // outlast the blend's 0.03.
    std::vector<float> targets(constant.ParameterCount());
    for (uint32_t p = 0; p < constant.ParameterCount(); ++p)
        targets[p] = constant.GetSnapshotValue(constant.SnapshotCount() - 1, p) * 0.5f;
    AudioMixerRuntime::BlendToValues(constant, instance, targets.data(), 0.03f);
    for (int step = 0; step < 2; ++step)
    {
        AudioMixerRuntime::Update(constant, instance, g_System, 0.02f, 1e-8f);
        Mix(1);
    }
    // Odd groups are muted and even ones explicitly unmuted, over the same groups that were given
    // a sound.
    for (uint32_t g = 0; g < constant.GroupCount() && g < kMaxPlayed; ++g)
        AudioMixerRuntime::SetGroupMuted(constant, instance, g, g % 2 == 1);
    AudioMixerRuntime::ApplyBypass(constant, instance);
    for (FMOD::Channel* channel : channels)
        channel->stop();
    AudioMixerRuntime::Update(constant, instance, g_System, 0.1f, 10000.0f);
    Mix(1);
    AudioMixerRuntime::SetSuspended(instance, false);
    Mix(1);
    // Takes the allocator that Create was given. The system and the sound stay alive for the next
    // input.
    AudioMixerRuntime::Destroy(instance, constant, g_System, allocator);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    FMOD::HostSettings host;
    // The clock stands still: the mixer thread stays idle and the target mixes on its own thread.
    host.clock = [] { return 0.0; };
    FMOD::SetHostSettings(host);
    FMOD::System_Create(&g_System);
    g_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
    // Buffer size and output type have to be set before init.
    g_System->setDSPBufferSize(kBlock, 2);
    g_System->init(int(kMaxPlayed), 0, nullptr);
    // 2048 floats are 1024 stereo frames, or four blocks; looping keeps the sound going through
    // the longer run in Exercise.
    static std::vector<float> s_Frames(size_t(kBlock) * 2 * 4, 0.5f);
    FMOD_CREATESOUNDEXINFO ex = {};
    ex.cbsize = sizeof(ex);
    // Length is in bytes. Raw data has no header, so channel count, rate and format must be given
    // here too.
    ex.length = static_cast<unsigned int>(s_Frames.size() * sizeof(float));
    ex.numchannels = 2;
    ex.defaultfrequency = 48000;
    ex.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    g_System->createSound(reinterpret_cast<const char*>(s_Frames.data()),
                          FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_SOFTWARE | FMOD_LOOP_NORMAL, &ex, &g_Sound);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The blob is read where it lies: offsets are relative, so any alignment does.
    AudioMixerConstant constant;
    // A single-byte input reaches the reader as an empty blob. A refused blob must leave the
    // constant invalid.
    if (!constant.Read(data + 1, size - 1))
    {
        FUZZ_CHECK(!constant.IsValid());
        return 0;
    }
    // The upper seven bits give a start snapshot from -8 to 119, so negative and too large indices
    // occur as well; bit 0 is the flag. For example, 19 gives snapshot 9 - 8 = 1 with the flag
    // set.
    Exercise(constant, int(data[0] >> 1) - 8, data[0] & 1u);
    return 0;
}
