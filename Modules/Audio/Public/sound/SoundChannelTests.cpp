/*
 * Checks what a channel does before, while and after it has a kit channel. A nonblocking sound
 * gives a channel whose setters only fill the buffer, until the end of the load plays it and sends
 * the stored values; a blocking sound gives one with a kit channel at once. Results are mostly
 * read through the kit's own getters, so the tests see what arrived there and not just what the
 * channel remembers. Frame lets the kit report ended channels, and only then does a stopped
 * playing channel go.
 */
#include "Modules/Audio/Public/sound/SoundChannel.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using soundtest::kBlocking;
using soundtest::kNonBlocking;
using Bits = SoundChannelInstance::ParameterBuffer;

class SoundChannelTest : public soundtest::SoundLayerTest
{
  protected:
    // Blocking, so the sound is loaded on return and a channel made from it gets its kit channel
    // at once.
    SoundHandle Loaded() { return Sounds().GetHandle(WriteBank(1, 48000), 0, kBlocking, 0, nullptr, false); }
};

TEST_F(SoundChannelTest, BufferedParametersAreSentOnceWhenTheKitChannelArrives)
{
    // Nonblocking, so the channel below has no kit channel yet and each setter only stores its
    // value and marks it pending.
    SoundHandle handle = Sounds().GetHandle(WriteBank(1, 48000), 0, kNonBlocking, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel);
    FMOD::ChannelGroup* group = Audio().GetChannelGroup_FX_UseVolume();
    channel->setMute(true);
    channel->SetLoop(true);
    channel->setChannelGroup(group);
    channel->setPriority(7);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 4096);
    channel->setDelay(FMOD_DELAYTYPE_END_MS, 1, 2);
    channel->setPan(0.5f);
    const FMOD_VECTOR velocity = {1, 0, 0};
    // A null position leaves the position bit clear. The velocity is stored alone and, as checked
    // below, stays pending even after the kit channel arrives.
    channel->set3DAttributes(nullptr, &velocity);
    channel->set3DPanLevel(2.0f);
    const uint32_t pending = channel->GetParameterBuffer().pending;
    EXPECT_TRUE(pending & Bits::kBufferPending);
    EXPECT_TRUE(pending & Bits::kPanLevel3D);
    // Both start at 9, so a getter that wrote nothing would fail the checks. The 1 and 2 come from
    // the buffer, since there is no kit channel to ask.
    unsigned int high = 9, low = 9;
    EXPECT_EQ(channel->getDelay(FMOD_DELAYTYPE_END_MS, &high, &low), FMOD_OK);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 2u);
    bool playing = true, isVirtual = false;
    channel->isPlaying(&playing);
    channel->isVirtual(&isVirtual);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(isVirtual);

    {
        LogCapture log;
        // Finishing the load plays the pending channel, which sends its buffer. The log is
        // captured around this step because the refusal of the pan level shows up only there.
        FinishLoading();
        size_t refused = 0;
        for (const CapturedLogEntry& entry : log.GetEntries())
            refused += entry.message.rfind("Modules/Audio/Public/sound/SoundChannel(", 0) == 0 &&
                       entry.message.find(") : Error executing m_FMODChannel->set3DPanLevel(panLevel3D) (A parameter "
                                          "is invalid.)") != std::string::npos;
        EXPECT_EQ(refused, 1u) << "the buffered pan level goes to the kit as stored, which refuses 2";
    }
    FMOD::Channel* kit = channel->GetFMODChannel();
    ASSERT_NE(kit, nullptr);
    bool mute = false;
    FMOD_MODE mode = 0;
    FMOD::ChannelGroup* kitGroup = nullptr;
    int priority = 0;
    float pan = 0;
    kit->getMute(&mute);
    kit->getMode(&mode);
    kit->getChannelGroup(&kitGroup);
    kit->getPriority(&priority);
    kit->getPan(&pan);
    kit->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_TRUE(mute);
    EXPECT_TRUE(mode & FMOD_LOOP_NORMAL);
    EXPECT_EQ(kitGroup, group);
    EXPECT_EQ(priority, 7);
    EXPECT_EQ(pan, 0.5f);
    EXPECT_EQ(low, 4096u);
    // The comparison is exact: 2 + 64 + 1024 = 1090. The refused pan level is therefore no longer
    // pending, and neither is the general pending bit. The start delay used the second bit of each
    // delay group, so only the first bits remain.
    EXPECT_EQ(channel->GetParameterBuffer().pending, Bits::kVelocity | Bits::kDelayHigh | Bits::kDelayLow)
        << "all sent but a velocity without position and the delay of type 0";

    // Changed on the kit side, then applied again: nothing is sent twice.
    kit->setPan(-0.25f);
    channel->ApplyBufferedParameters();
    kit->getPan(&pan);
    EXPECT_EQ(pan, -0.25f);
    {
        LogCapture log;
        channel->set3DPanLevel(2.0f);
        EXPECT_EQ(log.GetCount(), 0u) << "sent at once clamped to 1";
    }
    channel->setPan(0.75f);
    kit->getPan(&pan);
    EXPECT_EQ(pan, 0.75f) << "with a kit channel a setter goes straight through";
    EXPECT_EQ(channel->GetParameterBuffer().pending & Bits::kPan, 0u);
}

