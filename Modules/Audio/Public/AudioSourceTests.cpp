/*
 * Runs audio sources against the real sound layer and checks their stored form, playback,
 * parameters and video audio tracks. Tests build sources through the fixture, advance the system
 * with Frame, and then read back both the source's state and the FMOD objects beneath it.
 * Starting, pushing parameters and releasing partly happen in the update, so many checks hold only
 * after a frame. The video tests add a probe on the default group that records what was mixed, so
 * that the sound itself can be compared sample by sample.
 */
#include "Modules/Audio/Public/AudioSource.h"

#include "Modules/Audio/Public/AudioSourceTestFixture.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Modules/Audio/Public/NativePluginRegistry.h"
#include "Modules/Audio/Public/SampleHelpers/AudioSampleHelpers.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODPanning.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TestRigidbody/TestRigidbody.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{

// FMOD hands the 64-bit clock over in two 32-bit halves. The high half is widened before the
// shift, since shifting a 32-bit value by 32 is undefined.
uint64_t DelayOf(const SoundChannel& channel, FMOD_DELAYTYPE type = FMOD_DELAYTYPE_DSPCLOCK_START)
{
    unsigned int high = 0, low = 0;
    channel->GetFMODChannel()->getDelay(type, &high, &low);
    return (uint64_t(high) << 32) | low;
}

// Null for a null group or a failing call, so a source without groups fails the comparison in the
// test instead of crashing it.
FMOD::ChannelGroup* ParentOf(FMOD::ChannelGroup* group)
{
    FMOD::ChannelGroup* parent = nullptr;
    return group && group->getParentGroup(&parent) == FMOD_OK ? parent : nullptr;
}

// Null when the handle is empty or its instance has no FMOD channel, so it can be asked at any
// point of a source's life.
FMOD::ChannelGroup* GroupOf(const SoundChannel& channel)
{
    FMOD::ChannelGroup* group = nullptr;
    return channel && channel->GetFMODChannel() && channel->GetFMODChannel()->getChannelGroup(&group) == FMOD_OK
               ? group
               : nullptr;
}

// Values outside their ranges, as a file may hold them.
struct StoredOutOfRange
{
    float volume = 3.0f, pitch = -7.0f, doppler = 9.0f, minDistance = -2.0f, maxDistance = -5.0f;
    int32_t priority = 999;
    // The struct passes for a stored AudioSource: the type name and the field names must be the
    // source's own, or the read would not match them up.
    static const char* GetTypeString() { return "AudioSource"; }
    template <typename Kind> void Transfer(Kind& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer("m_Volume", volume);
        transfer.Transfer("m_Pitch", pitch);
        transfer.Transfer("Priority", priority);
        transfer.Transfer("DopplerLevel", doppler);
        transfer.Transfer("MinDistance", minDistance);
        transfer.Transfer("MaxDistance", maxDistance);
    }
};

// Version 1 kept a rolloff factor and volume limits, version 2 curves over plain distance.
struct StoredVersion1
{
    float volume = 0.8f, minVolume = 0.1f, maxVolume = 0.9f, rolloff = 1.0f;
    bool loop = true;
    static const char* GetTypeString() { return "AudioSource"; }
    template <typename Kind> void Transfer(Kind& transfer)
    {
        // The version number is what sends the read through the conversion. The fields and limits
        // below are those of the old form.
        transfer.SetVersion(1);
        transfer.Transfer("m_Volume", volume);
        transfer.Transfer("m_MinVolume", minVolume);
        transfer.Transfer("m_MaxVolume", maxVolume);
        transfer.Transfer("m_RolloffFactor", rolloff);
        transfer.Transfer("Loop", loop);
    }
};

struct StoredVersion2
{
    // Stored with the curve because the conversion divides the key times by it.
    float maxDistance = 100.0f;
    AnimationCurve panLevel;
    static const char* GetTypeString() { return "AudioSource"; }
    template <typename Kind> void Transfer(Kind& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer("MaxDistance", maxDistance);
        transfer.Transfer("panLevelCustomCurve", panLevel);
    }
};

