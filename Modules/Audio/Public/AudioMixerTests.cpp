/*
 * Runs a real AudioManager on the FMOD layer with a hand-moved clock and checks what comes out,
 * down to single samples. The fixture installs the clock and the manager, StartKit opens the kit
 * and attaches a recorder as an output, and Mix moves the clock and returns what the recorder
 * gathered meanwhile. Mixers are built from small group trees, listed with the manager and owned
 * by the fixture, so they still exist when TearDown closes the kit. Tests that need the kit call
 * StartKit first, then prepare a mixer or zone and compare states, logged messages or recorded
 * samples with expected values.
 */
#include "Modules/Audio/Public/AudioMixer.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/mixer/AudioMixerTestConstant.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODReverb.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// A mixer whose description is written to bytes and read back, so the runtime is built from the
// serialized form. Bytes that do not read as valid give a null constant, and EnsureMixerRuntime
// then fails.
class TestMixer : public AudioMixer
{
  public:
    TestMixer(const AudioMixerTestConstant& description, const char* name) : m_Name(name)
    {
        m_Blob = description.Write();
        m_Read.Read(m_Blob.data(), m_Blob.size());
        // Off by default so that a quiet mixer does not fall asleep in tests about routing or
        // sinks; the suspension test turns it on for one mixer.
        m_EnableSuspend = false;
    }
    const AudioMixerConstant* GetMixerConstant() override { return m_Read.IsValid() ? &m_Read : nullptr; }
    int GetStartSnapshotIndex() const override { return 0; }
    void OnRuntimeCreated() override { ++m_Created; }
    const char* GetMixerName() const override { return m_Name.c_str(); }

    // Counts the runtimes made for this mixer, which shows whether a reload built a second one.
    int m_Created = 0;

  private:
    std::string m_Name;
    std::vector<uint8_t> m_Blob;
    AudioMixerConstant m_Read;
};

// Master (GUID word 1) with A (2) and its child A1 (3), and B (4).
AudioMixerTestConstant Tree()
{
    // Parents are given by index in order of adding, with -1 for the root, while the GUID word is
    // that index plus one. A1 has index 2, parent index 1 and GUID word 3.
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    mixer.AddGroup(0, "A", 2);
    mixer.AddGroup(1, "A1", 3);
    mixer.AddGroup(0, "B", 4);
    return mixer;
}

AudioMixerGUID Guid(uint32_t word)
{
    AudioMixerGUID guid;
    guid.words[0] = word;
    return guid;
}

// The output callback here is a plain function that does not use its state argument, so it reaches
// the running fixture's vector through this pointer. StartKit must set it before the first mix.
std::vector<float>* g_Recording = nullptr;

FMOD_RESULT Record(FMOD_OUTPUT_STATE*, const float* buffer, unsigned int frames, int channels)
{
    g_Recording->insert(g_Recording->end(), buffer, buffer + size_t(frames) * size_t(channels));
    return FMOD_OK;
}

class AudioMixerHooksTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        FMOD::HostSettings host;
        // The clock reads the fixture's own m_Seconds, so time stands still until Mix advances it.
        // Because the lambda holds this, TearDown puts default settings back before the fixture
        // goes away.
        host.clock = [this] { return m_Seconds; };
        FMOD::SetHostSettings(host);
        m_Manager =
            static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassType(), AudioManager::GetClassType(),
                                                       kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerPtrInContext(kAudioManager, m_Manager);
    }
    void TearDown() override
    {
        // Closing the kit releases the listed mixers' runtimes.
        m_Manager->CleanupOnMainThread();
        for (TestMixer* mixer : m_Mixers)
            m_Manager->RemoveMixer(mixer);
        SetManagerPtrInContext(kAudioManager, nullptr);
        DestroySingleObject(m_Manager);
        FMOD::SetHostSettings(FMOD::HostSettings());
        g_Recording = nullptr;
    }

    // Kept apart from SetUp so that a test of plain arithmetic can run without opening the kit.
    void StartKit()
    {
        m_Manager->OnCreatedOrLoaded(0);
        ASSERT_NE(System(), nullptr);
        // Static so that the description outlives this call, whatever use the kit makes of its
        // address later.
        static FMOD_OUTPUT_DESCRIPTION s_Recorder = {
            "MixerTestRecorder", 0x10000, nullptr, nullptr, nullptr, nullptr, Record};
        g_Recording = &m_Recorded;
        unsigned int handle = 0;
        ASSERT_EQ(System()->registerOutput(&s_Recorder, &handle), FMOD_OK);
        FMOD::OutputRecorder* recorder = nullptr;
        ASSERT_EQ(System()->createOutputRecorder(handle, nullptr, &recorder), FMOD_OK);
    }

    FMOD::System* System() { return m_Manager->GetFMODSystem(); }

    TestMixer& Add(const AudioMixerTestConstant& description, const char* name = "Mixer")
    {
        // Held by unique_ptr, so the reference returned here stays valid when further mixers are
        // added and the vector grows.
        m_Owned.push_back(std::make_unique<TestMixer>(description, name));
        m_Mixers.push_back(m_Owned.back().get());
        m_Manager->AddMixer(m_Mixers.back());
        return *m_Owned.back();
    }

    FMOD::Channel* Play(FMOD::ChannelGroup* group, const std::vector<float>& frames, int channels)
    {
        FMOD_CREATESOUNDEXINFO ex = {};
        ex.cbsize = sizeof(ex);
        // The length is in bytes. The tests' 48000 * 2 floats played as stereo make 384000 bytes,
        // one second at 48000 Hz. FMOD_OPENMEMORY has FMOD duplicate the data, so callers may pass
        // a temporary vector.
        ex.length = static_cast<unsigned int>(frames.size() * sizeof(float));
        ex.numchannels = channels;
        ex.defaultfrequency = 48000;
        ex.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(System()->createSound(reinterpret_cast<const char*>(frames.data()),
                                        FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_SOFTWARE, &ex, &sound),
                  FMOD_OK);
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(System()->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
        // The clock does not move between playSound and this call, so no time passes with the
        // channel still in its first group.
        EXPECT_EQ(channel->setChannelGroup(group), FMOD_OK);
        return channel;
    }

    // Mixes some seconds and answers what they gave.
    std::vector<float> Mix(double seconds)
    {
        System()->update();
        // Marked after an update with the clock at rest, so that what earlier steps left pending
        // is not counted. The samples returned are interleaved, several per frame when the output
        // has more than one channel.
        const size_t from = m_Recorded.size();
        m_Seconds += seconds;
        System()->update();
        m_Seconds += 0.0;
        System()->update();
        return std::vector<float>(m_Recorded.begin() + std::ptrdiff_t(from), m_Recorded.end());
    }

    static std::vector<std::string> Messages(const LogCapture& log)
    {
        std::vector<std::string> messages;
        for (const CapturedLogEntry& entry : log.GetEntries())
            messages.push_back(entry.message);
        return messages;
    }

    AudioManager* m_Manager = nullptr;
    double m_Seconds = 0;
    std::vector<float> m_Recorded;
    std::vector<std::unique_ptr<TestMixer>> m_Owned;
    std::vector<TestMixer*> m_Mixers;
};
} // namespace

// With a solo anywhere, every group outside the soloed subtrees is muted (mutes then count for
// nothing); without, a muted group mutes its descendants.
TEST_F(AudioMixerHooksTest, MutesAndSolosThroughAncestors)
{
    StartKit();
    struct Case
    {
        // Both lists hold group indices, the same numbering that expect uses.
        std::vector<uint32_t> muted, soloed;
        std::vector<bool> expect; // Master, A, A1, B
    };
    // Reading the sixth case: A1 is muted and A soloed. Master has no solo on its way to the root
    // and is muted; A is soloed; A1 inherits that solo, so its own mute does not count; B is muted
    // like Master.
    const Case cases[] = {
        {{}, {}, {false, false, false, false}},    {{1}, {}, {false, true, true, false}},
        {{0}, {}, {true, true, true, true}},       {{2}, {}, {false, false, true, false}},
        {{}, {2}, {true, true, false, true}},      {{2}, {1}, {true, false, false, true}},
        {{}, {1, 3}, {true, false, false, false}},
    };
    for (const Case& c : cases)
    {
        AudioMixerTestConstant description = Tree();
        for (uint32_t g : c.muted)
            description.groups[g].mute = true;
        for (uint32_t g : c.soloed)
            description.groups[g].solo = true;
        TestMixer& mixer = Add(description);
        ASSERT_TRUE(m_Manager->EnsureMixerRuntime(mixer));
        EXPECT_EQ(mixer.m_Created, 1);
        for (uint32_t g = 0; g < 4; ++g)
        {
            EXPECT_EQ(AudioMixerRuntime::IsGroupMuted(mixer.m_Runtime, g), c.expect[g]) << "group " << g;
            // Asking for a muted group yields a channel group named MuteGroup, so the name tells
            // where a sound sent to that group would end up.
            FMOD::ChannelGroup* group = m_Manager->GetMixerGroupChannelGroup(mixer, Guid(g + 1));
            char name[32] = {};
            group->getName(name, sizeof(name));
            EXPECT_EQ(std::string(name) == "MuteGroup", c.expect[g]) << "group " << g;
        }
        m_Manager->ReleaseMixer(mixer);
        EXPECT_EQ(mixer.m_Runtime, nullptr);
    }
}