TEST_F(SoundChannelTest, VolumePitchAndPauseAreRecomputedFromTheirFactors)
{
    SoundHandle handle = Loaded();
    SoundChannel channel = handle.CreateChannel(true);
    FMOD::Channel* kit = channel->GetFMODChannel();
    ASSERT_NE(kit, nullptr);
    float base = 0;
    kit->getFrequency(&base);
    // Read before any pitch is set, so it can serve as the base for the frequency check further
    // down.
    EXPECT_EQ(base, float(soundtest::SoundLayerTest::kRate));

    struct Case
    {
        float source, attenuation, oneShot;
        bool applyOneShot;
        float volume;
    };
    // The volume is source times attenuation, times the one shot scale only when that is applied.
    // The first two rows carry a scale of 0.1 that must not count: 0.5 * 0.5 = 0.25. The last
    // gives 0.5 * 0.5 * 0.5 = 0.125.
    const Case cases[] = {
        {0.5f, 1.0f, 0.1f, false, 0.5f},
        {0.5f, 0.5f, 0.1f, false, 0.25f},
        {0.5f, 0.5f, 0.5f, true, 0.125f},
    };
    for (const Case& c : cases)
    {
        channel->SetSourceVolume(c.source);
        channel->SetSpatialAttenuation(c.attenuation);
        channel->SetOneShotScale(c.oneShot, c.applyOneShot);
        float volume = 0;
        kit->getVolume(&volume);
        EXPECT_FLOAT_EQ(volume, c.volume);
    }
    channel->SetPitch(2.0f);
    channel->SetDopplerPitch(0.5f);
    // Replaces the 2.0 instead of multiplying it in, so the frequency ends at 1.5 * 0.5 = 0.75 of
    // the base, not at 1.5 of it.
    channel->SetPitch(1.5f);
    float frequency = 0;
    kit->getFrequency(&frequency);
    EXPECT_FLOAT_EQ(frequency, 1.5f * 0.5f * base);
    channel->SetPaused(false);
    bool paused = true;
    kit->getPaused(&paused);
    EXPECT_FALSE(paused);
}

TEST_F(SoundChannelTest, StoppingDestroysPendingChannelsAtOnceAndPlayingOnesAtTheirEnd)
{
    SoundHandle loading = Sounds().GetHandle(WriteBank(1, 48000), 0, kNonBlocking, 0, nullptr, false);
    SoundChannel pending = loading.CreateChannel(false);
    const size_t before = Sounds().GetChannelCount();
    // No kit channel means no end callback to wait for: the handle turns null within this call,
    // and the channel leaves the lists of the manager and of its sound.
    pending->Stop();
    EXPECT_FALSE(pending);
    EXPECT_EQ(Sounds().GetChannelCount(), before - 1);
    EXPECT_EQ(loading.GetInstance()->GetChannelCount(), 0u);

    SoundHandle handle = Loaded();
    SoundChannel playing = handle.CreateChannel(false);
    ASSERT_TRUE(playing);
    playing->Stop();
    EXPECT_TRUE(playing) << "alive until the kit reports the end";
    {
        // Until then a stopped channel is not stopped again: neither by a second Stop nor by its
        // sound going (as when a source and then its clip are destroyed in one frame).
        SoundHandle other = Loaded();
        SoundChannel second = other.CreateChannel(false);
        ASSERT_TRUE(second);
        second->Stop();
        LogCapture log;
        playing->Stop();
        // Disposing the sound stops the channels it still lists, and this one was already stopped.
        // An empty log shows that the kit got no further stop for it.
        other.GetInstance()->Dispose();
        EXPECT_EQ(log.GetCount(), 0u) << (log.GetCount() ? log.GetEntries()[0].message : "");
        EXPECT_TRUE(second);
        Frame();
        EXPECT_FALSE(second);
    }
    Frame();
    EXPECT_FALSE(playing);
    EXPECT_EQ(handle.GetInstance()->GetChannelCount(), 0u);

    // A sound whose last handle is its channel's goes when the channel ends.
    FinishLoading();
    // The temporary handle dies with this statement, so from here on the channel's own handle is
    // all that keeps the sound.
    SoundChannel last = Loaded().CreateChannel(false);
    ASSERT_TRUE(last);
    const size_t loaded = Sounds().GetLoadedCount();
    last->Stop();
    Frame();
    EXPECT_FALSE(last);
    // One frame is enough for the whole chain: the end callback destroys the channel, its handle
    // queues the sound, and the queue is emptied again.
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u);
    EXPECT_EQ(Sounds().GetLoadedCount(), loaded - 1);
}

TEST_F(SoundChannelTest, TheEndCallbackTrustsOnlyItsOwnTag)
{
    SoundHandle handle = Loaded();
    SoundChannel channel = handle.CreateChannel(false);
    FMOD::Channel* kit = channel->GetFMODChannel();
    SoundUserDataGeneric foreign;
    // Tags a record with a sound instance, so the callback finds user data of the wrong type and
    // must leave the channel alone.
    foreign.Set(handle.GetInstance());
    kit->setUserData(&foreign);
    EXPECT_EQ(SoundChannelInstance::FMODChannelCallback(reinterpret_cast<FMOD_CHANNEL*>(kit),
                                                        FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr),
              FMOD_OK);
    EXPECT_TRUE(channel) << "a sound's record is not a channel's";
    kit->setUserData(nullptr);
    EXPECT_EQ(SoundChannelInstance::FMODChannelCallback(reinterpret_cast<FMOD_CHANNEL*>(kit),
                                                        FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr),
              FMOD_OK);
    EXPECT_TRUE(channel);
    channel->SetFMODChannel(kit);
    EXPECT_EQ(SoundChannelInstance::FMODChannelCallback(reinterpret_cast<FMOD_CHANNEL*>(kit),
                                                        FMOD_CHANNEL_CALLBACKTYPE_VIRTUALVOICE, nullptr, nullptr),
              FMOD_OK);
    EXPECT_TRUE(channel) << "only the end destroys";
}
} // namespace
