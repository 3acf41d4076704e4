/*
 * Checks the trail rings by pushing numbered points and reading the live ones back in order. Push
 * writes through head, start and count just as a ring's user would, and Live follows start and
 * count, so a wrong index or a misplaced point shows up as a wrong number sequence. The cases
 * cover growth, row copies, vertex counts and the packed flag bits.
 */
#include "Modules/ParticleSystem/ParticleTrailRings.h"

#include <gtest/gtest.h>

namespace ParticleTrailRingsTests
{

namespace
{
const MemLabelId kLabel(kMemParticles);

// y carries the push number, which is what Live returns; x carries the row.
Vector4f Point(uint64_t row, uint64_t k) { return Vector4f(float(row), float(k), 0.0f, 1.0f); }

// Pushes n points into row p as the trail module does: the newest after head, the oldest dropped
// when the row is full.
void Push(ParticleTrailRings& rings, uint64_t p, uint64_t n)
{
    const uint64_t size = rings.GetRingSize();
    for (uint64_t k = 0; k < n; ++k)
    {
        // Head moves before the write. An empty row has head at size - 1, so its first point lands
        // in slot 0.
        rings.head[p] = (rings.head[p] + 1) % size;
        rings.Row(p)[rings.head[p]] = Point(p, k);
        if (rings.count[p] < size)
            ++rings.count[p];
        else
            rings.start[p] = (rings.start[p] + 1) % size;
    }
}

// The live points of row p, oldest first.
std::vector<float> Live(const ParticleTrailRings& rings, uint64_t p)
{
    std::vector<float> out;
    for (uint64_t k = 0; k < rings.count[p]; ++k)
        out.push_back(rings.Row(p)[(rings.start[p] + k) % rings.GetRingSize()].y);
    return out;
}

TEST(ParticleTrailRings, GrowingTheRingKeepsEveryRowInOrder)
{
    ParticleTrailRings rings(kLabel);
    rings.Resize(10, ParticleTrailRings::kKeepRingSize);
    ASSERT_EQ(rings.GetRows(), 10u);
    ASSERT_EQ(rings.GetRingSize(), 4u);
    for (uint64_t p = 0; p < 10; ++p)
    {
        EXPECT_EQ(rings.head[p], 3u);
        EXPECT_EQ(rings.count[p], 0u);
        Push(rings, p, p); // rows 5..9 wrap around
    }
    // Row 7 has start 3 here and its live points 3, 4, 5, 6 lie in slots 3, 0, 1, 2, so a plain
    // copy of the row would lose the order.
    rings.Resize(10, 8);
    EXPECT_EQ(rings.GetRingSize(), 8u);
    for (uint64_t p = 0; p < 10; ++p)
    {
        std::vector<float> expected;
        // A ring of 4 keeps the last four pushes: for p = 7 these are 3 to 6.
        for (uint64_t k = p > 4 ? p - 4 : 0; k < p; ++k)
            expected.push_back(float(k));
        EXPECT_EQ(Live(rings, p), expected) << p;
        EXPECT_EQ(rings.start[p], 0u);
        // Equals count - 1 for a row with points and 7 for the empty row 0.
        EXPECT_EQ(rings.head[p], (rings.count[p] + 7) % 8) << p;
    }
}

TEST(ParticleTrailRings, MoreRowsAddEmptyRowsAndFewerChangeNothing)
{
    ParticleTrailRings rings(kLabel);
    rings.Resize(2, ParticleTrailRings::kKeepRingSize);
    Push(rings, 0, 3);
    Push(rings, 1, 6);
    rings.Resize(5, ParticleTrailRings::kKeepRingSize);
    EXPECT_EQ(rings.GetRows(), 5u);
    EXPECT_EQ(Live(rings, 0), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(Live(rings, 1), (std::vector<float>{2, 3, 4, 5}));
    for (uint64_t p = 2; p < 5; ++p)
    {
        EXPECT_EQ(rings.count[p], 0u);
        EXPECT_EQ(rings.start[p], 0u);
        EXPECT_EQ(rings.head[p], 3u);
    }
    // An unchanged data pointer shows that the call returned before building a new buffer.
    const Vector4f* before = rings.points.data();
    rings.Resize(3, 4);
    EXPECT_EQ(rings.points.data(), before);
    EXPECT_EQ(rings.GetRows(), 5u);

    // Fewer rows with a longer ring, then more rows again: the rows in between start empty.
    rings.Resize(1, 8);
    // Row 1 still has count 4 in the index arrays, which did not shrink with the buffer; Resize
    // must clear it when the row comes back.
    rings.Resize(2, 8);
    EXPECT_EQ(Live(rings, 0), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(rings.count[1], 0u);
}

TEST(ParticleTrailRings, CopyRowTakesIndicesAndLivePoints)
{
    ParticleTrailRings rings(kLabel);
    rings.Resize(3, ParticleTrailRings::kKeepRingSize);
    // Six pushes leave row 0 wrapped, with start 2 and head 1, so the copy has to follow the ring
    // past its end.
    Push(rings, 0, 6);
    Push(rings, 1, 2);
    rings.CopyRow(1, 0);
    EXPECT_EQ(rings.head[1], rings.head[0]);
    EXPECT_EQ(rings.start[1], rings.start[0]);
    EXPECT_EQ(Live(rings, 1), Live(rings, 0));

    // An empty source copies only its indices.
    const Vector4f kept = rings.Row(0)[0];
    // Row 2 was never pushed to, so its count of 0 copies no points and slot 0 of row 0 keeps its
    // old value.
    rings.CopyRow(0, 2);
    EXPECT_EQ(rings.count[0], 0u);
    EXPECT_EQ(rings.head[0], 3u);
    EXPECT_EQ(rings.Row(0)[0].y, kept.y);
}

TEST(ParticleTrailRings, VertexCountTakesTwoAVertexAndFourMoreForEachTrail)
{
    ParticleTrailRings rings(kLabel);
    rings.Resize(5, 4);
    const uint64_t points[5] = {0, 3, 1, 0, 6};
    for (uint64_t p = 0; p < 5; ++p)
        Push(rings, p, points[p]);
    // Row 4 keeps its last four points.
    const struct
    {
        uint64_t rows, vertices;
    } cases[] = {{0, 0}, {1, 0}, {2, 10}, {4, 16}, {5, 28}, {9, 28}};
    // Rows 1, 2 and 4 add 2*3+4 = 10, 2*1+4 = 6 and 2*4+4 = 12, and empty rows add nothing. Asking
    // for 9 rows is cut to the 5 that exist.
    for (const auto& c : cases)
        EXPECT_EQ(ParticleTrailVertexCount(rings, c.rows), c.vertices) << c.rows;
}

TEST(ParticleTrailRings, CopyParticleFlag)
{
    dynamic_array<uint32_t> source(kLabel), destination(kLabel);
    source.resize_initialized(2, 0);
    // The destination starts with all bits set, so the one cleared bit, particle 40's, stands out
    // and a change to a neighbour would show.
    destination.resize_initialized(2, 0xFFFFFFFFu);
    source[1] = 1u << 5; // particle 37
    CopyParticleFlag(destination, 3, source, 37);
    CopyParticleFlag(destination, 40, source, 2);
    EXPECT_EQ(destination[0], 0xFFFFFFFFu);
    EXPECT_EQ(destination[1], ~(1u << 8));
}
} // namespace

} // namespace ParticleTrailRingsTests
