/*
 * Plays short synthetic sounds and units through a whole system and compares the mixed stereo
 * samples with values worked out by hand. Each test starts the system, sets up its objects,
 * advances by whole blocks and then reads the captured mix. The capture grows for as long as the
 * system runs, so tests that measure repeatedly note its size first and look only at what was
 * added. Sources are constants or ramps, which lets a sample's value show directly which gain or
 * source position produced it.
 */
#include "Platform/FMOD/TestSupport/FMODTestSupport.h"

#include <cmath>

namespace FMOD::test
{
namespace
{
using FMODMixerTests = KitFixture;

// One source layout with its settings and the gains expected from them. A mono case uses only the
// first entry of each gain array, since the check loops over the source's channels.
struct PanCase
{
    const char* name;
    int channels;
    float volume;
    float pan;
    float groupVolume;
    float left[2];  // gain of each source channel on the left output
    float right[2]; // and on the right
};

// Mono sources pan at constant power; stereo sources are balanced; group volume multiplies.
TEST_F(FMODMixerTests, MixesSourcesWithVolumePanAndGroupVolume)
{
    // About 0.7071. Its square is one half, so the two sides of a centred mono source add up to
    // the power of the source.
    const float kHalf = std::sqrt(0.5f);
    // The gains are products of all the settings. Hard right in the quiet group gives 1 * 0.25 =
    // 0.25 on the right. For stereo, pan 0.5 to the right leaves the right side at the volume,
    // 0.8, and scales the left by 1 - 0.5, giving 0.4; neither source channel crosses to the other
    // side.
    const PanCase cases[] = {
        {"mono centre", 1, 1.0f, 0.0f, 1.0f, {kHalf, 0}, {kHalf, 0}},
        {"mono hard left at half volume", 1, 0.5f, -1.0f, 1.0f, {0.5f, 0}, {0.0f, 0}},
        {"mono hard right in a quiet group", 1, 1.0f, 1.0f, 0.25f, {0.0f, 0}, {0.25f, 0}},
        {"stereo centre", 2, 1.0f, 0.0f, 1.0f, {1, 0}, {0, 1}},
        {"stereo balanced half right", 2, 0.8f, 0.5f, 1.0f, {0.4f, 0}, {0, 0.8f}},
    };
    Start();
    for (const PanCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Four blocks of source outlast the two that are mixed, so the sound's end cannot fall
        // inside the compared range.
        std::vector<float> source = Ramp(kBlock * 4, c.channels);
        Sound* sound = MakePcmSound(source, c.channels);
        ChannelGroup* group = nullptr;
        ASSERT_EQ(m_System->createChannelGroup("test", &group), FMOD_OK);
        ASSERT_EQ(group->setVolume(c.groupVolume), FMOD_OK);
        Channel* channel = nullptr;
        // The channel starts paused so that group, volume and pan are all in place before its
        // first frame is mixed. Started running, it would depend on the setters arriving in time.
        ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
        ASSERT_EQ(channel->setChannelGroup(group), FMOD_OK);
        ASSERT_EQ(channel->setVolume(c.volume), FMOD_OK);
        ASSERT_EQ(channel->setPan(c.pan), FMOD_OK);
        ASSERT_EQ(channel->setPaused(false), FMOD_OK);
        size_t from = Mixed().size();
        Advance(2);
        const std::vector<float>& mixed = Mixed();
        // Two blocks of kBlock frames, each frame holding a left and a right sample.
        ASSERT_EQ(mixed.size(), from + 2 * kBlock * 2);
        for (size_t i = 0; i < 2 * kBlock; ++i)
        {
            float expectLeft = 0, expectRight = 0;
            for (int s = 0; s < c.channels; ++s)
            {
                // The source is interleaved: for stereo, frame 3 lies at indices 6 and 7. Output
                // frame i must come from source frame i, so this also checks that nothing is
                // skipped or repeated at the block border.
                float v = source[i * size_t(c.channels) + size_t(s)];
                expectLeft += v * c.left[s];
                expectRight += v * c.right[s];
            }
            ASSERT_NEAR(mixed[from + 2 * i], expectLeft, 1e-6f) << "frame " << i;
            ASSERT_NEAR(mixed[from + 2 * i + 1], expectRight, 1e-6f) << "frame " << i;
        }
        ASSERT_EQ(channel->stop(), FMOD_OK);
        ASSERT_EQ(group->release(), FMOD_OK);
        ASSERT_EQ(sound->release(), FMOD_OK);
        Advance(0);
    }
}

// Calls made between two updates take effect at the clock the first of them reached, however
// far the mixer thread had come meanwhile.
TEST_F(FMODMixerTests, CallsTakeEffectAtTheClockOfThePreviousUpdate)
{
    Start();
    // A constant 1 panned hard left gives exactly 1 on the left output, so the samples can be
    // compared without a tolerance and the first nonzero frame marks the start.
    std::vector<float> source(kBlock * 16, 1.0f);
    Sound* sound = MakePcmSound(source, 1);
    Advance(3);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    ASSERT_EQ(channel->setPan(-1.0f), FMOD_OK);
    // The high word starts at 1 so that the check for 0 passes only if the call writes it.
    unsigned int hi = 1, lo = 0;
    ASSERT_EQ(m_System->getDSPClock(&hi, &lo), FMOD_OK);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(lo, 3 * kBlock);
    Advance(2);
    const std::vector<float>& mixed = Mixed();
    ASSERT_EQ(mixed.size(), size_t(5 * kBlock * 2));
    // Three blocks had been mixed when the sound was played, so frames below 3 * kBlock are silent
    // and the sound begins on the first frame of the fourth block, already panned.
    for (size_t i = 0; i < 5 * kBlock; ++i)
        ASSERT_EQ(mixed[2 * i], i < 3 * kBlock ? 0.0f : 1.0f) << "frame " << i;
}

// Resampling interpolates linearly between source frames; a start delay by DSP clock starts the
// channel on that very sample.
TEST_F(FMODMixerTests, ResamplesAndStartsAtTheDelayClock)
{
    Start();
    // A straight ramp makes linear interpolation predictable: the value at any fractional position
    // p is p / 1024, with no need to work out the two neighbours.
    std::vector<float> source(kBlock * 8);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = float(i) / 1024.0f;
    Sound* sound = MakePcmSound(source, 1);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
    ASSERT_EQ(channel->setPan(-1.0f), FMOD_OK);
    // At three quarters of the rate each output frame moves 0.75 source frames, so three blocks of
    // output use at most 2.25 of the eight source blocks.
    ASSERT_EQ(channel->setFrequency(kRate * 0.75f), FMOD_OK);
    const unsigned int kStart = 100;
    // The delay is set while the channel is paused, so it is known before the first frame could
    // sound. The clock is given as a high and a low word, here 0 and 100.
    ASSERT_EQ(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, kStart), FMOD_OK);
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    Advance(3);
    const std::vector<float>& mixed = Mixed();
    for (size_t i = 0; i < 3 * kBlock; ++i)
    {
        // Frame 100 reads source position 0, frame 101 reads 0.75 and frame 102 reads 1.5, halfway
        // between source frames 1 and 2. Counting from kStart shows that the fractional position
        // also begins at the delayed sample.
        float expect = i < kStart ? 0.0f : float(i - kStart) * 0.75f / 1024.0f;
        ASSERT_NEAR(mixed[2 * i], expect, 1e-5f) << "frame " << i;
    }
}

// Nested group pitches multiply: a product far beyond any rate plays the sound through at the
// fastest step instead of overflowing the block's frame counts.
TEST_F(FMODMixerTests, PlaysThroughAtTheFastestStepUnderHugeGroupPitches)
{
    Start();
    ChannelGroup* outer = nullptr;
    ChannelGroup* inner = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("outer", &outer), FMOD_OK);
    ASSERT_EQ(m_System->createChannelGroup("inner", &inner), FMOD_OK);
    ASSERT_EQ(outer->addGroup(inner), FMOD_OK);
    // The product of both pitches is 1e40, beyond the largest float of about 3.4e38, so in float
    // arithmetic it becomes infinity.
    ASSERT_EQ(outer->setPitch(1e20f), FMOD_OK);
    ASSERT_EQ(inner->setPitch(1e20f), FMOD_OK);
    // The sound is 128 blocks long and must be used up within a single block, so the fastest step
    // has to cover at least 128 source frames per output frame.
    Sound* sound = MakePcmSound(std::vector<float>(kBlock * 128, 0.5f), 1);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    ASSERT_EQ(channel->setChannelGroup(inner), FMOD_OK);
    Advance(1);
    Mixed();
    // A channel still counts as playing right after the block in which its sound runs out, so one
    // more advance, by zero blocks, is needed before the end can be seen.
    Advance(0);
    // Starts true so that only a written false lets the test pass.
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    // A zero pitch times the overflowed product holds the channel where it is.
    ASSERT_EQ(outer->setPitch(1e38f), FMOD_OK);
    // In float arithmetic the outer product is infinite again, and infinity times zero is NaN, not
    // zero. The halted group checks that such a pitch still counts as no movement.
    ASSERT_EQ(inner->setPitch(1e38f), FMOD_OK);
    ChannelGroup* halted = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("halted", &halted), FMOD_OK);
    ASSERT_EQ(inner->addGroup(halted), FMOD_OK);
    ASSERT_EQ(halted->setPitch(0.0f), FMOD_OK);
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    ASSERT_EQ(channel->setChannelGroup(halted), FMOD_OK);
    Advance(2);
    Mixed();
    // Starts at 1 so that position 0 has to be written by the call.
    unsigned int position = 1;
    ASSERT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
    EXPECT_EQ(position, 0u);
}