// A mixer outputs into the group of another mixer it names, whose gain then applies to it; a
// group that cannot be found sends it to the master group, with an error at each routing.
TEST_F(AudioMixerHooksTest, RoutesMixersIntoTheirOutputGroups)
{
    StartKit();
    AudioMixerTestConstant outer = Tree();
    // Group 3 is B, the group with GUID word 4 that Inner will feed. -6.0206 dB is an amplitude of
    // one half, so the 0.25 signal should be heard as 0.125.
    outer.snapshots[0].values[outer.groups[3].volumeParameter] = -6.0206f;
    TestMixer& a = Add(outer, "Outer");
    TestMixer& b = Add(Tree(), "Inner");
    b.m_OutputGroup = {&a, Guid(4)};
    ASSERT_TRUE(m_Manager->EnsureMixerRuntime(b));
    EXPECT_NE(a.m_Runtime, nullptr) << "the output's mixer is prepared first";
    FMOD::ChannelGroup* parent = nullptr;
    AudioMixerRuntime::GetMasterGroup(b.m_Runtime)->getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetMixerGroupChannelGroup(a, Guid(4)));
    Play(m_Manager->GetMixerGroupChannelGroup(b, Guid(3)), std::vector<float>(48000 * 2, 0.25f), 2);
    m_Manager->UpdateMixer(a, 0.0f);
    m_Manager->UpdateMixer(b, 0.0f);
    // The first tenth of a second is thrown away and the second one compared. With the 0.2 seconds
    // mixed further down, 0.4 are used in all, well within the one second the sound lasts.
    Mix(0.1);
    const std::vector<float> heard = Mix(0.1);
    ASSERT_FALSE(heard.empty());
    for (float sample : heard)
        ASSERT_NEAR(sample, 0.125f, 1e-6f);

    // No group in Outer has this GUID word, while the output mixer itself stays valid, so it is
    // the group lookup that fails.
    b.m_OutputGroup.guid = Guid(99);
    LogCapture log;
    m_Manager->RouteMixerOutput(b);
    // Inner still names Outer as its output mixer, so this routes it a second time and logs the
    // same error again; hence two messages are expected.
    m_Manager->RerouteIntoMixer(&a);
    AudioMixerRuntime::GetMasterGroup(b.m_Runtime)->getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetChannelGroup_FMODMaster());
    const std::string error = "Invalid AudioMixerGroup output for mixer: Inner, routing directly to device output.";
    EXPECT_EQ(Messages(log), std::vector<std::string>({error, error}));
    const std::vector<float> direct = Mix(0.2);
    // The first half of the stretch is left unchecked, as it follows directly on the change of
    // routing.
    for (size_t i = direct.size() / 2; i < direct.size(); ++i)
        ASSERT_NEAR(direct[i], 0.25f, 1e-6f);
}

