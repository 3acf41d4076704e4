/*
 * Checks SetParticles without a context, so no sub-emitters take part. Each test builds records
 * whose seeds serve as identities, sets them on a fresh store and state, and reads back the
 * survivors, their order, or the streams and flags that were enabled.
 */
#include "Modules/ParticleSystem/ScriptedParticles.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace ScriptedParticlesTests
{

namespace
{
const MemLabelId kLabel(kMemParticles);

// The remaining fields are zero and the size is uniform, so a record asks for neither 3D stream
// unless a test changes it.
ParticleRecord Record(uint32_t seed, float startLifetime, float remainingLifetime)
{
    ParticleRecord r{};
    r.startSize = Vector3f(1, 1, 1);
    r.randomSeed = seed;
    r.startLifetime = startLifetime;
    r.remainingLifetime = remainingLifetime;
    return r;
}

// Sorted because removal moves particles, so this compares which ones survive and not where they
// sit.
std::vector<uint32_t> Seeds(const ParticleStore& store)
{
    std::vector<uint32_t> seeds(store.randomSeed.begin(), store.randomSeed.end());
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

TEST(ScriptedParticles, LifetimesAreLimitedAndTheDeadRemoved)
{
    struct Case
    {
        float start, remaining;
        bool kept;
        float age, limitedRemaining;
    };
    // Age is the share of the lifetime used up: 1 left of 4 gives 75. The third row needs no
    // limiting, so its remaining time comes back unchanged.
    const Case cases[] = {
        {5.0f, 8.0f, true, 0.0f, 5.0f}, // more left than it ever had
        {0.0f, 3.0f, true, 0.0f, 0.0f}, // no lifetime: no age
        {4.0f, 1.0f, true, 75.0f, 1.0f},
        {2.0f, -1.0f, false, 0.0f, -1.0f}, // past its end
    };
    for (const Case& c : cases)
    {
        ParticleStore store(kLabel);
        ParticlePlaybackState state;
        ParticleRecord record = Record(1, c.start, c.remaining);
        SetParticles(store, state, &record, 1);
        EXPECT_EQ(record.remainingLifetime, c.limitedRemaining) << c.start << " " << c.remaining;
        // An assertion that stops the test, since agePercent[0] below exists only when the
        // particle was kept.
        ASSERT_EQ(store.GetParticleCount(), c.kept ? 1u : 0u) << c.start << " " << c.remaining;
        if (c.kept)
        {
            EXPECT_FLOAT_EQ(store.agePercent[0], c.age);
        }
        EXPECT_TRUE(state.proceduralBlocked);
        EXPECT_TRUE(store.hasAxisOfRotation);
        EXPECT_EQ(store.subEmitterAccumulatorCount, 2);
    }
}

// Dead records anywhere, the last ones among them, leave exactly the living.
TEST(ScriptedParticles, EveryDeadRecordIsRemoved)
{
    std::vector<ParticleRecord> records;
    // Dead 8 and then dead 7 are moved into slot 1, so the first group needs repeated passes until
    // 6 lands there. Then 5 fills slot 4, leaving 0, 6, 2, 3, 5.
    for (uint32_t i = 0; i < 9; ++i)
        records.push_back(Record(i, 1.0f, (i == 1 || i == 4 || i == 7 || i == 8) ? -0.5f : 0.5f));
    ParticleStore store(kLabel);
    ParticlePlaybackState state;
    SetParticles(store, state, records.data(), records.size());
    EXPECT_EQ(Seeds(store), (std::vector<uint32_t>{0, 2, 3, 5, 6}));
    EXPECT_GE(store.GetCapacity(), 32u);
}

// The dead go group by group of four: the last particle fills each gap, and a group that lost one
// is looked at again.
TEST(ScriptedParticles, TheDeadGoGroupByGroup)
{
    struct Case
    {
        std::vector<uint32_t> dead;
        std::vector<uint32_t> order;
    };
    // With 1, 2 and 5 dead, 7 fills slot 2 and 6 fills slot 1. In the next group 5 is itself the
    // last particle, so it just drops off, leaving 0, 6, 7, 3, 4.
    const Case cases[] = {
        {{0, 4}, {7, 1, 2, 3, 6, 5}}, {{1, 2, 5}, {0, 6, 7, 3, 4}},   {{0, 6}, {7, 1, 2, 3, 4, 5}},
        {{0, 1, 2, 3}, {4, 5, 6, 7}}, {{0, 1, 2, 3, 4, 5, 6, 7}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<ParticleRecord> records;
        for (uint32_t i = 0; i < 8; ++i)
            records.push_back(
                Record(i, 1.0f, std::find(c.dead.begin(), c.dead.end(), i) != c.dead.end() ? -0.5f : 0.5f));
        ParticleStore store(kLabel);
        ParticlePlaybackState state;
        SetParticles(store, state, records.data(), records.size());
        // Compared unsorted, because the exact order after the moves is what this test fixes.
        EXPECT_EQ(std::vector<uint32_t>(store.randomSeed.begin(), store.randomSeed.end()), c.order)
            << testing::PrintToString(c.dead);
    }
}

TEST(ScriptedParticles, UnequalSizesAndTiltsEnableTheir3DStreamsUntilRestart)
{
    ParticleStore store(kLabel);
    ParticlePlaybackState state;
    ParticleRecord sized = Record(1, 1.0f, 1.0f);
    // One differing axis is enough to need the 3D size stream, and the largest axis, 2, becomes
    // the recorded maximum.
    sized.startSize = Vector3f(1, 2, 1);
    SetParticles(store, state, &sized, 1);
    EXPECT_TRUE(store.has3DSize);
    EXPECT_TRUE(state.scriptUses3DSize);
    EXPECT_FALSE(state.scriptUses3DRotation);
    EXPECT_EQ(state.maxScriptedParticleSize, 2.0f);
    EXPECT_EQ(store.size[1][0], 2.0f);

    ParticleRecord plain = Record(2, 1.0f, 1.0f);
    // A spin about y alone asks for 3D rotation, even though the rotation itself is zero. The
    // sizes are equal again, which shows that the size flag survives a call that doesn't need it.
    plain.angularVelocity = Vector3f(0, 0.5f, 0);
    SetParticles(store, state, &plain, 1);
    EXPECT_TRUE(state.scriptUses3DSize); // kept
    EXPECT_TRUE(store.has3DSize);
    EXPECT_TRUE(state.scriptUses3DRotation);
    EXPECT_TRUE(store.has3DRotation);
    // The maximum only grows in SetParticles: this record's size of 1 leaves the earlier 2 in
    // place.
    EXPECT_EQ(state.maxScriptedParticleSize, 2.0f);
}
} // namespace

} // namespace ScriptedParticlesTests