TEST_F(AudioSourceTest, TheStoredFormIsVersionFourInItsOrder)
{
    // Not reset, on purpose of the last check: a constructed source has a pan level of 1, while
    // Reset gives 0.
    AudioSource& source = *Produce<AudioSource>();
    m_Made.push_back(&source);
    TypeTree tree;
    BuildTypeTreeForObject(source, tree, 0);
    const std::string described = InMemoryTransfer::DescribeTypeTree(tree.Root());
    EXPECT_NE(described.find(":v4\n"), std::string::npos) << described;
    size_t at = 0;
    for (const char* key : {"m_Enabled",
                            "OutputAudioMixerGroup",
                            "m_audioClip",
                            "m_PlayOnAwake",
                            "m_Volume",
                            "m_Pitch",
                            "Loop",
                            "Mute",
                            "Spatialize",
                            "SpatializePostEffects",
                            "Priority",
                            "DopplerLevel",
                            "MinDistance",
                            "MaxDistance",
                            "Pan2D",
                            "rolloffMode",
                            "BypassEffects",
                            "BypassListenerEffects",
                            "BypassReverbZones",
                            "rolloffCustomCurve",
                            "panLevelCustomCurve",
                            "spreadCustomCurve",
                            "reverbZoneMixCustomCurve"})
    {
        // The search goes on from the previous hit, so a field out of order is not found. The
        // space and the colon around the key keep it from matching part of a longer name.
        const size_t found = described.find(std::string(" ") + key + ":", at);
        ASSERT_NE(found, std::string::npos) << key << " in\n" << described;
        at = found;
    }

    // Three settings are moved off their defaults, so equal values in the copy must have come
    // through the stream.
    source.SetVolume(0.25f);
    source.SetMinDistance(2.0f);
    source.SetRolloffMode(kRolloffLinear);
    AudioSource& copy = *Produce<AudioSource>();
    m_Made.push_back(&copy);
    CopyObjectThroughStream(source, copy);
    EXPECT_EQ(copy.GetVolume(), 0.25f);
    EXPECT_EQ(copy.GetMinDistance(), 2.0f);
    EXPECT_EQ(copy.GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(copy.GetPanLevelCurve().GetKey(0).value, 1.0f) << "one key of 1 as constructed";
}

TEST_F(AudioSourceTest, ResetAndConsistencyKeepTheSettingsInRange)
{
    AudioSource& source = *Produce<AudioSource>();
    m_Made.push_back(&source);
    source.Reset();
    EXPECT_EQ(source.GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(source.GetPanLevelCurve().GetKey(0).value, 0.0f) << "Reset: 2D";
    ASSERT_EQ(source.GetRolloffCurve().GetKeyCount(), 2);
    EXPECT_EQ(source.GetRolloffCurve().GetKey(0).value, 1.0f);
    EXPECT_EQ(source.GetRolloffCurve().GetKey(1).time, 1.0f);
    EXPECT_EQ(source.GetRolloffCurve().GetKey(1).value, 0.0f);
    EXPECT_EQ(source.GetReverbZoneMixCurve().GetKey(0).value, 1.0f);
    EXPECT_TRUE(source.GetPlayOnAwake());
    EXPECT_EQ(source.GetPriority(), 128);
    EXPECT_EQ(source.GetMaxDistance(), 500.0f);

    // Stored values outside their ranges, as a file may hold them.
    StoredOutOfRange stored;
    const TypeTree tree = InMemoryTransfer::BuildTree(stored);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(stored);
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{source}, 0, nullptr);
    // Curve 1 is the pan level and curve 3 the reverb zone mix. An empty curve has no value to
    // give, and a single key of 2 lies above the highest mix of 1.1.
    source.GetCustomCurve(1).Assign(nullptr, nullptr);
    KeyframeTpl<float> loud{};
    loud.value = 2.0f;
    source.GetCustomCurve(3).Assign(&loud, &loud + 1);
    // Runs after both the stored values and the curves are in place, since it is what brings them
    // into range: 3 becomes 1 for the volume, -7 becomes -3 for the pitch, 999 becomes 256 for the
    // priority.
    source.CheckConsistency();
    EXPECT_EQ(source.GetVolume(), 1.0f);
    EXPECT_EQ(source.GetPitch(), -3.0f);
    EXPECT_EQ(source.GetPriority(), 256);
    EXPECT_EQ(source.GetDopplerLevel(), 5.0f);
    EXPECT_EQ(source.GetMinDistance(), 0.0f);
    // The largest distance is kept just above 0, so it stays usable as a divisor when distances
    // are normalised.
    EXPECT_FLOAT_EQ(source.GetMaxDistance(), 0.000001f);
    EXPECT_EQ(source.GetPanLevelCurve().GetKey(0).value, 0.0f) << "an empty pan-level curve is filled";
    EXPECT_FLOAT_EQ(source.GetReverbZoneMixCurve().GetKey(0).value, 1.1f) << "a one-key mix is clamped";

    // Values that are not numbers land on their lower bounds: none reaches the mix.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    StoredOutOfRange notNumbers;
    // Comparisons with NaN are false, so a clamp lets it through or not depending on how its tests
    // are written. These checks pin it to the lower bound.
    notNumbers.volume = notNumbers.pitch = notNumbers.doppler = notNumbers.minDistance = notNumbers.maxDistance = nan;
    InMemoryTransfer::ReadCheckedOf(InMemoryTransfer::BuildTree(notNumbers), InMemoryTransfer::WriteStream(notNumbers),
                                    ObjectRoot{source}, 0, nullptr);
    source.CheckConsistency();
    EXPECT_EQ(source.GetVolume(), 0.0f);
    EXPECT_EQ(source.GetPitch(), -3.0f);
    EXPECT_EQ(source.GetDopplerLevel(), 0.0f);
    EXPECT_EQ(source.GetMinDistance(), 0.0f);
    EXPECT_FLOAT_EQ(source.GetMaxDistance(), 0.000001f);
    // The setter has to do the same on its own, as no consistency check follows it.
    source.SetVolume(nan);
    EXPECT_EQ(source.GetVolume(), 0.0f);
}

TEST_F(AudioSourceTest, OlderStoredVersionsAreConverted)
{
    StoredVersion1 version1;
    AudioSource& first = *Produce<AudioSource>();
    m_Made.push_back(&first);
    // The old form has no maximum distance. Reset supplies the 500 that becomes the time of the
    // last key.
    first.Reset();
    InMemoryTransfer::ReadCheckedOf(InMemoryTransfer::BuildTree(version1), InMemoryTransfer::WriteStream(version1),
                                    ObjectRoot{first}, 0, nullptr);
    EXPECT_TRUE(first.IsLegacyUpgradePending());
    EXPECT_TRUE(first.GetLoop());
    const AnimationCurve& rolloff = first.GetRolloffCurve();
    // h(t) = max(min(0.9, 0.8 / t), 0.1) at 0, 0.1, 0.2 … 409.6, and at MaxDistance 500.
    ASSERT_EQ(rolloff.GetKeyCount(), 15);
    EXPECT_FLOAT_EQ(rolloff.GetKey(0).value, 0.8f) << "q = 0 at t = 0: the volume";
    EXPECT_FLOAT_EQ(rolloff.GetKey(1).time, 0.1f);
    // 0.8 / 0.1 = 8 is cut to the upper limit of 0.9. At 1.6 the quotient is 0.5 and lies within
    // the limits; at 500 it is 0.0016 and is raised to 0.1.
    EXPECT_FLOAT_EQ(rolloff.GetKey(1).value, 0.9f);
    EXPECT_FLOAT_EQ(rolloff.GetKey(5).time, 1.6f);
    EXPECT_FLOAT_EQ(rolloff.GetKey(5).value, 0.5f);
    EXPECT_FLOAT_EQ(rolloff.GetKey(14).time, 500.0f);
    EXPECT_FLOAT_EQ(rolloff.GetKey(14).value, 0.1f);

    StoredVersion2 version2;
    KeyframeTpl<float> keys[2] = {};
    keys[1].time = 50.0f;
    keys[1].value = 1.0f;
    // Dividing the times by 100 moves the key from 50 to 0.5 and makes the curve 100 times
    // steeper, so a slope of 0.02 must become 2. Left alone, the slopes would bend the curve out
    // of shape.
    keys[0].outSlope = keys[1].inSlope = 0.02f;
    version2.panLevel.Assign(keys, keys + 2);
    AudioSource& second = *Produce<AudioSource>();
    m_Made.push_back(&second);
    InMemoryTransfer::ReadCheckedOf(InMemoryTransfer::BuildTree(version2), InMemoryTransfer::WriteStream(version2),
                                    ObjectRoot{second}, 0, nullptr);
    ASSERT_EQ(second.GetPanLevelCurve().GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(second.GetPanLevelCurve().GetKey(1).time, 0.5f);
    EXPECT_FLOAT_EQ(second.GetPanLevelCurve().GetKey(1).inSlope, 2.0f);
}

// The channel plays into the dry group, whose parent is normally the wet group, whose parent is a
// default group of the manager. Bypassing effects hangs the dry group directly under the default
// group, around the wet one; bypassing listener effects changes which default group that is.
TEST_F(AudioSourceTest, ChannelsGoThroughTheSourcesGroupsUnderTheDefaultGroupTheBypassFlagsChoose)
{
    AudioClip& clip = MakeClip(0.5f);
    struct Case
    {
        bool bypassEffects, bypassListenerEffects;
        FMOD::ChannelGroup* target;
    };
    const Case cases[] = {
        {false, false, Audio().GetChannelGroup_FX_UseVolume()},
        {true, false, Audio().GetChannelGroup_FX_UseVolume()},
        {false, true, Audio().GetChannelGroup_NoFX_UseVolume()},
    };
    for (const Case& c : cases)
    {
        AudioSource& source = MakeSource(Vector3f::zero, &clip);
        source.SetBypassEffects(c.bypassEffects);
        source.SetBypassListenerEffects(c.bypassListenerEffects);
        source.Play();
        // The channel and its groups exist as soon as Play returns, so the routing can be read
        // without a frame.
        ASSERT_TRUE(source.GetChannel());
        EXPECT_EQ(GroupOf(source.GetChannel()), source.GetDryGroup());
        EXPECT_EQ(ParentOf(source.GetWetGroup()), c.target);
        EXPECT_EQ(ParentOf(source.GetDryGroup()), c.bypassEffects ? c.target : source.GetWetGroup());
        source.Stop(true);
    }
}

// A reload closes the kit under a playing source: it lets go of its channel and groups first and
// makes new ones when it plays again.
TEST_F(AudioSourceTest, AReloadOfTheKitStopsSourcesAndTheyPlayAgainAfterwards)
{
    AudioClip& clip = MakeClip(0.5f);
    AudioSource& source = MakeSource(Vector3f::zero, &clip);
    source.Play();
    Frame();
    ASSERT_TRUE(source.GetChannel());
    // The groups and the channel belong to the kit that is being closed. The source must have
    // dropped its pointers by the time this returns, which the next checks read without a frame
    // between.
    Audio().ReloadSystem();
    EXPECT_FALSE(source.GetChannel());
    EXPECT_EQ(source.GetDryGroup(), nullptr);
    EXPECT_EQ(source.GetWetGroup(), nullptr);
    EXPECT_FALSE(source.IsPlaying());
    // The clip loaded its sound again with the kit.
    source.Play();
    Frame();
    EXPECT_TRUE(Started(source.GetChannel()));
    // The manager is asked again for its group, because the reload has replaced the earlier one.
    EXPECT_EQ(ParentOf(source.GetWetGroup()), Audio().GetChannelGroup_FX_UseVolume());
}

TEST_F(AudioSourceTest, PlayResumesAPausedSourceAndRestartsAPlayingOneWhileOneShotsGoOn)
{
    AudioClip& clip = MakeClip(1.0f);
    AudioClip& shot = MakeClip(1.0f);
    AudioSource& source = MakeSource(Vector3f::zero, &clip);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying()) << "scheduled";
    Frame();
    EXPECT_TRUE(Audio().IsSourceActive(&source));
    EXPECT_TRUE(Started(source.GetChannel()));
    // Looping is switched on before the one-shot is played, so the check on its parameters shows
    // that it does not take the setting over from the source.
    source.SetLoop(true);
    source.PlayOneShot(shot, 0.5f);
    ASSERT_EQ(source.GetOneShotCount(), 1u);
    // The handle is kept to follow the one-shot through the restart below. It turns false when the
    // sound has ended.
    const SoundChannel oneShot = source.GetOneShot(0);
    EXPECT_FALSE(oneShot->GetParameterBuffer().loop) << "one-shots never loop";
    Frame();

    // Kept to compare identities. After the restart the instance may be gone, so from then on the
    // pointer is compared and not followed.
    SoundChannelInstance* first = source.GetChannel().Get();
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(first->GetPaused());
    Frame();
    source.Play();
    EXPECT_EQ(source.GetChannel().Get(), first) << "resumed";
    EXPECT_FALSE(first->GetPaused());
    Frame();
    // The source is playing now, not paused, so the same call that resumed above starts over.
    source.Play();
    EXPECT_NE(source.GetChannel().Get(), first) << "restarted with a new channel";
    ASSERT_TRUE(oneShot) << "the one-shot goes on";
    Frame();
    EXPECT_TRUE(Started(oneShot));
    EXPECT_TRUE(source.IsPlaying());
    // Stops the one-shot together with the main channel. The handle and the manager's list of
    // active sources are checked after the frame that clears them up.
    source.Stop(true);
    EXPECT_FALSE(source.IsPlaying());
    Frame();
    EXPECT_FALSE(oneShot);
    EXPECT_FALSE(Audio().IsSourceActive(&source)) << "idle";
}

TEST_F(AudioSourceTest, DelayedPlayStartsAfterTheNextUpdatesClockAndAPauseMovesTheStart)
{
    AudioClip& clip = MakeClip(1.0f);
    AudioSource& source = MakeSource(Vector3f::zero, &clip);
    Frame();
    // A negative delay is a time in seconds from now: half a second here, or kRate / 2 samples of
    // the output clock.
    source.Play(-0.5);
    // Read between Play and the frame. The start is fixed in the next update against this clock,
    // so reading it after the frame would be too late.
    const uint64_t clock = Audio().GetDSPClock();
    Frame();
    ASSERT_TRUE(source.GetChannel());
    EXPECT_EQ(DelayOf(source.GetChannel()), clock + kRate / 2);

    // A global pause of 2 s (of output clock) moves the start by as much.
    const uint64_t pauseStart = Audio().GetDSPClock();
    Audio().SetPause(true);
    // A frame mixes 1024 samples and the division rounds down, so the pause may fall short of 2 s
    // by less than one frame. At 48000 Hz, for example, 93 frames make 95232 of 96000 samples.
    for (int i = 0; i < 2 * kRate / 1024; ++i)
        Frame();
    const uint64_t paused = Audio().GetDSPClock() - pauseStart;
    EXPECT_GE(paused, uint64_t(2 * kRate) - 1024);
    Audio().SetPause(false);
    // The start moves by the measured pause and not by the nominal 2 s. Without the shift the
    // sound would start too early by the time spent paused.
    EXPECT_EQ(DelayOf(source.GetChannel()), clock + kRate / 2 + paused);
}

TEST_F(AudioSourceTest, PitchesThatCannotBePlayedAreRefused)
{
    AudioClip& compressed = MakeClip(0.5f);
    compressed.SetFormat(kRate, 1, 16, 0.5f, 2);
    // Held compressed in memory, the clip cannot be played backwards, which is what a negative
    // pitch asks for.
    compressed.SetLoading(SampleClip::kCompressedInMemory, true, false);
    AudioSource& source = MakeSource(Vector3f::zero, &compressed);
    struct Case
    {
        float pitch;
        float stored;
        const char* warning;
    };
    // The rows share one source and depend on their order: the first is accepted, and the three
    // refused ones after it must leave that 1e30 in place.
    const Case cases[] = {
        {1e30f, 1e30f, nullptr},
        {std::numeric_limits<float>::infinity(), 1e30f,
         "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), 1e30f,
         "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"},
        {-1.0f, 1e30f,
         "Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for "
         "AudioClips which are stored in an uncompressed format or will be decompressed at load time."},
        {2.0f, 2.0f, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        source.SetPitch(c.pitch);
        EXPECT_EQ(source.GetPitch(), c.stored) << c.pitch;
        // An accepted pitch logs nothing and a refused one logs a single message, so the capture
        // is made anew for each row.
        EXPECT_EQ(log.GetCount(), c.warning ? 1u : 0u) << c.pitch;
        EXPECT_TRUE(c.warning == nullptr || log.Contains(c.warning)) << c.pitch;
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeWaitsForAListenerAndDisabledSourcesDoNotPlay)
{
    AudioClip& clip = MakeClip(0.5f);
    // Activated before any listener exists, so it must not start yet. The manager already counts
    // it as active, which is how the next update reaches it.
    AudioSource& early = MakeSource(Vector3f::zero, &clip, true);
    EXPECT_FALSE(early.GetChannel()) << "no listener yet: it plays in its first update";
    EXPECT_TRUE(Audio().IsSourceActive(&early));
    Frame();
    EXPECT_TRUE(early.GetChannel());

    MakeListener(Vector3f::zero);
    AudioSource& late = MakeSource(Vector3f::zero, &clip, true);
    EXPECT_TRUE(late.GetChannel()) << "at once with a listener";

    // Disabling ends the playback that had just begun, and the Play after it is refused with a
    // warning, so no channel is left.
    late.SetEnabled(false);
    LogCapture log;
    late.Play();
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
    EXPECT_FALSE(late.GetChannel());
}

TEST_F(AudioSourceTest, TheParametersFollowTheListener)
{
    AudioClip& clip = MakeClip(0.5f);
    AudioSource& alone = MakeSource(Vector3f(2, 0, 0), &clip);
    // Has to run before a listener is made. Without one the source acts as its own listener: the
    // matrices are equal, the distance is 0 and there is no Doppler shift.
    alone.RefreshParameterCache();
    const SourceParameterCache& lonely = alone.GetParameterCache();
    EXPECT_EQ(lonely.distance, 0.0f);
    EXPECT_EQ(lonely.dopplerPitch, 1.0f);
    EXPECT_EQ(lonely.listenerMatrix, lonely.sourceMatrix);

    MakeListener(Vector3f::zero);
    AudioSource& source = MakeSource(Vector3f(2, 0, 0), &clip);
    KeyframeTpl<float> full{};
    full.value = 1.0f;
    source.GetCustomCurve(1).Assign(&full, &full + 1);
    source.RefreshParameterCache();
    const SourceParameterCache& cache = source.GetParameterCache();
    EXPECT_FLOAT_EQ(cache.distance, 2.0f);
    EXPECT_FLOAT_EQ(cache.distanceAttenuation, 0.5f);
    EXPECT_EQ(cache.spatialBlendLevel, 1.0f);
    // 0 millibels is the level of a full reverb mix, log10(1) x 2000, and not silence.
    EXPECT_EQ(cache.reverbRoomLevel, 0);
    EXPECT_EQ(cache.speakerChannelCount, 2);
    source.Play();
    Frame();
    const SoundChannelInstance& channel = *source.GetChannel().Get();
    EXPECT_EQ(channel.GetParameterBuffer().panLevel3D, 1.0f);
    float volume = 0.0f;
    // The source's volume is 1, so the channel's volume is the attenuation alone.
    ASSERT_EQ(channel.GetFMODChannel()->getVolume(&volume), FMOD_OK);
    EXPECT_FLOAT_EQ(volume, 0.5f) << "attenuated by distance";
}

// A source on a rigid body moves at the body's velocity, which its Doppler pitch and the kit's
// 3D attributes follow; without a body it moves by its position, here not at all.
TEST_F(AudioSourceTest, ASourceOnARigidBodyTakesTheBodysVelocity)
{
    TestRigidbodyPhysics physics;
    // The source reaches rigid bodies through this interface. The object is local to the test, so
    // the pointer is cleared again at the end, before it goes out of scope.
    SetIPhysics(&physics);
    MakeListener(Vector3f::zero);
    AudioClip& clip = MakeClip(0.5f);
    // The Doppler values come from 34 / 340 = 0.1, taken off the pitch when the body moves away
    // and added when it comes closer. The listener is at the origin and the bodies move along x,
    // so the whole speed counts.
    const struct Case
    {
        const char* name;
        bool body;
        Vector3f velocity;
        float dopplerPitch;
    } cases[] = {
        {"no body", false, Vector3f::zero, 1.0f},
        {"body moving away", true, Vector3f(34, 0, 0), 0.9f},
        {"body coming closer", true, Vector3f(-34, 0, 0), 1.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioSource& source = MakeSource(Vector3f(2, 0, 0), &clip);
        if (c.body)
        {
            TestRigidbody* body = Produce<TestRigidbody>();
            body->velocity = c.velocity;
            // The body joins the source's own game object, and does so before the first refresh,
            // which would otherwise find no body.
            EXPECT_TRUE(AddComponent(source.GetGameObject(), *body));
            m_Made.push_back(body);
        }
        KeyframeTpl<float> full{};
        full.value = 1.0f;
        source.GetCustomCurve(1).Assign(&full, &full + 1);
        source.RefreshParameterCache();
        source.Play();
        Frame();
        const SourceParameterCache& cache = source.GetParameterCache();
        EXPECT_EQ(cache.velocity, c.velocity);
        EXPECT_EQ(cache.relativeVelocity, c.velocity) << "the listener stands still";
        EXPECT_NEAR(cache.dopplerPitch, c.dopplerPitch, 1e-6f);
        // The velocity is checked once more in the channel's parameters, since a right value in
        // the cache could still fail to be handed on.
        EXPECT_EQ(source.GetChannel()->GetParameterBuffer().velocity, c.velocity);
        source.Stop(true);
    }
    SetIPhysics(nullptr);
}

// Each kit call of the push that fails is reported in the source's own words, a channel the kit
// already stopped with the kit's invalid-handle text.
TEST_F(AudioSourceTest, FailingKitCallsOfThePushAreReported)
{
    MakeListener(Vector3f::zero);
    AudioSource& source = MakeSource(Vector3f(2, 0, 0), &MakeClip(0.5f));
    source.Play();
    Frame();
    ASSERT_TRUE(Started(source.GetChannel()));
    // Stops the FMOD channel without telling the source. The source still believes it is playing,
    // so its next update runs into the invalid handle at each kit call.
    ASSERT_EQ(source.GetChannel()->GetFMODChannel()->stop(), FMOD_OK);
    LogCapture log;
    source.Update();
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    // The error text comes from FMOD itself, so the expected message stays in step with the
    // library's wording.
    const std::string invalid = std::string(" (") + FMOD_ErrorString(FMOD_ERR_INVALID_HANDLE) + ")";
    for (const char* call :
         {"channel.set3DAttributes(&position, &velocity)", "channel.set3DPanLevel(cache.spatialBlendLevel)",
          "channel.set3DSpread(cache.spread)", "channel.setPan(cache.stereoPan)",
          "channel.set3DMinMaxDistance(cache.minDistance, cache.maxDistance)", "channel.getReverbProperties(&props)",
          "channel.setReverbProperties(&props)", "channel.setMute(cache.mute)", "channel.setPriority(cache.priority)",
          "channel.isVirtual(&isVirtual)"})
    {
        const std::string text = std::string(") : Error executing ") + call + invalid;
        // A message counts when it starts with the source file's path and contains the failing
        // call. The source line printed between the two is left open, so moving code there does
        // not break the test. Exactly one match means that a failure neither stops the calls after
        // it nor is reported twice.
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [&](const CapturedLogEntry& entry)
                                {
                                    return entry.message.rfind("Modules/Audio/Public/AudioSource(", 0) == 0 &&
                                           entry.message.find(text) != std::string::npos;
                                }),
                  1)
            << call;
    }
}

// A video audio track: the provider's frames, after its 64 silent frames and 64-frame fade-in,
// resampled from the provider's rate to the mix rate, times the source's volume and the kit's
// pan law, through the source's groups.
class AudioSourceVideoAudioTest : public AudioSourceTest
{
  protected:
    // The probe sits on the default group that sources play into when no bypass is set, so it
    // hears them after their volume and groups.
    AudioSourceVideoAudioTest() { m_Probe.Attach(Kit(), *Audio().GetChannelGroup_FX_UseVolume()); }
    // The update waits for a mix that may still run the probe, and takes it out of the graph.
    ~AudioSourceVideoAudioTest() override
    {
        m_Probe.Release();
        Kit().update();
    }

    // One frame, then an update at the same clock, which waits for the mixer: the probe holds
    // everything mixed so far, and what changes now is heard from the next frame's first sample.
    std::vector<float> MixFrames(int frames)
    {
        // An index, not an iterator: the vector grows while the frames are mixed and may move. The
        // samples are interleaved stereo, 1024 x 2 per frame.
        const size_t from = m_Probe.samples.size();
        for (int i = 0; i < frames; ++i)
        {
            Frame();
            Kit().update();
        }
        return {m_Probe.samples.begin() + static_cast<std::ptrdiff_t>(from), m_Probe.samples.end()};
    }

    // Counts the channels of the whole kit, the probe's surroundings included, so tests compare it
    // with a count taken earlier.
    int PlayingChannels()
    {
        int playing = 0;
        Kit().getChannelsPlaying(&playing);
        return playing;
    }

    soundtest::MixProbe m_Probe;
};

TEST_F(AudioSourceVideoAudioTest, ATrackPlaysItsProviderThroughTheSourceAtTheMixRate)
{
    struct Case
    {
        uint16_t channels;
        uint32_t rate;
    };
    // The first row plays at the mix rate and needs no interpolation. The second, mono at half the
    // rate, lands between two provider frames at every other output frame.
    for (const Case& c : {Case{2, uint32_t(kRate)}, Case{1, uint32_t(kRate / 2)}})
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate << " Hz");
        AudioSampleProviderHandle provider;
        ASSERT_TRUE(AudioSampleProvider::Acquire(AudioSampleProvider::Create(c.channels, c.rate), provider));
        // Seven frames are mixed before the last loudness check, at most 7 x 1024 = 7168 provider
        // frames. The 64 silent and 8192 queued ones cover that, so silence there cannot come from
        // an empty queue.
        std::vector<float> queued(size_t(8192) * c.channels);
        // The second channel is shifted in phase, so that swapped or mixed-up channels give
        // different samples.
        for (size_t i = 0; i < queued.size(); ++i)
            queued[i] = 0.5f * std::sin(0.05f * float(i / c.channels) + 1.3f * float(i % c.channels));
        ASSERT_EQ(provider->QueueSampleFrames(queued.data(), 8192), 8192u);
        AudioSource& source = MakeSource(Vector3f::zero, nullptr);
        source.SetVolume(0.5f);
        // Brings the mixer to a frame boundary, so that the track created next starts at the first
        // sample of the next recording.
        MixFrames(1);

        const int before = PlayingChannels();
        LogCapture log;
        VideoAudioData* track = source.CreateVideoAudioTrack(provider->GetId());
        ASSERT_NE(track, nullptr);
        ASSERT_EQ(source.GetVideoAudioTrackCount(), 1u);
        EXPECT_EQ(&source.GetVideoAudioTrack(0), track);
        EXPECT_EQ(track->m_SampleProvider.get(), provider.get());
        char name[32] = {};
        int dspChannels = 0;
        ASSERT_EQ(track->m_Dsp->getInfo(name, nullptr, &dspChannels, nullptr, nullptr), FMOD_OK);
        EXPECT_STREQ(name, "Video Audio");
        EXPECT_EQ(dspChannels, c.channels);
        EXPECT_EQ(GroupOf(track->m_Channel), source.GetDryGroup());
        EXPECT_TRUE(Audio().IsSourceActive(&source));
        EXPECT_EQ(PlayingChannels(), before + 1);

        // What the provider gives the mixer: 64 silent frames, then the frames faded in.
        std::vector<float> given(size_t(64) * c.channels, 0.0f);
        given.insert(given.end(), queued.begin(), queued.end());
        AudioFadeIn(given.data() + size_t(64) * c.channels, 8192, c.channels);
        FMOD::PanSettings pan;
        // The other pan settings keep their defaults. The gains come from the same function the
        // kit's pan law uses, per source channel and output side.
        pan.sourceChannels = c.channels;
        FMOD::ChannelGains gains;
        FMOD::ComputePanGains(pan, gains);
        const std::vector<float> mixed = MixFrames(3);
        ASSERT_EQ(mixed.size(), size_t(3 * 1024 * 2));
        const double step = double(c.rate) / kRate;
        for (size_t frame = 0; frame < 3 * 1024; ++frame)
        {
            // Output frame 129 at half the rate reads position 64.5: k is 64, t is 0.5, and the
            // result is the mean of provider frames 64 and 65.
            const double at = double(frame) * step;
            const size_t k = size_t(at);
            const float t = float(at - double(k));
            for (int side = 0; side < 2; ++side)
            {
                float expected = 0.0f;
                for (int s = 0; s < c.channels; ++s)
                {
                    const float a = given[k * c.channels + size_t(s)];
                    const float b = given[(k + 1) * c.channels + size_t(s)];
                    // Interpolates, applies the gain of this channel to this side, and multiplies
                    // by the source volume of 0.5. Mono adds one term, stereo two.
                    expected += (a + (b - a) * t) * gains[s][side] * 0.5f;
                }
                ASSERT_NEAR(mixed[2 * frame + size_t(side)], expected, 1e-5f) << "frame " << frame << " side " << side;
            }
        }

        // Away from the manager the track plays on, unheard; back, it is heard again.
        source.GetGameObject().Deactivate(0);
        EXPECT_EQ(source.GetVideoAudioTrackCount(), 1u);
        // The first frame after the change is left out of the check; the one after it must be
        // silent throughout.
        MixFrames(1);
        for (float sample : MixFrames(1))
            ASSERT_EQ(sample, 0.0f);
        source.GetGameObject().Activate();
        EXPECT_EQ(GroupOf(track->m_Channel), source.GetDryGroup());
        MixFrames(1);
        const std::vector<float> again = MixFrames(1);
        // Counts zeros instead of asking that none occur, since a sine may pass through 0. The
        // frame must just not be silent.
        EXPECT_NE(std::count(again.begin(), again.end(), 0.0f), std::ptrdiff_t(again.size()));

        // Stop leaves the track; going, the source stops it and releases its DSP.
        source.Stop(false);
        EXPECT_EQ(source.GetVideoAudioTrackCount(), 1u);
        EXPECT_TRUE(Audio().IsSourceActive(&source)) << "the track keeps the source busy";
        // Taken off the fixture's list first, or the fixture's destructor would destroy the source
        // a second time.
        m_Made.erase(std::find(m_Made.begin(), m_Made.end(), &source));
        DestroySingleObject(&source);
        MixFrames(1);
        EXPECT_EQ(PlayingChannels(), before);
        // The message is read only when there is one, because the first entry does not exist in an
        // empty log.
        EXPECT_EQ(log.GetCount(), 0u) << (log.GetCount() ? log.GetEntries()[0].message : "");
        AudioSampleProvider::Release(provider);
    }
}