// Without a runtime the hooks that need one log "Mixer is not initialized"; with audio
// disabled every hook does nothing.
TEST_F(AudioMixerHooksTest, HooksWithoutARuntime)
{
    StartKit();
    AudioMixerTestConstant broken = Tree();
    TestMixer& mixer = Add(broken);
    mixer.m_Constant = nullptr;
    struct NoConstant : TestMixer
    {
        using TestMixer::TestMixer;
        const AudioMixerConstant* GetMixerConstant() override { return nullptr; }
    };
    // Built directly and not through Add, so the manager's list does not hold it and TearDown has
    // nothing to do for it.
    NoConstant none(broken, "None");
    LogCapture log;
    EXPECT_FALSE(m_Manager->EnsureMixerRuntime(none));
    EXPECT_EQ(log.GetCount(), 0u);
    m_Manager->UpdateMixer(none, 0.0f);
    m_Manager->WakeMixerChain(none);
    EXPECT_EQ(m_Manager->GetMixerGroupChannelGroup(none, Guid(1)), nullptr);
    // One message from each of the three hooks above. EnsureMixerRuntime added none, and the
    // vector comparison would also fail on an extra message.
    EXPECT_EQ(Messages(log), std::vector<std::string>(3, "Mixer is not initialized"));

    m_Manager->SetDisableAudio(true);
    LogCapture quiet;
    // This mixer does have a valid description, so disabled audio is the sole reason it gets no
    // runtime.
    EXPECT_FALSE(m_Manager->EnsureMixerRuntime(mixer));
    m_Manager->UpdateMixer(mixer, 0.0f);
    m_Manager->InitializeMixerRouting(mixer);
    EXPECT_EQ(m_Manager->GetMixerGroupChannelGroup(mixer, Guid(1)), nullptr);
    EXPECT_EQ(mixer.m_Runtime, nullptr);
    EXPECT_EQ(quiet.GetCount(), 0u);
    m_Manager->SetDisableAudio(false);
}

// The suspend threshold goes to the runtime as a power by the fast power: -80 dB about 1e-8.
TEST_F(AudioMixerHooksTest, TheFastPowerOfTheThreshold)
{
    struct Case
    {
        float decibels;
        float power;
        float tolerance;
    };
    // Zero tolerance holds where the result is exact: 0 dB gives f = 0 and so 1, and the last two
    // stop at the exponent floor. For -80 dB the polynomial gives about 0.9975e-8, inside the
    // allowed 0.003e-8.
    for (const Case& c : {Case{0.0f, 1.0f, 0.0f}, Case{-80.0f, 1e-8f, 0.003e-8f}, Case{-10.0f, 0.1f, 0.0005f},
                          Case{-30.0f, 0.001f, 0.000005f}, Case{-5000.0f, std::ldexp(1.0f, -127), 0.0f},
                          Case{-INFINITY, std::ldexp(1.0f, -127), 0.0f}})
        EXPECT_NEAR(AudioMixerFastPower(c.decibels), c.power, c.tolerance) << c.decibels;
}

// A suspending mixer sleeps a second after its groups fall below the threshold and wakes when
// its chain is woken; one that does not suspend plays on.
TEST_F(AudioMixerHooksTest, SuspendsBelowTheThresholdAndWakes)
{
    StartKit();
    TestMixer& sleeper = Add(Tree(), "Sleeper");
    // Must be set before the runtime is made, since EnsureMixerRuntime passes it on as a creation
    // flag. The assertion after creation shows that such a runtime starts out suspended.
    sleeper.m_EnableSuspend = true;
    sleeper.m_SuspendThreshold = -10.0f;
    TestMixer& awake = Add(Tree(), "Awake");
    sleeper.m_OutputGroup = {&awake, Guid(2)};
    ASSERT_TRUE(m_Manager->EnsureMixerRuntime(sleeper));
    EXPECT_TRUE(AudioMixerRuntime::IsSuspended(sleeper.m_Runtime));
    m_Manager->WakeMixerChain(sleeper);
    EXPECT_FALSE(AudioMixerRuntime::IsSuspended(sleeper.m_Runtime));
    // The countdown of one second of frames runs down by whole blocks.
    const int rate = m_Manager->GetOutputSampleRate();
    const int block = m_Manager->GetDSPBufferLength();
    ASSERT_GT(rate, 0);
    ASSERT_GT(block, 0);
    int frames = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        m_Manager->UpdateMixer(sleeper, 0.05f);
        m_Manager->UpdateMixer(awake, 0.05f);
        // At step n, n times 0.05 seconds have been mixed, since Mix runs after the check. At
        // 48000 Hz with blocks of 1024, step 20 has 46 whole blocks or 47104 frames, still awake;
        // step 21 has 49 blocks or 50176 frames, asleep. The 1e-6 keeps rounding from losing a
        // frame.
        const int mixedBlocks = int(std::floor(frame * 0.05 * rate + 1e-6)) / block;
        EXPECT_EQ(AudioMixerRuntime::IsSuspended(sleeper.m_Runtime), mixedBlocks * block >= rate) << "frame " << frame;
        frames += int(Mix(0.05).size());
        EXPECT_FALSE(AudioMixerRuntime::IsSuspended(awake.m_Runtime));
    }
    EXPECT_GT(frames, 0);
    // Output groups that lead back wake each mixer once and end.
    awake.m_OutputGroup = {&sleeper, Guid(3)};
    // No routing call is made while the two mixers name each other; just the chain walk meets the
    // loop, and the next line of setup undoes it.
    m_Manager->WakeMixerChain(sleeper);
    EXPECT_FALSE(AudioMixerRuntime::IsSuspended(sleeper.m_Runtime));
    awake.m_OutputGroup = {};
}