// A sound that loops between its loop points goes on past its end; one that does not ends,
// its end callback runs inside update and its channel is free again.
TEST_F(FMODMixerTests, LoopsBetweenLoopPointsAndEndsWithACallbackInUpdate)
{
    // A single channel is allowed, so the second playSound below must fail while the first sound
    // loops, and a later success proves that the channel was given back.
    Start(FMOD_OUTPUTTYPE_NOSOUND, 1);
    std::vector<float> source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Sound* looped = MakePcmSound(source, 1, FMOD_LOOP_NORMAL);
    // Both loop points belong to the loop: frames 4 to 7 hold the values 5 to 8, so the loop is
    // four frames long. Values 9 and 10 after it are never heard.
    ASSERT_EQ(looped->setLoopPoints(4, FMOD_TIMEUNIT_PCM, 7, FMOD_TIMEUNIT_PCM), FMOD_OK);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, looped, false, &channel), FMOD_OK);
    ASSERT_EQ(channel->setPan(-1.0f), FMOD_OK);
    Channel* second = nullptr;
    EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, looped, false, &second), FMOD_ERR_CHANNEL_ALLOC);
    Advance(1);
    const std::vector<float>& mixed = Mixed();
    const float expect[] = {1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 5};
    for (size_t i = 0; i < std::size(expect); ++i)
        EXPECT_EQ(mixed[2 * i], expect[i]) << "frame " << i;
    unsigned int position = 0;
    ASSERT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // From frame 4 on the position repeats every four frames. After 13 output frames, for example,
    // it would be 4 + (13 - 4) % 4 = 5, the frame after the last 5 in the list above.
    EXPECT_EQ(position, 4 + (kBlock - 4) % 4);
    // The looping sound never ends by itself, so it has to be stopped before the only channel can
    // play the next sound.
    ASSERT_EQ(channel->stop(), FMOD_OK);
    Advance(0);

    // The callback is a plain function pointer, so its lambda cannot capture and counts in a
    // static. The separate reset keeps the count right when the test is repeated in one process.
    static int s_Ends = 0;
    s_Ends = 0;
    Sound* once = MakePcmSound(source, 1);
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, once, false, &channel), FMOD_OK);
    ASSERT_EQ(channel->setCallback(
                  [](FMOD_CHANNEL*, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
                  {
                      // Adds 1 for an end callback and 0 for other types.
                      s_Ends += type == FMOD_CHANNEL_CALLBACKTYPE_END;
                      return FMOD_OK;
                  }),
              FMOD_OK);
    // The ten frames run out early in this block, yet the channel still plays and no callback has
    // come. The end is delivered by the next advance, which keeps the callback inside update.
    Advance(1);
    bool playing = false;
    ASSERT_EQ(channel->isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);
    EXPECT_EQ(s_Ends, 0);
    Advance(1);
    ASSERT_EQ(channel->isPlaying(&playing), FMOD_OK);
    EXPECT_FALSE(playing);
    EXPECT_EQ(s_Ends, 1);
    EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, once, false, &channel), FMOD_OK);
}

