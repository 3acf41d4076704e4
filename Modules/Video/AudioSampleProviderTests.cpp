/*
 * Drives the provider through its public calls and checks frame counts, notifications and output
 * samples. A fixture creates one provider and holds a handle to it, Record stores what the
 * callbacks report, and Faded works out the value a frame should have after the fades. Producer
 * and consumer calls take turns on one thread, so the expected counts are exact. The fixture's
 * default ring of 524288 bytes holds 65536 stereo frames, a figure several tests build on.
 */
#include "Modules/Video/AudioSampleProvider.h"

#include "Modules/Audio/Public/SampleHelpers/AudioSampleHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Dropping the handle at the end of a test does not free the provider: the registry keeps its own
// reference, so ids used by earlier tests stay taken.
struct ProviderFixture
{
    explicit ProviderFixture(uint16_t channels = 2, uint32_t rate = 48000)
    {
        id = AudioSampleProvider::Create(channels, rate);
        EXPECT_TRUE(AudioSampleProvider::Acquire(id, provider));
    }
    ~ProviderFixture() { AudioSampleProvider::Release(provider); }

    // Frames of the value on every channel.
    std::vector<float> Frames(uint32_t count, float value) const
    {
        return std::vector<float>(size_t(count) * provider->GetChannelCount(), value);
    }

    uint32_t id = 0;
    AudioSampleProviderHandle provider;
};

// The count adds up over calls, while the other two fields hold the last call's values. The object
// must outlive the last queue call, since the provider keeps a raw pointer to it.
struct Calls
{
    uint32_t count = 0;
    uint32_t providerId = 0;
    uint32_t frames = 0;
};

void Record(void* userData, uint32_t providerId, uint32_t frames)
{
    Calls& calls = *static_cast<Calls*>(userData);
    ++calls.count;
    calls.providerId = providerId;
    calls.frames = frames;
}

TEST(AudioSampleProvider, RingsHoldOneToTwoSecondsInAPowerOfTwo)
{
    struct Case
    {
        uint16_t channels;
        uint32_t rate;
        uint32_t capacity;
    };
    // The limit is channels x rate x 8 bytes and the capacity must stay below it: 352800 gives
    // 262144 and 2304000 gives 2097152, while 524288 is itself a power of two and so gives 262144.
    const Case cases[] = {
        {2, 48000, 524288}, // 768000 bytes of two seconds
        {1, 44100, 262144},
        {6, 48000, 2097152},
        {2, 32768, 262144}, // exactly a power of two: the next one down
    };
    for (const Case& c : cases)
    {
        ProviderFixture fixture(c.channels, c.rate);
        EXPECT_EQ(fixture.provider->GetCapacity(), c.capacity) << c.channels << " x " << c.rate;
        EXPECT_EQ(fixture.provider->GetFrameSize(), 4u * c.channels);
        EXPECT_EQ(fixture.provider->GetFreeFrames(), c.capacity / (4u * c.channels));
    }
    EXPECT_EQ(AudioSampleProvider::Create(0, 48000), 0u);
    EXPECT_EQ(AudioSampleProvider::Create(2, 0), 0u);
}

TEST(AudioSampleProvider, IdsStartAboveZeroAndSkipItWhenTheCounterWraps)
{
    ProviderFixture first;
    EXPECT_NE(first.id, 0u);
    ProviderFixture second;
    EXPECT_GT(second.id, first.id);

    // Create raises the counter before using it, so the next id is 0xFFFFFFFF. The one after wraps
    // to 0, which is passed over, and then climbs from 1 past the ids still in the map.
    AudioSampleProvider::SetIdCounter(0xFFFFFFFEu);
    ProviderFixture last;
    EXPECT_EQ(last.id, 0xFFFFFFFFu);
    ProviderFixture wrapped;
    EXPECT_NE(wrapped.id, 0u);
    EXPECT_NE(wrapped.id, first.id) << "ids still registered are skipped";
    EXPECT_NE(wrapped.id, second.id);
    EXPECT_EQ(wrapped.provider->GetId(), wrapped.id);

    AudioSampleProviderHandle unknown;
    EXPECT_FALSE(AudioSampleProvider::Acquire(0, unknown));
    EXPECT_EQ(unknown, nullptr);
}