// Sinks whose owner is gone leave the array, the last record taking their place, none skipped;
// the others copy their group's signal into their buffer and pass it on unless muted.
TEST_F(AudioMixerHooksTest, KeepsTheSinksCompactAndFillsThem)
{
    StartKit();
    TestMixer& mixer = Add(Tree());
    auto alive = std::make_shared<int>(0);
    // Filled with -1, a value the test signal does not contain, so an unwritten sample cannot pass
    // for a recorded 0.25.
    std::vector<std::vector<float>> buffers(5, std::vector<float>(4096, -1.0f));
    const bool live[5] = {false, false, true, false, true};
    for (int i = 0; i < 5; ++i)
    {
        auto sink = std::make_unique<AudioMixerSink>();
        sink->targetGroup = Guid(2);
        if (live[i])
            sink->owner = alive;
        else
            sink->owner = std::make_shared<int>(i);
        sink->buffer = buffers[size_t(i)].data();
        sink->capacity = 4096;
        mixer.m_Sinks.push_back(std::move(sink));
    }
    ASSERT_TRUE(m_Manager->EnsureMixerRuntime(mixer));
    ASSERT_EQ(mixer.m_Sinks.size(), 2u);
    // Compaction changed the order: slot 0 now holds record 4, moved in from the end, and slot 1
    // holds record 2.
    EXPECT_EQ(mixer.m_Sinks[0]->buffer, buffers[4].data());
    EXPECT_EQ(mixer.m_Sinks[1]->buffer, buffers[2].data());
    for (const auto& sink : mixer.m_Sinks)
    {
        ASSERT_NE(sink->dsp, nullptr);
        char name[32] = {};
        sink->dsp->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        EXPECT_STREQ(name, "Mixer");
    }
    // The later sink sits above the earlier one: muting it silences the group after both.
    mixer.m_Sinks[1]->mute = true;
    Play(m_Manager->GetMixerGroupChannelGroup(mixer, Guid(2)), std::vector<float>(48000 * 2, 0.25f), 2);
    m_Manager->UpdateMixer(mixer, 0.0f);
    const std::vector<float> heard = Mix(0.2);
    for (float sample : heard)
        ASSERT_EQ(sample, 0.0f) << "the muted sink silences the group";
    for (const auto& sink : mixer.m_Sinks)
    {
        // Both sinks filled up, the muted one too, since mute affects what a sink passes on and
        // not what it records.
        ASSERT_EQ(sink->fill.load(), 4096u) << "filled to its capacity";
        for (float sample : buffers[sink->buffer == buffers[4].data() ? 4 : 2])
            ASSERT_EQ(sample, 0.25f);
    }
    m_Manager->ReleaseMixer(mixer);
    EXPECT_TRUE(mixer.m_Sinks.empty());
}