// Custom DSPs run their read callback on the mix at the head of a group; bypass passes the mix
// through and a connection's level scales what reaches its output.
TEST_F(FMODMixerTests, RunsCustomDSPsAtAGroupsHead)
{
    Start();
    FMOD_DSP_DESCRIPTION description = {};
    std::snprintf(description.name, sizeof(description.name), "Doubler");
    // The loop counts samples, not frames: length times the input channels. It gives every sample
    // twice its value whatever the channel order.
    description.read = [](FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int inchannels, int)
    {
        for (unsigned int i = 0; i < length * unsigned(inchannels); ++i)
            out[i] = in[i] * 2.0f;
        return FMOD_OK;
    };
    DSP* doubler = nullptr;
    ASSERT_EQ(m_System->createDSP(&description, &doubler), FMOD_OK);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("fx", &group), FMOD_OK);
    DSPConnection* below = nullptr;
    ASSERT_EQ(group->addDSP(doubler, &below), FMOD_OK);
    DSP* head = nullptr;
    ASSERT_EQ(group->getDSPHead(&head), FMOD_OK);
    EXPECT_EQ(head, doubler);
    // Stereo at centre pan passes with gain 1, so the group receives exactly 0.25. This and the
    // factors below are powers of two, so exact comparison works.
    std::vector<float> source(kBlock * 8, 0.25f);
    Sound* sound = MakePcmSound(source, 2);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    ASSERT_EQ(channel->setChannelGroup(group), FMOD_OK);
    struct Step
    {
        bool bypass;
        float mix;
        float expect;
    };
    // The doubler gives 0.25 * 2 = 0.5, bypass leaves 0.25, and a connection level of one half
    // gives 0.25 * 2 * 0.5 = 0.25. Each step sets both values anew, so none depends on the step
    // before.
    for (const Step& step : {Step{false, 1.0f, 0.5f}, Step{true, 1.0f, 0.25f}, Step{false, 0.5f, 0.25f}})
    {
        ASSERT_EQ(doubler->setBypass(step.bypass), FMOD_OK);
        DSPConnection* up = nullptr;
        // Output 0 is the connection from the doubler to the unit it feeds. Its level applies
        // after the callback, and in the bypass step it is set to 1 so that only the bypass is
        // measured.
        ASSERT_EQ(doubler->getOutput(0, nullptr, &up), FMOD_OK);
        ASSERT_EQ(up->setMix(step.mix), FMOD_OK);
        size_t from = Mixed().size();
        Advance(1);
        const std::vector<float>& mixed = Mixed();
        for (size_t i = from; i < mixed.size(); ++i)
            ASSERT_EQ(mixed[i], step.expect) << "bypass " << step.bypass << " mix " << step.mix;
    }
    // Removing the unit must give the group another head before the unit is released.
    ASSERT_EQ(doubler->remove(), FMOD_OK);
    ASSERT_EQ(group->getDSPHead(&head), FMOD_OK);
    EXPECT_NE(head, doubler);
    ASSERT_EQ(doubler->release(), FMOD_OK);
}

