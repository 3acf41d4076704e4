/*
 * Checks vertex welding through its three outputs (packed positions, remap and rewritten indices)
 * and, separately, the test of a group of four boxes against a list of boxes. The welding cases
 * cover merging, nothing to merge, empty input and indices out of range.
 */
#include "Runtime/Geometry/IntersectAnyAABB4.h"
#include "Runtime/Geometry/WeldVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Lets a test write its positions as a braced list and still pass the container the welder takes.
dynamic_array<Vector3f> Positions(std::vector<Vector3f> values)
{
    dynamic_array<Vector3f> positions;
    for (const Vector3f& v : values)
        positions.push_back(v);
    return positions;
}

// Copies into a std::vector, so that a whole array can be compared with a braced list in one
// expectation.
std::vector<int32_t> Values(const dynamic_array<int32_t>& array) { return {array.begin(), array.end()}; }
std::vector<uint32_t> Values(const dynamic_array<uint32_t>& array) { return {array.begin(), array.end()}; }

TEST(WeldVertices, DuplicatesMergeIntoTheirFirstAppearance)
{
    dynamic_array<Vector3f> positions =
        Positions({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0)});
    dynamic_array<uint32_t> indices;
    for (uint32_t i : {0u, 1u, 2u, 3u})
        indices.push_back(i);
    dynamic_array<int32_t> remap;
    // Vertices 2 and 3 repeat 0 and 1, so two positions stay and both remap and indices become 0,
    // 1, 0, 1.
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[1].x, 1.0f);
    EXPECT_EQ(Values(remap), (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(Values(indices), (std::vector<uint32_t>{0, 1, 0, 1}));
}

TEST(WeldVertices, DistinctPositionsChangeNothingButTheRemap)
{
    const float nan = std::nanf("");
    dynamic_array<Vector3f> positions =
        Positions({Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(nan, 0, 0), Vector3f(nan, 0, 0)});
    dynamic_array<uint32_t> indices;
    indices.push_back(3);
    indices.push_back(9);
    dynamic_array<int32_t> remap;
    // The two NaN vertices have the same bits and share a bucket, yet the float comparison keeps
    // them apart.
    EXPECT_FALSE(WeldVertices(positions, indices, remap)) << "a coordinate that is no number never matches";
    EXPECT_EQ(positions.size(), 4u);
    EXPECT_EQ(Values(remap), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Values(indices), (std::vector<uint32_t>{3, 9}));

    dynamic_array<Vector3f> empty;
    dynamic_array<uint32_t> noIndices;
    // The remap still holds four entries from the call above; an empty input must shrink it to
    // zero.
    EXPECT_FALSE(WeldVertices(empty, noIndices, remap));
    EXPECT_EQ(remap.size(), 0u);
}

TEST(WeldVertices, AnIndexThatNamesNoVertexIsLeftAlone)
{
    dynamic_array<Vector3f> positions = Positions({Vector3f(2, 2, 2), Vector3f(2, 2, 2)});
    dynamic_array<uint32_t> indices;
    for (uint32_t i : {1u, 0u, 2u, 0xFFFFFFFFu})
        indices.push_back(i);
    dynamic_array<int32_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    // Index 2 equals the vertex count before welding, so it is already out of range and stays 2,
    // while 1 follows its vertex to 0.
    EXPECT_EQ(Values(indices), (std::vector<uint32_t>{0, 0, 2, 0xFFFFFFFFu}));
}

TEST(IntersectAnyAABB4, BoxesTouchingAtAFaceOverlap)
{
    // Lanes at x = 0, 10, 20, 30, each a unit cube (extent 0.5).
    const float centers[3][4] = {{0, 10, 20, 30}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const float extents[3][4] = {{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}};
    // Spans x 20.5 to 21.5 and so meets the lane at 20 exactly on its face at 20.5.
    const AABB touching(Vector3f(21.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    // Spans x 4.5 to 5.5, in the gap between the lanes ending at 0.5 and starting at 9.5.
    const AABB apart(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    // Shares the x range of the lane at 10, so only y separates the two: 1.5 to 2.5 against -0.5
    // to 0.5.
    const AABB above(Vector3f(10.0f, 2.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(IntersectAnyAABB4(centers, extents, &touching, 1));
    const AABB misses[] = {apart, above};
    EXPECT_FALSE(IntersectAnyAABB4(centers, extents, misses, 2));
    // The hit comes second, so a miss on the first box must not end the search.
    const AABB mixed[] = {apart, touching};
    EXPECT_TRUE(IntersectAnyAABB4(centers, extents, mixed, 2));
    // A count of zero must give false even though the array holds a touching box.
    EXPECT_FALSE(IntersectAnyAABB4(centers, extents, mixed, 0));
}
} // namespace
