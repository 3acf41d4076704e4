/*
 * Checks clip sampling against small curves whose values can be worked out by hand. ClipData
 * builds the arrays, Bind points a clip at them, and Sampler owns the cursor and buffer that
 * sample it. The tests cover reading the stream forward and back, the edges of the dense range,
 * refusal of malformed clips, the sizes and counts of the records, and a clip written and read
 * back. The last test can also write its clip out as a fuzzing seed.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ClipSampling.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

using namespace vintral;
using memory::RecordingAllocator;

namespace
{
uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// One stream key: the value is ((k0 * d + k1) * d + k2) * d + k3, with d the time since the key's
// frame, so k3 is the value at the frame itself.
struct Key
{
    uint32_t curve;
    float k0, k1, k2, k3;
};

// A clip whose arrays live in this fixture; the clip's offsets point into them.
struct ClipData
{
    std::vector<uint32_t> stream;
    std::vector<float> dense;
    std::vector<float> constants;
    Clip clip;

    // Appends one frame in stream layout: time, key count, then five words per key. Frames have to
    // be added in rising time order.
    void Frame(float time, std::initializer_list<Key> keys)
    {
        stream.push_back(FloatWord(time));
        stream.push_back(uint32_t(keys.size()));
        for (const Key& key : keys)
            for (uint32_t word :
                 {key.curve, FloatWord(key.k0), FloatWord(key.k1), FloatWord(key.k2), FloatWord(key.k3)})
                stream.push_back(word);
    }
    // Points the clip at the arrays; call after the last change to their sizes.
    Clip& Bind(uint32_t streamedCurves)
    {
        clip.m_StreamedClip.curveCount = streamedCurves;
        clip.m_StreamedClip.m_DataCount = uint32_t(stream.size());
        // Empty arrays are bound as null, which goes with their count of 0. Frame count, dense
        // curve count, sample rate and begin time are left alone, so a test sets those itself.
        clip.m_StreamedClip.data.Set(stream.empty() ? nullptr : stream.data());
        clip.m_DenseClip.m_SampleCount = uint32_t(dense.size());
        clip.m_DenseClip.m_SampleArray.Set(dense.empty() ? nullptr : dense.data());
        clip.m_ConstantClip.m_DataCount = uint32_t(constants.size());
        clip.m_ConstantClip.data.Set(constants.empty() ? nullptr : constants.data());
        return clip;
    }
};

// Two streamed curves: curve 0 is 1 + t from 0 and 10 + 2 (t - 1) from 1; curve 1 is t^2 from 0.
void TwoCurveStream(ClipData& data)
{
    // Two keys make this frame 12 words or 48 bytes; the single key of the next one adds 7 words,
    // ending the stream at byte 76.
    data.Frame(0.0f, {{0, 0, 0, 1, 1}, {1, 0, 1, 0, 0}});
    data.Frame(1.0f, {{0, 0, 0, 2, 10}});
}

// Keeps references to the allocator and the clip, so both must outlive it. The tests declare it
// after them, which makes it the first to be destroyed.
struct Sampler
{
    Sampler(RecordingAllocator& allocator, const Clip& clip)
        : allocator(allocator), clip(clip), cursor(CreateClipCursor(clip, ClipCurveCount(clip), allocator)),
          output(CreateClipSampleBuffer(clip, allocator))
    {
    }
    ~Sampler()
    {
        DestroyClipSampleBuffer(output, allocator);
        DestroyClipCursor(cursor, allocator);
    }
    // The pointer leads into the shared output buffer, so the next call changes the values behind
    // it.
    const float* At(float time)
    {
        SampleClipCurves(clip, time, *cursor, *output);
        return output->m_Values;
    }
    RecordingAllocator& allocator;
    const Clip& clip;
    ClipCursor* cursor;
    ClipSampleBuffer* output;
};
} // namespace

TEST(ClipSampling, StreamedCurvesReadForwardAndRestartWhenTimeGoesBack)
{
    RecordingAllocator allocator;
    ClipData data;
    TwoCurveStream(data);
    const Clip& clip = data.Bind(2);
    ASSERT_TRUE(ValidateClip(clip));
    Sampler sampler(allocator, clip);
    struct Step
    {
        float time;
        float curve0, curve1;
        uint64_t position;
    };
    // A key whose frame time equals the sample time counts; going back rereads from the start.
    for (const Step& step : {Step{0.5f, 1.5f, 0.25f, 48}, Step{1.0f, 10.0f, 1.0f, 76}, Step{1.5f, 11.0f, 2.25f, 76},
                             Step{0.5f, 1.5f, 0.25f, 48}, Step{-1.0f, 0.0f, 0.0f, 0}})
    {
        const float* values = sampler.At(step.time);
        // No key starts at or before -1, so the curves have no defined value there and only the
        // cursor is checked.
        if (step.time >= 0.0f)
        {
            EXPECT_FLOAT_EQ(values[0], step.curve0) << step.time;
            EXPECT_FLOAT_EQ(values[1], step.curve1) << step.time;
        }
        EXPECT_EQ(sampler.cursor->m_Position, step.position) << step.time;
        EXPECT_EQ(sampler.cursor->m_LastTime, step.time);
    }
}

TEST(ClipSampling, SamplingTwiceAtOneTimeReadsNothing)
{
    RecordingAllocator allocator;
    ClipData data;
    TwoCurveStream(data);
    const Clip& clip = data.Bind(2);
    Sampler sampler(allocator, clip);
    EXPECT_FLOAT_EQ(sampler.At(1.0f)[0], 10.0f);
    // A changed stream is not looked at again for the same time.
    data.stream[data.stream.size() - 1] = FloatWord(50.0f);
    EXPECT_FLOAT_EQ(sampler.At(1.0f)[0], 10.0f);
    // Going back to 0 forces a reread, so the next sample at 1 picks up the changed word.
    EXPECT_FLOAT_EQ(sampler.At(0.0f)[0], 1.0f);
    EXPECT_FLOAT_EQ(sampler.At(1.0f)[0], 50.0f);
}

TEST(ClipSampling, DenseCurvesInterpolateAndExtrapolateBeforeTheBegin)
{
    RecordingAllocator allocator;
    ClipData data;
    // Three frames of two curves, at times 1.0, 1.1 and 1.2. The second curve is 100 times the
    // first, so one expected number serves both.
    data.dense = {1, 100, 2, 200, 4, 400};
    data.clip.m_DenseClip.m_FrameCount = 3;
    data.clip.m_DenseClip.m_CurveCount = 2;
    data.clip.m_DenseClip.m_SampleRate = 10.0f;
    data.clip.m_DenseClip.m_BeginTime = 1.0f;
    data.constants = {7.0f, 8.0f};
    const Clip& clip = data.Bind(0);
    ASSERT_TRUE(ValidateClip(clip));
    Sampler sampler(allocator, clip);
    struct Case
    {
        float time;
        float curve0;
    };
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // At 1.15 the result is halfway between 2 and 4. At 0.95, half a frame early, the first
    // segment is extended back to 0.5; a frame or more early it holds the first value, 1. Late
    // times hold 4, and NaN gives the first frame.
    for (const Case& test : {Case{1.05f, 1.5f}, Case{1.15f, 3.0f}, Case{0.95f, 0.5f}, Case{0.85f, 1.0f},
                             Case{-40.0f, 1.0f}, Case{1.2f, 4.0f}, Case{9.0f, 4.0f}, Case{kNaN, 1.0f}})
    {
        const float* values = sampler.At(test.time);
        EXPECT_NEAR(values[0], test.curve0, 1e-4f) << test.time;
        EXPECT_NEAR(values[1], test.curve0 * 100.0f, 1e-2f) << test.time;
        // The constants follow the two dense curves and don't depend on the time, even when it is
        // NaN.
        EXPECT_EQ(values[2], 7.0f);
        EXPECT_EQ(values[3], 8.0f);
    }
}

TEST(ClipSampling, ValidateClipRefusesDataThatWouldBeReadOutOfRange)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*build)(ClipData&);
        uint32_t streamedCurves;
        bool valid;
    };
    const Case cases[] = {
        {"a whole stream", [](ClipData& d) { TwoCurveStream(d); }, 2, true},
        {"a key past the curve count", [](ClipData& d) { TwoCurveStream(d); }, 1, false},
        {"a frame past the end",
         [](ClipData& d)
         {
             TwoCurveStream(d);
             // Leaves 18 words: the second frame starts at 12 and has 4 words for a key that needs
             // 5.
             d.stream.pop_back();
         },
         2, false},
        {"a frame whose key count runs far past the end",
         [](ClipData& d)
         {
             TwoCurveStream(d);
             // The 17 words after the header hold 3 keys at most, so the count is refused before
             // any key is read.
             d.stream[1] = 0xFFFFFFFFu;
         },
         2, false},
        {"half a frame header",
         [](ClipData& d)
         {
             TwoCurveStream(d);
             // One word is left after the last whole frame, too few for a time and a key count.
             d.stream.push_back(FloatWord(2.0f));
         },
         2, false},
        {"dense samples short of frames x curves",
         [](ClipData& d)
         {
             // Three frames of two curves need 6 samples, one more than there are.
             d.dense = {1, 2, 3, 4, 5};
             d.clip.m_DenseClip.m_FrameCount = 3;
             d.clip.m_DenseClip.m_CurveCount = 2;
         },
         0, false},
        {"dense curves without frames", [](ClipData& d) { d.clip.m_DenseClip.m_CurveCount = 1; }, 0, false},
        {"dense samples covering the frames",
         [](ClipData& d)
         {
             d.dense = {1, 2, 3, 4, 5, 6};
             d.clip.m_DenseClip.m_FrameCount = 3;
             d.clip.m_DenseClip.m_CurveCount = 2;
         },
         0, true},
    };
    for (const Case& test : cases)
    {
        ClipData data;
        test.build(data);
        // Starts as text so that a pass is seen to write null, not merely to leave the pointer
        // alone.
        const char* reason = "unset";
        EXPECT_EQ(ValidateClip(data.Bind(test.streamedCurves), &reason), test.valid) << test.what;
        EXPECT_EQ(reason == nullptr, test.valid) << test.what;
    }
}

TEST(ClipSampling, CursorAndBufferRecords)
{
    RecordingAllocator allocator;
    ClipData data;
    TwoCurveStream(data);
    data.constants = {1.0f, 2.0f, 3.0f};
    const Clip& clip = data.Bind(2);
    // A total short of the constants keeps only what it leaves; a longer one stops at the clip's.
    for (const auto& [total, constants] : {std::pair{4u, 2u}, std::pair{9u, 3u}, std::pair{1u, 0u}})
    {
        ClipCursor* cursor = CreateClipCursor(clip, total, allocator);
        EXPECT_EQ(cursor->m_ConstantCurveCount, constants) << total;
        DestroyClipCursor(cursor, allocator);
    }
    ClipCursor* cursor = CreateClipCursor(clip, 5, allocator);
    // Creation makes two requests, the cursor and then its key cache of 2 * 20 = 40 bytes, so the
    // cursor is the last but one.
    EXPECT_EQ(allocator.requests[allocator.requests.size() - 2].size, 32u);
    EXPECT_EQ(allocator.requests[allocator.requests.size() - 2].alignment, 8u);
    EXPECT_EQ(allocator.requests.back().size, 40u);
    EXPECT_EQ(cursor->m_LastTime, -std::numeric_limits<float>::infinity());
    ClipSampleBuffer* output = CreateClipSampleBuffer(clip, allocator);
    // Moves the cursor to the end of the stream and fills its cache, so that the checks below can
    // tell a fresh duplicate from a copy.
    SampleClipCurves(clip, 2.0f, *cursor, *output);
    ClipCursor* copy = DuplicateClipCursor(*cursor, allocator);
    EXPECT_EQ(copy->m_StreamedCurveCount, 2u);
    EXPECT_EQ(copy->m_ConstantCurveCount, 3u);
    EXPECT_EQ(copy->m_Position, 0u);
    // The sampled cursor holds 10 here, the constant term of curve 0's second key.
    EXPECT_EQ(copy->m_KeyCache[0].coefficients[3], 0.0f);
    DestroyClipCursor(copy, allocator);
    DestroyClipCursor(cursor, allocator);
    DestroyClipSampleBuffer(output, allocator);
    // Destroying null does nothing, and the live count below must still come out as 0.
    DestroyClipCursor(nullptr, allocator);
    DestroyClipSampleBuffer(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

namespace
{
// One functor serves both directions: the clip is held by reference, so writing takes the caller's
// clip and reading fills it.
struct ClipRoot
{
    Clip& clip;
    memory::ChainedAllocator& allocator;
    template <typename Kind> void operator()(Kind& transfer) const
    {
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        transfer.Transfer("Base", clip);
    }
};
} // namespace

// A clip read back from its stream samples like the original.
TEST(ClipSampling, AStoredClipReadsBackAndSamples)
{
    ClipData data;
    TwoCurveStream(data);
    data.dense = {1, 2};
    data.clip.m_DenseClip.m_FrameCount = 2;
    data.clip.m_DenseClip.m_CurveCount = 1;
    data.clip.m_DenseClip.m_SampleRate = 1.0f;
    data.constants = {5.0f};
    memory::ChainedAllocator allocator(kMemAnimation);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ClipRoot{data.Bind(2), allocator});
    // Starts empty, so its counts and data can only come from the stream.
    Clip read;
    InMemoryTransfer::ReadStreamOf(bytes, ClipRoot{read, allocator});
    ASSERT_TRUE(ValidateClip(read));
    RecordingAllocator records;
    Sampler sampler(records, read);
    const float* values = sampler.At(0.5f);
    EXPECT_FLOAT_EQ(values[0], 1.5f);
    EXPECT_FLOAT_EQ(values[1], 0.25f);
    // The dense curve lies halfway between its frames 1 and 2. It follows the two streamed curves,
    // with the constant last.
    EXPECT_FLOAT_EQ(values[2], 1.5f);
    EXPECT_FLOAT_EQ(values[3], 5.0f);

    // The seed corpus of the clip-sampling fuzz target, when VORUN_FUZZ_SEED_DIRECTORY names a
    // folder: two sample times, then the clip's stream.
    const char* directory = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    if (directory == nullptr)
        return;
    // The second time is earlier than the first, so sampling them in order also goes through the
    // restart of the stream.
    const float times[2] = {1.25f, 0.5f};
    // Opened in binary mode so that no byte of the clip is translated as a line ending.
    std::FILE* file = std::fopen((std::string(directory) + "/clip-streamed-dense").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(times, sizeof(times), 1, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