// A unit played as a channel: its stereo ramp (left k / 4096, right -k / 4096 at frame k) is
// resampled by the channel's frequency and its group's pitch, and the unit is read for no more
// than the mix uses.
struct UnitRamp
{
    // The number of the next frame to produce. It carries on across calls, so the ramp has no
    // break where one read ends and the next begins.
    uint64_t next = 0;
    uint64_t read = 0;
    int calls = 0;
    bool channelsRight = true;

    static FMOD_RESULT Read(FMOD_DSP_STATE* state, float*, float* out, unsigned int length, int inchannels,
                            int outchannels)
    {
        void* data = nullptr;
        // The callback gets only the state, so it reaches its ramp through the unit behind
        // state->instance and the user data set in the description.
        reinterpret_cast<DSP*>(state->instance)->getUserData(&data);
        auto& ramp = *static_cast<UnitRamp*>(data);
        // Once a call has come with other channel counts the flag stays false, so one check after
        // the mix covers all calls.
        ramp.channelsRight = ramp.channelsRight && inchannels == 2 && outchannels == 2;
        for (unsigned int i = 0; i < length; ++i, ++ramp.next)
        {
            out[2 * i] = float(ramp.next) / 4096.0f;
            out[2 * i + 1] = -float(ramp.next) / 4096.0f;
        }
        ramp.read += length;
        ++ramp.calls;
        return FMOD_OK;
    }
};