TEST(AudioSampleProvider, HandlesCountTheirReferences)
{
    ProviderFixture fixture;
    // Three references from here: the registry's, the fixture's and the copy's. The
    // self-assignment goes to four and back, and the release below leaves two.
    AudioSampleProviderHandle copy = fixture.provider;
    EXPECT_EQ(copy.get(), fixture.provider.get());
    const AudioSampleProviderHandle& alias = copy;
    copy = alias; // keeps its reference
    AudioSampleProvider::Release(fixture.provider);
    EXPECT_EQ(fixture.provider, nullptr);
    // The registry and the copy still hold it.
    AudioSampleProviderHandle again;
    ASSERT_TRUE(AudioSampleProvider::Acquire(fixture.id, again));
    EXPECT_EQ(again.get(), copy.get());
    EXPECT_EQ(copy->GetQueuedFrames(), 0u);
}

TEST(AudioSampleProvider, OverflowAcceptsTheFreeFramesAndWarnsOncePerCall)
{
    ProviderFixture fixture;
    AudioSampleProvider& provider = *fixture.provider;
    Calls overflow;
    provider.SetOverflowCallback(&Record, &overflow);
    const std::vector<float> frames = fixture.Frames(65536 + 100, 0.25f);

    LogCapture log;
    EXPECT_EQ(provider.QueueSampleFrames(frames.data(), 65000), 65000u);
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_EQ(overflow.count, 0u);

    // 536 of the 65536 frames are still free, so 100 of the 636 are lost, and the callback and the
    // warning both give that figure.
    EXPECT_EQ(provider.QueueSampleFrames(frames.data(), 636), 536u);
    EXPECT_EQ(provider.GetQueuedFrames(), 65536u);
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_TRUE(log.Contains("AudioSampleProvider buffer overflow. 100 sample frames discarded."));
    EXPECT_EQ(overflow.count, 1u);
    EXPECT_EQ(overflow.providerId, fixture.id);
    EXPECT_EQ(overflow.frames, 100u);

    EXPECT_EQ(provider.QueueSampleFrames(frames.data(), 7), 0u) << "a full ring takes nothing";
    EXPECT_TRUE(log.Contains("AudioSampleProvider buffer overflow. 7 sample frames discarded."));
    EXPECT_EQ(log.GetCount(), 2u);

    // A null pointer or a count of 0 returns before the overflow check, so neither call reports
    // anything.
    EXPECT_EQ(provider.QueueSampleFrames(nullptr, 10), 0u);
    EXPECT_EQ(provider.QueueSampleFrames(frames.data(), 0), 0u);
    EXPECT_EQ(log.GetCount(), 2u) << "nothing offered, nothing discarded";
}

TEST(AudioSampleProvider, ThresholdZeroNotifiesExactlyWhenAWriteFillsTheRing)
{
    ProviderFixture fixture;
    AudioSampleProvider& provider = *fixture.provider;
    Calls available;
    provider.SetAvailableCallback(&Record, &available);
    const std::vector<float> frames = fixture.Frames(65536, 0.5f);

    // With threshold 0 the test comes down to accepted >= free before: 65535 against 65536 fails,
    // then 1 against 1 passes.
    EXPECT_EQ(provider.QueueSampleFrames(frames.data(), 65535), 65535u);
    EXPECT_EQ(available.count, 0u) << "one frame still free";
    LogCapture log;
    EXPECT_EQ(provider.QueueSampleFrames(frames.data(), 2), 1u);
    EXPECT_EQ(available.count, 1u);
    EXPECT_EQ(available.frames, 65536u);
    // Free space is 0 before this call, and 0 < 0 fails, so a full ring does not notify again.
    EXPECT_EQ(provider.QueueSampleFrames(frames.data(), 1), 0u);
    EXPECT_EQ(available.count, 1u) << "already full: the free space did not fall to the threshold";

    // With frames marked for skipping the notification counts only what will be heard.
    std::vector<float> out(size_t(1024) * 2);
    provider.SkipQueuedFrames();
    EXPECT_EQ(provider.GetFramesToSkip(), 65536u);
    // The request is for 1024 frames, but 64 faded ones are all that comes out: the other 65472
    // are dropped unheard, which empties the ring, and padding is off.
    EXPECT_EQ(provider.ConsumeSampleFrames(out.data(), 2 * 1024), 64u) << "the fade-out of the dropped frames";
    EXPECT_EQ(provider.GetQueuedFrames(), 0u);
    EXPECT_EQ(provider.GetFramesToSkip(), 0u);

    provider.SetFreeFrameThreshold(1000);
    EXPECT_EQ(provider.QueueSampleFrames(frames.data(), 64536), 64536u);
    EXPECT_EQ(available.count, 2u) << "free space fell from 65536 to exactly 1000";
    EXPECT_EQ(available.frames, 64536u);
    EXPECT_EQ(provider.QueueSampleFrames(frames.data(), 10), 10u);
    EXPECT_EQ(available.count, 2u) << "already below the threshold";
}