// The producer queues on its own thread while the mixer thread consumes between the main thread's
// updates; however they interleave, every frame queued is played (the ring holds them all), none
// louder than the source lets it be, and the source goes while the mixer may be reading.
TEST_F(AudioSourceVideoAudioTest, AProducerThreadFeedsATrackThatTheMixerThreadPlays)
{
    constexpr uint32_t kChunk = 480;
    constexpr uint32_t kChunks = 50;
    AudioSampleProviderHandle provider;
    ASSERT_TRUE(AudioSampleProvider::Acquire(AudioSampleProvider::Create(2, kRate), provider));
    // The producer does not wait for room, so the ring must hold all 480 x 50 = 24000 frames even
    // if the mixer takes none in the meantime.
    ASSERT_GT(provider->GetCapacity() / provider->GetFrameSize(), kChunk * kChunks);
    AudioSource& source = MakeSource(Vector3f::zero, nullptr);
    source.SetVolume(0.5f);
    ASSERT_NE(source.CreateVideoAudioTrack(provider->GetId()), nullptr);
    LogCapture log;
    // Written by the producer and read by the main thread, hence atomic.
    std::atomic<bool> produced{false};
    std::thread producer(
        [&]
        {
            std::vector<float> chunk(size_t(kChunk) * 2);
            for (uint32_t c = 0; c < kChunks; ++c)
            {
                // The phase runs on from chunk to chunk, c x 480 + i, so the chunk borders add no
                // jumps to the signal.
                for (uint32_t i = 0; i < kChunk; ++i)
                    chunk[2 * i] = chunk[2 * i + 1] = 0.5f * std::sin(0.01f * float(c * kChunk + i));
                provider->QueueSampleFrames(chunk.data(), kChunk);
            }
            // Set after the last chunk is queued. Once the main thread sees it, the queued count
            // can no longer grow.
            produced = true;
        });
    size_t checked = 0;
    // The flag is tested first and the queue second. An empty queue means nothing while the
    // producer may still add to it; read in the other order, the loop could end with the last
    // chunk unplayed.
    while (!produced || provider->GetQueuedFrames() > 0)
    {
        MixFrames(1);
        // The position is kept between frames, so each sample is checked once. The limit is the
        // amplitude of 0.5 times the volume of 0.5.
        for (; checked < m_Probe.samples.size(); ++checked)
            ASSERT_LE(std::fabs(m_Probe.samples[checked]), 0.25f + 1e-6f) << "sample " << checked;
    }
    producer.join();
    // Nothing to skip and no overflow message: no frame was dropped on the way in.
    EXPECT_EQ(provider->GetFramesToSkip(), 0u);
    EXPECT_EQ(log.CountMessage("AudioSampleProvider buffer overflow."), 0u);
    // Gone while the mixer runs the frame's blocks.
    Frame();
    m_Made.erase(std::find(m_Made.begin(), m_Made.end(), &source));
    DestroySingleObject(&source);
    Kit().update();
    AudioSampleProvider::Release(provider);
}

