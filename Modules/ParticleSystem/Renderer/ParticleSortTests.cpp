/*
 * Checks the particle sorts at two levels. The raw sorts take made-up key bits and are compared
 * with std::sort on the same bits, for several sizes, patterns, directions and budgets.
 * SortParticles then runs over a small ParticleStore filled by the fixture, where the expected
 * order follows from hand-picked positions, ages and lifetimes. The helpers convert between key
 * bits and entries, so the comparisons work on integers even where a pattern happens to form a
 * NaN.
 */
#include "Modules/ParticleSystem/Renderer/ParticleSort.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace
{
// The index of an entry is its position in keyBits, so after a sort it still leads back to the key
// the entry started with.
std::vector<ParticleSortEntry> Entries(const std::vector<uint32_t>& keyBits)
{
    std::vector<ParticleSortEntry> entries;
    for (size_t i = 0; i < keyBits.size(); ++i)
        entries.push_back({static_cast<uint32_t>(i), std::bit_cast<float>(keyBits[i])});
    return entries;
}

std::vector<uint32_t> Keys(const std::vector<ParticleSortEntry>& entries)
{
    std::vector<uint32_t> keys;
    for (const ParticleSortEntry& entry : entries)
        keys.push_back(std::bit_cast<uint32_t>(entry.key));
    return keys;
}

// The list is read in full, including the repeated entries that pad it to a multiple of 4.
std::vector<uint32_t> Indices(const dynamic_array<ParticleSortEntry>& entries)
{
    std::vector<uint32_t> indices;
    for (const ParticleSortEntry& entry : entries)
        indices.push_back(entry.index);
    return indices;
}

// Key patterns that drive the partition into its corners.
std::vector<uint32_t> Pattern(int kind, size_t n, std::mt19937& random)
{
    std::vector<uint32_t> keys(n);
    for (size_t i = 0; i < n; ++i)
    {
        switch (kind)
        {
        case 0: keys[i] = static_cast<uint32_t>(random()); break;
        case 1: keys[i] = static_cast<uint32_t>(i); break;
        // Descending input without a zero: n = 3 gives 3, 2, 1.
        case 2: keys[i] = static_cast<uint32_t>(n - i); break;
        // Rises to the middle and falls again: n = 5 gives 0, 1, 2, 2, 1.
        case 3: keys[i] = static_cast<uint32_t>(std::min(i, n - i)); break; // organ pipe
        case 4: keys[i] = static_cast<uint32_t>(random() % 3); break;       // few distinct
        default: keys[i] = 7; break;                                        // all equal
        }
    }
    return keys;
}

TEST(ParticleSortTest, SortsEveryPatternAndSizeInBothDirectionsAndUnderAnyBudget)
{
    // The fixed seed gives the same random keys on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    // The sizes 31, 32 and 33 lie on both sides of the limit up to which insertion sort does the
    // whole job; 0 and 1 check that a range with nothing to order is left alone.
    for (size_t n : {0, 1, 2, 3, 5, 31, 32, 33, 64, 65, 66, 67, 200, 1000, 5000})
    {
        for (int kind = 0; kind < 6; ++kind)
        {
            const std::vector<uint32_t> keys = Pattern(kind, n, random);
            // The full budget, and small ones that leave the rest to the heap sort.
            for (ptrdiff_t budget : {static_cast<ptrdiff_t>(n), ptrdiff_t(0), ptrdiff_t(1), ptrdiff_t(3)})
            {
                for (bool descending : {true, false})
                {
                    SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind << " budget " << budget
                                                    << (descending ? " descending" : " ascending"));
                    // The sort works in place, so each direction and budget starts from fresh
                    // entries built from the same keys.
                    std::vector<ParticleSortEntry> entries = Entries(keys);
                    if (descending)
                        SortParticleEntriesDescending(entries.data(), entries.data() + n, budget);
                    else
                        SortParticleEntriesAscending(entries.data(), entries.data() + n, budget);
                    // The reference sorts the raw integers, because the sort orders keys as
                    // unsigned bits. Ordering them as floats would put negative keys elsewhere and
                    // has no valid order once a NaN is among them.
                    std::vector<uint32_t> expected = keys;
                    if (descending)
                        std::sort(expected.begin(), expected.end(), std::greater<>());
                    else
                        std::sort(expected.begin(), expected.end());
                    ASSERT_EQ(Keys(entries), expected);
                    // Every entry keeps its own key.
                    std::vector<bool> seen(n, false);
                    for (const ParticleSortEntry& entry : entries)
                    {
                        // With n entries and no index seen twice, the result is a permutation of
                        // the input: nothing was lost or duplicated.
                        ASSERT_FALSE(seen[entry.index]);
                        seen[entry.index] = true;
                        ASSERT_EQ(std::bit_cast<uint32_t>(entry.key), keys[entry.index]);
                    }
                }
            }
        }
    }
}

// At this size the insertion sort handles the whole range, and it is stable. Key 3, for example,
// starts at indices 3, 7, 11 and so on up to 27, and must come out in that order. Larger ranges
// are not held to this.
TEST(ParticleSortTest, UpToThirtyOneEntriesKeepTheOrderOfEqualKeys)
{
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < 31; ++i)
        keys.push_back(i % 4);
    std::vector<ParticleSortEntry> entries = Entries(keys);
    SortParticleEntriesDescending(entries.data(), entries.data() + entries.size(), 31);
    for (size_t i = 1; i < entries.size(); ++i)
    {
        if (entries[i].key == entries[i - 1].key)
        {
            EXPECT_LT(entries[i - 1].index, entries[i].index) << i;
        }
    }
}