TEST_F(FMODMixerTests, PlaysAUnitAsAChannelAtTheChannelsFrequency)
{
    struct Case
    {
        float frequency;
        float groupPitch;
        double step;
    };
    // The step is the frequency over the mix rate times the group pitch: in the last case 0.75 * 2
    // = 1.5 source frames per output frame.
    const Case cases[] = {{float(kRate), 1.0f, 1.0}, {kRate * 0.5f, 1.0f, 0.5}, {kRate * 0.75f, 2.0f, 1.5}};
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz, group pitch " << c.groupPitch);
        // The unit holds a pointer to this local through its user data, so the unit is released
        // before the ramp goes out of scope at the end of the pass.
        UnitRamp ramp;
        FMOD_DSP_DESCRIPTION description = {};
        std::snprintf(description.name, sizeof(description.name), "Ramp");
        description.channels = 2;
        description.read = &UnitRamp::Read;
        description.userdata = &ramp;
        DSP* unit = nullptr;
        ASSERT_EQ(m_System->createDSP(&description, &unit), FMOD_OK);
        ChannelGroup* group = nullptr;
        ASSERT_EQ(m_System->createChannelGroup("units", &group), FMOD_OK);
        ASSERT_EQ(group->setPitch(c.groupPitch), FMOD_OK);
        Channel* channel = nullptr;
        ASSERT_EQ(m_System->playDSP(FMOD_CHANNEL_FREE, unit, true, &channel), FMOD_OK);
        ASSERT_EQ(channel->setChannelGroup(group), FMOD_OK);
        ASSERT_EQ(channel->setFrequency(c.frequency), FMOD_OK);
        ASSERT_EQ(channel->setPaused(false), FMOD_OK);
        const size_t from = Mixed().size();
        Advance(3);
        const std::vector<float>& mixed = Mixed();
        ASSERT_EQ(mixed.size(), from + 3 * kBlock * 2);
        for (size_t i = 0; i < 3 * kBlock; ++i)
        {
            // With step 1.5, output frame 3 reads position 4.5, halfway between ramp frames 4 and
            // 5, and expects 4.5 / 4096.
            const float expect = float(double(i) * c.step) / 4096.0f;
            ASSERT_NEAR(mixed[from + 2 * i], expect, 1e-5f) << "frame " << i;
            ASSERT_NEAR(mixed[from + 2 * i + 1], -expect, 1e-5f) << "frame " << i;
        }
        EXPECT_TRUE(ramp.channelsRight);
        const double used = 3 * kBlock * c.step;
        EXPECT_GE(double(ramp.read), used);
        // Interpolation at a fractional position needs the source frame after it, hence a margin
        // of two frames. It covers all three blocks together, so frames read ahead must be kept
        // for the next block rather than read again.
        EXPECT_LE(double(ramp.read), used + 2) << "read ahead no further than the interpolation needs";
        if (c.step == 1.0)
        {
            // Only at step 1 does a block of output match a block of the unit, so only there is
            // the number of calls fixed.
            EXPECT_EQ(ramp.calls, 3) << "a block at a time";
        }
        ASSERT_EQ(unit->release(), FMOD_OK);
        bool playing = true;
        channel->isPlaying(&playing);
        EXPECT_FALSE(playing) << "releasing the unit stops its channel";
        ASSERT_EQ(group->release(), FMOD_OK);
        Advance(1);
    }
}

