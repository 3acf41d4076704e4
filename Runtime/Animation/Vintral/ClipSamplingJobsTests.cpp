// Clip sampling and value fills on the job workers: the kernels only read the shared clips and
// bindings, so clips sampled in parallel equal clips sampled one after the other.
#include "Runtime/Animation/Vintral/BuiltinValueNames.h"
#include "Runtime/Animation/Vintral/ClipSampling.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/ValueFills.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace vintral;

namespace
{
constexpr uint32_t kClipCount = 64;
constexpr uint32_t kStreamedCurves = 7; // a position (3) and four floats
constexpr uint32_t kDenseCurves = 2;
// Goes forward past each key frame (0, 0.7 and 1.4), back to 0.2 so the stream is read again from
// the start, then past the end of all the curves.
constexpr float kTimes[] = {0.0f, 0.3f, 0.9f, 1.6f, 0.2f, 2.5f};

// Keeps the exact bits, as the stream stores its floats in 32-bit words.
uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// A clip of three frames of keys for every streamed curve, two dense curves and one constant.
struct ClipSource
{
    std::vector<uint32_t> stream;
    std::vector<float> dense;
    float constant;
    Clip clip;

    // The same seed gives the same clip. The offsets set here refer to the vectors' storage and to
    // the member "constant", so the object must stay where it was built and the vectors must not
    // grow afterwards.
    explicit ClipSource(uint32_t seed)
    {
        uint32_t state = seed * 2654435761u + 1;
        auto next = [&state]
        {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on each run.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly; dividing by 2^24 and taking off 0.5 gives
            // values from -0.5 up to but not including 0.5.
            return float(state >> 8) / float(1u << 24) - 0.5f;
        };
        // Each frame takes 2 + 7 * 5 = 37 words, 111 for the stream.
        for (float time : {0.0f, 0.7f, 1.4f})
        {
            stream.push_back(FloatWord(time));
            stream.push_back(kStreamedCurves);
            // A braced list is evaluated from left to right, so the four random coefficients are
            // drawn in a fixed order.
            for (uint32_t c = 0; c < kStreamedCurves; ++c)
                for (uint32_t word : {c, FloatWord(next()), FloatWord(next()), FloatWord(next()), FloatWord(next())})
                    stream.push_back(word);
        }
        // Four frames of two curves. At 2 frames per second they end at 1.5, so the sample times
        // 1.6 and 2.5 read the last frame.
        for (int i = 0; i < 8; ++i)
            dense.push_back(next());
        constant = next();
        clip.m_StreamedClip.curveCount = kStreamedCurves;
        clip.m_StreamedClip.m_DataCount = uint32_t(stream.size());
        clip.m_StreamedClip.data.Set(stream.data());
        clip.m_DenseClip.m_FrameCount = 4;
        clip.m_DenseClip.m_CurveCount = kDenseCurves;
        clip.m_DenseClip.m_SampleRate = 2.0f;
        clip.m_DenseClip.m_SampleCount = uint32_t(dense.size());
        clip.m_DenseClip.m_SampleArray.Set(dense.data());
        clip.m_ConstantClip.m_DataCount = 1;
        clip.m_ConstantClip.data.Set(&constant);
    }
};

// The records one clip player owns: cursor, sample buffer, its values and flags, and the
// values it produced at each sample time.
struct Player
{
    const Clip* clip = nullptr;
    ClipCursor* cursor = nullptr;
    ClipSampleBuffer* output = nullptr;
    ValueArray* values = nullptr;
    ValueFlagArray* written = nullptr;
    std::vector<float> results;
    uint32_t gravityId = 0;
};

// Everything the jobs have in common. The workers only read it; what they write goes into the
// player picked by the job index.
struct Shared
{
    const ValueArray* defaults;
    ValueBindingIndices bindings;
    std::vector<Player>* players;
};

// Runs one player through all the sample times, on a worker or on the test's own thread. It isn't
// handed the allocator, so cursor, buffer and value arrays must exist before it starts.
void Play(Player& player, const Shared& shared)
{
    player.gravityId = GetBuiltinValueNameID(kGravityWeightNameIndex);
    for (float time : kTimes)
    {
        SampleClipCurves(*player.clip, time, *player.cursor, *player.output);
        FillValuesFromCurves(*shared.defaults, player.output->m_Values, shared.bindings, 4, *player.values,
                             *player.written, 0, nullptr);
        // Results are copied out after each time because the next sample overwrites the buffer and
        // the values.
        const float3 p = player.values->m_PositionValues[0];
        player.results.insert(player.results.end(), {p.x, p.y, p.z});
        for (uint32_t i = 0; i < player.values->m_FloatCount; ++i)
            player.results.push_back(player.values->m_FloatValues[i]);
    }
}

void PlayJob(void* userData, uint32_t index)
{
    // The index picks a different player for each job, so no two jobs write to the same records
    // and no lock is needed.
    const Shared& shared = *static_cast<const Shared*>(userData);
    Play((*shared.players)[index], shared);
}

class ClipSamplingJobs : public testing::Test
{
  protected:
    void SetUp() override { InitializeJobSystem(); }
    void TearDown() override { ShutdownJobSystem(); }
};
} // namespace