TEST(ParticleSortTest, TrailEntriesSortByGroupThenAge)
{
    // Group and age share one integer, so a single comparison orders by group first. The bits of
    // non-negative floats rise with their value, which makes the age the tie-breaker: group 2
    // gives 50 then 5 (indices 3, 1), and group 1 gives 30, 20, 10 (indices 2, 4, 0).
    auto key = [](uint32_t group, float age) { return (uint64_t(group) << 32) | std::bit_cast<uint32_t>(age); };
    std::vector<ParticleTrailSortEntry> entries = {
        {0, key(1, 10.0f)}, {1, key(2, 5.0f)}, {2, key(1, 30.0f)}, {3, key(2, 50.0f)}, {4, key(1, 20.0f)}};
    SortTrailEntriesDescending(entries.data(), entries.data() + entries.size(), 5);
    std::vector<uint32_t> order;
    for (const ParticleTrailSortEntry& entry : entries)
        order.push_back(entry.index);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 1, 2, 4, 0}));
}

class ParticleSortStoreTest : public testing::Test
{
  protected:
    ParticleStore store{MemLabelId(kMemDefault)};

    // Appends one particle and sets just the fields these tests rely on. The lifetime is stored as
    // its inverse, so it must not be zero.
    void Add(const Vector3f& position, float agePercent, float lifetime)
    {
        const size_t i = store.GetParticleCount();
        store.Resize(i + 1);
        store.position[0][i] = position.x;
        store.position[1][i] = position.y;
        store.position[2][i] = position.z;
        store.agePercent[i] = agePercent;
        store.inverseStartLifetime[i] = 1.0f / lifetime;
    }
};

TEST_F(ParticleSortStoreTest, ModesOrderTheParticles)
{
    // Remaining lifetimes 1 s, 3 s, 2 s; the last particle died just now.
    Add(Vector3f(0, 0, 5), 0.0f, 1.0f);
    Add(Vector3f(0, 0, 20), 0.0f, 3.0f);
    Add(Vector3f(0, 0, -4), 0.0f, 2.0f);
    // At 100.5 percent of 2 s the remaining lifetime is about -0.01 s. The sign bit makes its key
    // larger than that of a living particle when compared as unsigned bits.
    Add(Vector3f(0, 0, 10), 100.5f, 2.0f);
    // Half of 3 s leaves 1.5 s, which places this particle between the 1 s and the 2 s ones.
    Add(Vector3f(0, 0, -9), 50.0f, 3.0f);
    // A camera at z = -1 looking down +z; view depth runs along -z.
    Matrix4x4f viewToSystem;
    // The mapping z' = -z - 1 is its own inverse, so both matrices hold the same values. The
    // particles at z = 20, 10 and 5 get view depths -21, -11 and -6, while those at -4 and -9 get
    // 3 and 8, behind the camera.
    viewToSystem.SetIdentity();
    viewToSystem.Get(2, 2) = -1.0f;
    viewToSystem.Get(2, 3) = -1.0f;
    Matrix4x4f systemToView;
    systemToView.SetIdentity();
    systemToView.Get(2, 2) = -1.0f;
    systemToView.Get(2, 3) = -1.0f;

    struct Case
    {
        uint32_t mode;
        std::vector<uint32_t> order;
    };
    // Five particles are padded to eight entries, so the last index appears four times in each
    // expected list.
    const Case cases[] = {
        // Far to near; the particles behind the camera last, in storage order.
        {kParticleSortModeDistance, {1, 3, 0, 2, 4, 4, 4, 4}},
        // The just-dead particle's negative key has the largest bits.
        {kParticleSortModeRemainingLifetimeDescending, {3, 1, 2, 4, 0, 0, 0, 0}},
        {kParticleSortModeRemainingLifetimeAscending, {0, 4, 2, 1, 3, 3, 3, 3}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<ParticleSortEntry> list;
        ASSERT_TRUE(SortParticles(systemToView, viewToSystem, store, c.mode, list)) << c.mode;
        EXPECT_EQ(Indices(list), c.order) << c.mode;
    }
    dynamic_array<ParticleSortEntry> list;
    for (uint32_t mode : {uint32_t(kParticleSortModeNone), 4u, 0xFFFFu})
        EXPECT_FALSE(SortParticles(systemToView, viewToSystem, store, mode, list)) << mode;
    // The same list went through the rejected modes, so it is still empty only if none of them
    // wrote to it.
    EXPECT_TRUE(list.empty());
}

// The particle at z = 3 has view depth -3, which is its key. The NaN position ends up with the
// small negative key -1e-6, whose bits are lower than those of -3, so it sorts last instead of
// disturbing the order.
TEST_F(ParticleSortStoreTest, DistanceKeysAreNegativeAndNaNGoesBehind)
{
    Add(Vector3f(0, 0, std::numeric_limits<float>::quiet_NaN()), 0.0f, 1.0f);
    Add(Vector3f(0, 0, 3), 0.0f, 1.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    Matrix4x4f flip = identity;
    flip.Get(2, 2) = -1.0f;
    dynamic_array<ParticleSortEntry> list;
    ASSERT_TRUE(SortParticles(flip, flip, store, kParticleSortModeDistance, list));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].index, 1u);
    EXPECT_EQ(list[0].key, -3.0f);
    EXPECT_EQ(list[1].index, 0u);
    EXPECT_EQ(list[1].key, -1e-6f);
}

// The result is true because the mode does sort; with no last entry to repeat, the padding adds
// nothing either.
TEST_F(ParticleSortStoreTest, NoParticlesWriteNothing)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    dynamic_array<ParticleSortEntry> list;
    EXPECT_TRUE(SortParticles(identity, identity, store, kParticleSortModeDistance, list));
    EXPECT_TRUE(list.empty());
}
} // namespace