// A reverb zone's reverb is heard by distance and rerouted into the master group: the preset
// table's rooms and the user preset from the zone's own values; releasing it ends the tail.
TEST_F(AudioMixerHooksTest, ReverbZonesAddTheirTailByDistance)
{
    StartKit();
    struct Case
    {
        float listenerX;
        int preset;
        float customWet;
        bool tail;
    };
    // Listeners at 0, 12 and 20 stand inside the minimum distance, between the two distances, and
    // beyond the maximum. Presets -1 and 27 both select the zone's own values, and a wet level of
    // -80 must then remove the tail.
    const Case cases[] = {
        {0.0f, 8, 0.0f, true},  {12.0f, 8, 0.0f, true}, {20.0f, 8, 0.0f, false},
        {0.0f, 0, 0.0f, false}, {0.0f, -1, 0.0f, true}, {0.0f, 27, -80.0f, false},
    };
    for (const Case& c : cases)
    {
        AudioReverbZone zone;
        zone.position = Vector3f(0, 0, 0);
        zone.minDistance = 10.0f;
        zone.maxDistance = 15.0f;
        zone.reverbPreset = c.preset;
        const FMOD_REVERB_PROPERTIES& room = kFMODReverbPresets[1];
        const float values[13] = {room.decayTime,    room.earlyDelay, room.lateDelay,    room.hfReference,
                                  room.hfDecayRatio, room.diffusion,  room.density,      room.lowShelfFrequency,
                                  room.lowShelfGain, room.highCut,    room.earlyLateMix, c.customWet,
                                  room.dryLevel};
        // The generic room again except for the wet level, so a difference in the tail between the
        // two user cases comes from that one entry.
        std::copy(values, values + 13, zone.customReverb);
        m_Manager->AddReverbZone(&zone);
        m_Manager->CreateReverbZoneReverb(zone);
        ASSERT_NE(zone.reverb, nullptr);
        // The kit's reverb unit feeds a unit inside the master group, not the output itself.
        FMOD::DSP* output = nullptr;
        ASSERT_EQ(System()->getDSPHead(&output), FMOD_OK);
        int inputs = 0;
        output->getNumInputs(&inputs);
        for (int i = 0; i < inputs; ++i)
        {
            FMOD::DSP* input = nullptr;
            output->getInput(i, &input, nullptr);
            char name[32] = {};
            input->getInfo(name, nullptr, nullptr, nullptr, nullptr);
            EXPECT_STRNE(name, "SFX Reverb");
        }
        const FMOD_VECTOR listener = {c.listenerX, 0, 0};
        System()->set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
        std::vector<float> click(2048, 0.0f);
        click[0] = 1.0f;
        Play(m_Manager->GetChannelGroup_FX_UseVolume(), click, 1);
        const std::vector<float> heard = Mix(0.5);
        double tail = 0;
        // With stereo output, 4096 samples are the 2048 frames of the click sound, so what is
        // summed here comes after the sound has ended.
        for (size_t i = 4096; i < heard.size(); ++i)
            tail += std::fabs(heard[i]);
        EXPECT_EQ(tail > 0.01, c.tail) << "listener at " << c.listenerX << " preset " << c.preset << ": " << tail;
        m_Manager->ReleaseReverbZoneReverb(zone);
        EXPECT_EQ(zone.reverb, nullptr);
        // Dropped, to let the release take effect; the next stretch must then be exactly silent.
        Mix(0.05);
        const std::vector<float> after = Mix(0.2);
        for (float sample : after)
            ASSERT_EQ(sample, 0.0f);
        // The zone is local to this loop pass and the manager holds its address, so it has to
        // leave the list before the next pass.
        m_Manager->RemoveReverbZone(&zone);
    }
}

// The manager's frame update prepares and updates the listed mixers; closing the kit releases
// their runtimes and the zones' reverbs, and a reload gives the zones new reverbs.
TEST_F(AudioMixerHooksTest, TheManagerDrivesItsListsThroughUpdatesAndReloads)
{
    StartKit();
    TestMixer& mixer = Add(Tree());
    AudioReverbZone zone;
    m_Manager->AddReverbZone(&zone);
    m_Manager->CreateReverbZoneReverb(zone);
    ASSERT_NE(zone.reverb, nullptr);
    m_Manager->Update();
    ASSERT_NE(mixer.m_Runtime, nullptr);
    m_Manager->ReloadSystem();
    // Reloading gives listed zones their reverbs again at once, but a mixer waits for the next
    // Update to get its runtime.
    EXPECT_EQ(mixer.m_Runtime, nullptr);
    EXPECT_NE(zone.reverb, nullptr);
    m_Manager->Update();
    EXPECT_NE(mixer.m_Runtime, nullptr);
    EXPECT_EQ(mixer.m_Created, 2);
    m_Manager->CloseSystem();
    EXPECT_EQ(zone.reverb, nullptr);
    // The zone lives on this test's stack, and TearDown still closes the manager afterwards, so it
    // is unlisted here.
    m_Manager->RemoveReverbZone(&zone);
}
