/*
 * Checks the packing of planes into groups of four and then holds each packed implementation to
 * the same answers. The implementations sit in a table of function pointers, so a test packs its
 * planes once and runs the same groups through every entry. Random volumes are compared with
 * plane-by-plane tests on the unpacked array, and hand-made ones pin down the touching case.
 */
#include "Runtime/Geometry/PackedPlanes.h"

#include "Runtime/Geometry/CullingPlanes.h"
#include "Runtime/Geometry/GeometryTestHelpers.h"

namespace
{
using AABBTest = bool (*)(const AABB&, const PackedPlaneGroup*, int);
using SphereTest = bool (*)(const Vector4f&, const PackedPlaneGroup*, int);

// One implementation under test; the name goes into failure messages, since the loops over paths
// share their expectations.
struct PackedPath
{
    const char* name;
    AABBTest boxTest;
    SphereTest sphereTest;
};

// The SSE row exists only where that code is compiled, so the tests still build and run with the
// other two rows elsewhere.
const PackedPath kPaths[] = {
    {"scalar", AABBIntersectsPackedPlanesScalar, SphereIntersectsPackedPlanesScalar},
#if VORUN_GEOMETRY_HAS_SSE
    {"sse", AABBIntersectsPackedPlanesSSE, SphereIntersectsPackedPlanesSSE},
#endif
    {"default", AABBIntersectsPackedPlanes, SphereIntersectsPackedPlanes},
};

// Plain reference for the packed sphere tests: the same strict comparison, so a sphere that just
// touches from behind still counts as in front.
bool SphereInFrontOfAll(const Vector4f& sphere, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (planes[i].GetDistanceToPoint(sphere.xyz()) < -sphere.w)
            return false;
    }
    return true;
}
} // namespace

TEST(PackedPlanes, PackingTransposesAndRepeatsTheLastPlane)
{
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(float(i), float(10 + i), float(20 + i), float(30 + i));
    PackedPlaneGroup groups[2];
    EXPECT_EQ(PackPlanesForSIMD(planes, 6, groups), 8);
    for (int lane = 0; lane < 8; ++lane)
    {
        // Six planes fill lanes 0 to 7, and lanes 6 and 7 must repeat plane 5. A repeated plane
        // cannot change a verdict, so padding needs no special case in the tests.
        const int source = lane < 6 ? lane : 5;
        const PackedPlaneGroup& group = groups[lane / 4];
        EXPECT_EQ(group.a[lane % 4], float(source)) << lane;
        EXPECT_EQ(group.b[lane % 4], float(10 + source)) << lane;
        EXPECT_EQ(group.c[lane % 4], float(20 + source)) << lane;
        EXPECT_EQ(group.d[lane % 4], float(30 + source)) << lane;
    }

    // Pairs of plane count and padded count: rounded up to a multiple of four, with zero and
    // negative counts giving 0. Nine planes need 12 lanes, hence three scratch groups.
    const int expectedPadding[][2] = {{0, 0}, {-2, 0}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 12}};
    PackedPlaneGroup scratch[3];
    Plane many[9] = {};
    for (const auto& [count, padded] : expectedPadding)
        EXPECT_EQ(PackPlanesForSIMD(many, count, scratch), padded) << count;
}

TEST(PackedPlanes, EveryPathAgreesWithThePlaneByPlaneTests)
{
    TestRandom random(42);
    Plane planes[9];
    PackedPlaneGroup groups[3];
    for (int round = 0; round < 300; ++round)
    {
        // Cycles through 1 to 9 planes, which covers full and partly padded groups and one to
        // three groups.
        const int count = 1 + round % 9;
        for (int i = 0; i < count; ++i)
            planes[i] = Plane(random.Vector(-1, 1), random.Range(-3, 3));
        const int padded = PackPlanesForSIMD(planes, count, groups);
        for (int probe = 0; probe < 10; ++probe)
        {
            const AABB box(random.Vector(-6, 6), random.Vector(0, 2));
            const Vector4f sphere(random.Range(-6, 6), random.Range(-6, 6), random.Range(-6, 6), random.Range(0, 2));
            const bool boxExpected = AABBIntersectsPlanes(box, planes, count);
            const bool sphereExpected = SphereInFrontOfAll(sphere, planes, count);
            for (const PackedPath& path : kPaths)
            {
                // Booleans must match exactly, so a path that rounds differently could fail on a
                // borderline volume.
                EXPECT_EQ(path.boxTest(box, groups, padded), boxExpected) << path.name << " round " << round;
                EXPECT_EQ(path.sphereTest(sphere, groups, padded), sphereExpected) << path.name << " round " << round;
            }
        }
    }
}

TEST(PackedPlanes, TouchingFromBehindIsKeptOnEveryPath)
{
    // Six cube faces padded to eight; the boxes and spheres touch the +x face from outside.
    const Plane planes[6] = {Plane(1, 0, 0, 1),  Plane(-1, 0, 0, 1), Plane(0, 1, 0, 1),
                             Plane(0, -1, 0, 1), Plane(0, 0, 1, 1),  Plane(0, 0, -1, 1)};
    PackedPlaneGroup groups[2];
    const int padded = PackPlanesForSIMD(planes, 6, groups);
    for (const PackedPath& path : kPaths)
    {
        // The +x face is (-1, 0, 0, 1): centre x = 2 gives distance -1, and reach 1 brings it to
        // 0, which is kept. At 2.001 the sum is about -0.001.
        EXPECT_TRUE(path.boxTest(AABB({2, 0, 0}, {1, 1, 1}), groups, padded)) << path.name;
        EXPECT_FALSE(path.boxTest(AABB({2.001f, 0, 0}, {1, 1, 1}), groups, padded)) << path.name;
        EXPECT_FALSE(path.boxTest(AABB({0, 0, -3}, {1, 1, 1}), groups, padded)) << path.name; // last real plane
        // Centre x = 3 lies 2 behind the face, so radius 2 just touches and 1.99 falls short.
        EXPECT_TRUE(path.sphereTest(Vector4f(3, 0, 0, 2), groups, padded)) << path.name;
        EXPECT_FALSE(path.sphereTest(Vector4f(3, 0, 0, 1.99f), groups, padded)) << path.name;
        // A padded count of 0 reads no group, so even a box far outside passes.
        EXPECT_TRUE(path.boxTest(AABB({50, 0, 0}, {1, 1, 1}), groups, 0)) << path.name;
    }
}