// 3D channels pan by the listener-space direction, blended with the 2D pan by the pan level,
// and are attenuated through the rolloff callback.
TEST_F(FMODMixerTests, PansThreeDChannelsAgainstTheListener)
{
    Start();
    // Full level up to a distance of 5 and half beyond it, so a single case at distance 10 shows
    // the callback's effect.
    ASSERT_EQ(m_System->set3DRolloffCallback([](FMOD_CHANNEL*, float distance) { return distance > 5 ? 0.5f : 1.0f; }),
              FMOD_OK);
    // With a constant source of 1 each output sample is the gain itself, and 40 blocks outlast the
    // five cases on one channel.
    std::vector<float> source(kBlock * 40, 1.0f);
    Sound* sound = MakePcmSound(source, 1, FMOD_3D);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    const float kHalf = std::sqrt(0.5f);
    // The last case blends half of the centred 2D pan, 0.7071 on each side, with half of the 3D
    // pan, 0 and 1. That gives about 0.354 on the left and 0.854 on the right.
    struct Case
    {
        FMOD_VECTOR listenerForward;
        FMOD_VECTOR position;
        float panLevel;
        float left, right;
    } cases[] = {
        {{0, 0, 1}, {3, 0, 0}, 1.0f, 0.0f, 1.0f},   // to the right
        {{0, 0, -1}, {3, 0, 0}, 1.0f, 1.0f, 0.0f},  // the listener turned round
        {{0, 0, 1}, {0, 0, 4}, 1.0f, kHalf, kHalf}, // straight ahead
        {{0, 0, 1}, {10, 0, 0}, 1.0f, 0.0f, 0.5f},  // far: the callback halves it
        {{0, 0, 1}, {3, 0, 0}, 0.5f, 0.5f * kHalf, 0.5f * kHalf + 0.5f},
    };
    for (const Case& c : cases)
    {
        FMOD_VECTOR up = {0, 1, 0};
        ASSERT_EQ(m_System->set3DListenerAttributes(0, nullptr, nullptr, &c.listenerForward, &up), FMOD_OK);
        ASSERT_EQ(channel->set3DAttributes(&c.position, nullptr), FMOD_OK);
        ASSERT_EQ(channel->set3DPanLevel(c.panLevel), FMOD_OK);
        size_t from = Mixed().size();
        Advance(1);
        const std::vector<float>& mixed = Mixed();
        // The first frame of the new block is checked, so changed attributes have to apply in full
        // from there rather than fade in.
        EXPECT_NEAR(mixed[from], c.left, 1e-5f);
        EXPECT_NEAR(mixed[from + 1], c.right, 1e-5f);
    }
}

// Past the software channel count the least important channels go virtual: they move on
// without being heard.
TEST_F(FMODMixerTests, MixesOnlyTheMostImportantChannels)
{
    // Four channels may play but only one is mixed in software, so two playing sounds are enough
    // to make one virtual.
    Start(FMOD_OUTPUTTYPE_NOSOUND, 4, nullptr, 1);
    std::vector<float> ones(kBlock * 4, 1.0f);
    Sound* sound = MakePcmSound(ones, 1);
    Channel* low = nullptr;
    Channel* high = nullptr;
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &low), FMOD_OK);
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &high), FMOD_OK);
    // A lower number is more important, so 10 wins over 200 although the other channel was started
    // first.
    ASSERT_EQ(low->setPriority(200), FMOD_OK);
    ASSERT_EQ(low->setPan(1.0f), FMOD_OK);
    ASSERT_EQ(high->setPriority(10), FMOD_OK);
    ASSERT_EQ(high->setPan(-1.0f), FMOD_OK);
    Advance(1);
    const std::vector<float>& mixed = Mixed();
    // The two channels are panned to opposite sides, so left 1 and right 0 shows which was mixed
    // and that the other added nothing.
    EXPECT_EQ(mixed[0], 1.0f);
    EXPECT_EQ(mixed[1], 0.0f);
    bool isVirtual = false;
    ASSERT_EQ(low->isVirtual(&isVirtual), FMOD_OK);
    EXPECT_TRUE(isVirtual);
    unsigned int position = 0;
    ASSERT_EQ(low->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // The unheard channel has still moved on by one full block, so it would come back at the right
    // place.
    EXPECT_EQ(position, kBlock);
}
} // namespace
} // namespace FMOD::test