TEST(AudioSampleProvider, AnEmptyRingGivesSilenceOnlyWithPadding)
{
    ProviderFixture fixture;
    AudioSampleProvider& provider = *fixture.provider;
    std::vector<float> out(256, 7.0f);
    EXPECT_EQ(provider.ConsumeSampleFrames(out.data(), 256), 0u);
    EXPECT_EQ(out, std::vector<float>(256, 7.0f)) << "the output is left alone";
    EXPECT_EQ(provider.ConsumeSampleFrames(out.data(), 1), 0u) << "less than a frame asked";

    provider.SetSilencePadding(true);
    EXPECT_EQ(provider.ConsumeSampleFrames(out.data(), 256), 128u);
    EXPECT_EQ(out, std::vector<float>(256, 0.0f));
}

// A frame's expected value after the fades: data starts after 64 silent frames, fades in over
// its first 64 frames and out over its last 64 before the gap.
float Faded(size_t frame, size_t dataFrames, float value)
{
    // The frame must lie below 64 + dataFrames, or the unsigned index dataFrames - 1 - data wraps.
    // With 300 data frames, output frame 64 takes table[0] on the way in and output frame 363
    // takes table[0] on the way out.
    const float* table = GetAudioFadeTable();
    if (frame < 64)
        return 0.0f;
    const size_t data = frame - 64;
    float gain = data < 64 ? table[data] : 1.0f;
    if (data + 64 >= dataFrames)
        gain *= table[dataFrames - 1 - data];
    return value * gain;
}

TEST(AudioSampleProvider, DataFadesInAfterSilenceAndOutBeforeAGap)
{
    ProviderFixture fixture;
    AudioSampleProvider& provider = *fixture.provider;
    const std::vector<float> frames = fixture.Frames(300, 1.0f);
    ASSERT_EQ(provider.QueueSampleFrames(frames.data(), 300), 300u);

    std::vector<float> out(size_t(512) * 2, 9.0f);
    // The request has room for 448 data frames after the lead-in and the ring gives 300, so the
    // shortfall marks a gap and the last 64 of them fade out.
    EXPECT_EQ(provider.ConsumeSampleFrames(out.data(), 2 * 512), 64u + 300u);
    for (size_t frame = 0; frame < 364; ++frame)
        for (size_t channel = 0; channel < 2; ++channel)
            ASSERT_FLOAT_EQ(out[frame * 2 + channel], Faded(frame, 300, 1.0f)) << frame;
    EXPECT_EQ(out[364 * 2], 9.0f) << "nothing written past the frames produced";

    // After the gap the next data starts from silence again; with padding the rest is silence.
    provider.SetSilencePadding(true);
    ASSERT_EQ(provider.QueueSampleFrames(frames.data(), 200), 200u);
    std::fill(out.begin(), out.end(), 9.0f);
    EXPECT_EQ(provider.ConsumeSampleFrames(out.data(), 2 * 512), 512u);
    for (size_t frame = 0; frame < 512; ++frame)
        ASSERT_FLOAT_EQ(out[frame * 2], frame < 264 ? Faded(frame, 200, 1.0f) : 0.0f) << frame;
}

TEST(AudioSampleProvider, TheLeadInSilenceSpansRequestsShorterThanIt)
{
    ProviderFixture fixture(1, 48000);
    AudioSampleProvider& provider = *fixture.provider;
    const std::vector<float> frames = fixture.Frames(1000, 1.0f);
    ASSERT_EQ(provider.QueueSampleFrames(frames.data(), 1000), 1000u);
    std::vector<float> out(48);
    for (int call = 0; call < 2; ++call)
    {
        ASSERT_EQ(provider.ConsumeSampleFrames(out.data(), 24), 24u);
        EXPECT_EQ(out[23], 0.0f) << call;
    }
    // The first two calls used 48 of the 64 silent frames, so this one has the other 16 and then
    // 32 data frames, over which the whole fade-in is squeezed.
    ASSERT_EQ(provider.ConsumeSampleFrames(out.data(), 48), 48u);
    EXPECT_EQ(out[15], 0.0f) << "the last of the 64 silent frames";
    EXPECT_EQ(out[16], GetAudioFadeTable()[0]);
    EXPECT_FLOAT_EQ(out[47], GetAudioFadeTable()[62]) << "a 32-frame fade-in steps through the table by two";
    EXPECT_EQ(provider.GetQueuedFrames(), 1000u - 32u);
}