TEST_F(ClipSamplingJobs, ParallelPlayersEqualSequentialOnes)
{
    memory::RecordingAllocator allocator;
    // One position from curves 0-2, floats from curves 3-6, the dense curves and the constant.
    ValueArrayConstant* constant = NewValueArrayConstant(kFloatType, 8, allocator);
    constant->m_ValueArray[0].m_Type = kPositionType;
    // Indices count within a value's own type: the floats start again at 0 although the position
    // comes before them.
    for (uint32_t i = 1; i < 8; ++i)
        constant->m_ValueArray[i].m_Index = i - 1;
    ValueArray* defaults = NewValueArray(*constant, allocator);
    static const int16_t kPositions[] = {0};
    // Curves 3-6 are streamed, 7 and 8 are dense and 9 is the constant, so each part of the sample
    // buffer reaches the results.
    static const int16_t kFloats[] = {3, 4, 5, 6, 7, 8, 9};
    Shared shared{defaults, {}, nullptr};
    shared.bindings.m_PositionIndices = kPositions;
    shared.bindings.m_FloatIndices = kFloats;

    // Held by pointer so that growing the vector doesn't move a clip away from the data its
    // offsets refer to.
    std::vector<std::unique_ptr<ClipSource>> sources;
    for (uint32_t i = 0; i < kClipCount; ++i)
    {
        sources.push_back(std::make_unique<ClipSource>(i));
        ASSERT_TRUE(ValidateClip(sources.back()->clip));
    }
    // Builds a full set of fresh players over the same clips, so the parallel and the sequential
    // run both start from unread cursors.
    auto makePlayers = [&]
    {
        std::vector<Player> players(kClipCount);
        for (uint32_t i = 0; i < kClipCount; ++i)
        {
            Player& p = players[i];
            p.clip = &sources[i]->clip;
            p.cursor = CreateClipCursor(*p.clip, ClipCurveCount(*p.clip), allocator);
            p.output = CreateClipSampleBuffer(*p.clip, allocator);
            p.values = NewValueArray(*constant, allocator);
            p.written = NewValueFlagArray(*constant, allocator);
        }
        return players;
    };
    std::vector<Player> parallel = makePlayers();
    // Must be set before the jobs are scheduled, since PlayJob finds its player through it.
    shared.players = &parallel;
    // The workers are the first to read the name table: its first use is raced here.
    JobFence fence;
    ScheduleParallelJob(fence, &PlayJob, &shared, kClipCount, nullptr, kJobScheduleImmediately);
    // Waits for all jobs; before this the results may still be growing and must not be read.
    CompleteFence(fence);

    std::vector<Player> sequential = makePlayers();
    for (Player& p : sequential)
        Play(p, shared);
    for (uint32_t i = 0; i < kClipCount; ++i)
    {
        // Stops the test on a length mismatch, so the comparison below can't read past the shorter
        // vector.
        ASSERT_EQ(parallel[i].results.size(), sequential[i].results.size());
        // Compares bits, not values: sharing the clips must not change even the last bit of a
        // result.
        EXPECT_EQ(std::memcmp(parallel[i].results.data(), sequential[i].results.data(),
                              sizeof(float) * sequential[i].results.size()),
                  0)
            << "clip " << i;
        EXPECT_EQ(parallel[i].gravityId, CRC32("GravityWeight", 13));
    }
    // A player holds plain pointers, so its records have to be released by hand before the vectors
    // go away.
    for (std::vector<Player>* players : {&parallel, &sequential})
        for (Player& p : *players)
        {
            FreeValueFlagArray(p.written, allocator);
            FreeValueArray(p.values, allocator);
            DestroyClipSampleBuffer(p.output, allocator);
            DestroyClipCursor(p.cursor, allocator);
        }
    FreeValueArray(defaults, allocator);
    FreeValueArrayConstant(constant, allocator);
}