TEST_F(AudioSourceVideoAudioTest, NoTrackForAnUnknownProviderOrWhileAudioIsDisabled)
{
    AudioSource& source = MakeSource(Vector3f::zero, nullptr);
    EXPECT_EQ(source.CreateVideoAudioTrack(0xFFFFFFF0u), nullptr);
    const uint32_t id = AudioSampleProvider::Create(2, kRate);
    // The provider exists this time, so the null result can only come from audio being disabled.
    Audio().SetDisableAudio(true);
    EXPECT_EQ(source.CreateVideoAudioTrack(id), nullptr);
    Audio().SetDisableAudio(false);
    EXPECT_EQ(source.GetVideoAudioTrackCount(), 0u);
    // A refused track must leave no trace: the source is not kept active for it.
    EXPECT_FALSE(Audio().IsSourceActive(&source));

    // A reload of the kit takes the source's tracks with its other kit objects.
    ASSERT_NE(source.CreateVideoAudioTrack(id), nullptr);
    Audio().ReloadSystem();
    EXPECT_EQ(source.GetVideoAudioTrackCount(), 0u);
    // The reload closed the kit that owned the probe's DSP. The pointer is dropped here because
    // the fixture's destructor still releases the probe.
    m_Probe.dsp = nullptr;
}

} // namespace