TEST(AudioSampleProvider, ContinuousDataIsNotFadedBetweenCalls)
{
    ProviderFixture fixture(1, 48000);
    AudioSampleProvider& provider = *fixture.provider;
    std::vector<float> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i + 1);
    ASSERT_EQ(provider.QueueSampleFrames(ramp.data(), 1000), 1000u);
    std::vector<float> out(200);
    EXPECT_EQ(provider.ConsumeSampleFrames(out.data(), 200), 200u);
    // The 64 silent frames leave room for ramp values 1 to 136, and the gain is back at 1 after
    // the first 64 of them.
    EXPECT_EQ(out[199], 136.0f) << "after 64 silent frames and the fade-in";
    for (uint32_t call = 0; call < 3; ++call)
    {
        // In all 136 + 3 x 200 = 736 of the 1000 frames are read, so the ring does not run dry and
        // no fade-out alters the values, which must match exactly.
        EXPECT_EQ(provider.ConsumeSampleFrames(out.data(), 200), 200u);
        for (size_t i = 0; i < 200; ++i)
            ASSERT_EQ(out[i], float(137 + call * 200 + i)) << "call " << call << ", frame " << i;
    }
}

TEST(AudioSampleProvider, SkippedFramesFadeOutAndTheNextDataFadesIn)
{
    ProviderFixture fixture;
    AudioSampleProvider& provider = *fixture.provider;
    const std::vector<float> old = fixture.Frames(1000, 1.0f);
    ASSERT_EQ(provider.QueueSampleFrames(old.data(), 1000), 1000u);
    std::vector<float> out(size_t(200) * 2);
    ASSERT_EQ(provider.ConsumeSampleFrames(out.data(), 400), 200u); // through the start-up fade

    provider.SkipQueuedFrames();
    // The 200 frames produced were 64 silent and 136 read, so 864 of the 1000 are left to mark.
    EXPECT_EQ(provider.GetFramesToSkip(), 864u);
    const std::vector<float> next = fixture.Frames(500, 0.5f);
    ASSERT_EQ(provider.QueueSampleFrames(next.data(), 500), 500u);

    const float* table = GetAudioFadeTable();
    std::fill(out.begin(), out.end(), 9.0f);
    EXPECT_EQ(provider.ConsumeSampleFrames(out.data(), 400), 200u);
    for (size_t frame = 0; frame < 200; ++frame)
    {
        // The output is 64 old frames fading out, then 136 new ones at half level, the first 64 of
        // them fading in. No silence lies between, because a call that skips frames does not take
        // the lead-in branch.
        const float expected = frame < 64 ? table[63 - frame] : frame < 128 ? 0.5f * table[frame - 64] : 0.5f;
        ASSERT_FLOAT_EQ(out[frame * 2 + 1], expected) << frame;
    }
    EXPECT_EQ(provider.GetFramesToSkip(), 0u);
    EXPECT_EQ(provider.GetQueuedFrames(), 500u - 136u) << "only the skipped frames were dropped";
}

TEST(AudioSampleProvider, FramesStayWholeAcrossTheWrapOfARingWithATail)
{
    // Three channels at 100 Hz: a 2048-byte ring of 170 frames and an 8-byte tail.
    ProviderFixture fixture(3, 100);
    AudioSampleProvider& provider = *fixture.provider;
    ASSERT_EQ(provider.GetCapacity(), 2048u);
    ASSERT_EQ(provider.GetFreeFrames(), 170u);
    std::vector<float> samples(size_t(600) * 3);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i);
    std::vector<float> out(size_t(120) * 3);

    size_t queued = 0, consumed = 0;
    // Keep the ring from running dry so no fade touches the middle of the stream.
    queued += provider.QueueSampleFrames(samples.data(), 170);
    ASSERT_EQ(queued, 170u);
    ASSERT_EQ(provider.ConsumeSampleFrames(out.data(), 3 * 100), 100u);
    // Of the 100 frames 64 were lead-in silence, so 36 came from the ring. The fade-in altered
    // these, so they cannot be compared with the input.
    consumed += 100 - 64;
    while (queued < 600)
    {
        // In the first pass the write position is at byte 2040, so the writer skips the 8-byte
        // tail and places 36 frames from offset 0.
        const uint32_t accepted = provider.QueueSampleFrames(samples.data() + queued * 3, uint32_t(600 - queued));
        ASSERT_GT(accepted, 0u);
        queued += accepted;
        // One frame stays in the ring, since emptying it would fade out the end of the output; 120
        // is what out can hold.
        const uint32_t frames = std::min<uint32_t>(120, provider.GetQueuedFrames() - 1);
        ASSERT_EQ(provider.ConsumeSampleFrames(out.data(), 3 * frames), frames);
        for (size_t i = 0; i < size_t(frames) * 3; ++i)
            ASSERT_EQ(out[i], samples[consumed * 3 + i]) << "frame " << consumed + i / 3;
        consumed += frames;
    }
}
} // namespace
