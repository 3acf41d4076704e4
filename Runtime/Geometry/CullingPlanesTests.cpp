/*
 * Tests the box and point queries against the inward faces of a cube, where plane distances can be
 * worked out by hand. Cases on a boundary matter most, since the queries treat a distance of
 * exactly zero as not behind.
 */
#include "Runtime/Geometry/CullingPlanes.h"

#include <gtest/gtest.h>

namespace
{
// The six inward faces of the cube -1..1.
const Plane kCubePlanes[6] = {Plane(1, 0, 0, 1),  Plane(-1, 0, 0, 1), Plane(0, 1, 0, 1),
                              Plane(0, -1, 0, 1), Plane(0, 0, 1, 1),  Plane(0, 0, -1, 1)};
} // namespace

TEST(CullingPlanes, BoxIsCulledOnlyWhenWhollyBehindOnePlane)
{
    struct Case
    {
        const char* name;
        AABB box;
        bool visible;
    };
    // For the touching box the +x face gives a center distance of -2 + 1 = -1 and a reach of 1;
    // the sum 0 is not below 0, so it stays. At 2.001 the sum is about -0.001 and it is culled.
    const Case cases[] = {
        {"inside", AABB({0, 0, 0}, {0.5f, 0.5f, 0.5f}), true},
        {"straddling a face", AABB({1, 0, 0}, {0.5f, 0.5f, 0.5f}), true},
        {"touching a face from behind", AABB({2, 0, 0}, {1, 1, 1}), true},
        {"just behind a face", AABB({2.001f, 0, 0}, {1, 1, 1}), false},
        {"behind the -z face", AABB({0, 0, -5}, {1, 1, 1}), false},
        {"enclosing the cube", AABB({0, 0, 0}, {10, 10, 10}), true},
        {"zero extent on a face", AABB({0, -1, 0}, {0, 0, 0}), true},
        {"zero extent outside", AABB({0, -1.01f, 0}, {0, 0, 0}), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AABBIntersectsPlanes(c.box, kCubePlanes, 6), c.visible) << c.name;
        EXPECT_EQ(AABBIntersectsFrustum(c.box, kCubePlanes), c.visible) << c.name;
    }
}

TEST(CullingPlanes, NoPlanesCullNothing)
{
    // Far outside the cube, so testing even the +x face by mistake would cull it.
    const AABB box(Vector3f(100, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(AABBIntersectsPlanes(box, kCubePlanes, 0));
    EXPECT_TRUE(AABBIntersectsPlanes(box, kCubePlanes, -3));
    EXPECT_TRUE(AABBIntersectsMaskedPlanes(box, kCubePlanes, 0));
}

TEST(CullingPlanes, MaskSelectsThePlanes)
{
    const AABB beyondPlusX(Vector3f(5, 0, 0), Vector3f(1, 1, 1)); // behind plane 1 only
    EXPECT_FALSE(AABBIntersectsMaskedPlanes(beyondPlusX, kCubePlanes, 0x3F));
    EXPECT_FALSE(AABBIntersectsMaskedPlanes(beyondPlusX, kCubePlanes, 0x02));
    // 0x3D is all six bits except bit 1, the only plane that can cull this box.
    EXPECT_TRUE(AABBIntersectsMaskedPlanes(beyondPlusX, kCubePlanes, 0x3D));
    EXPECT_TRUE(AABBIntersectsMaskedPlanes(beyondPlusX, kCubePlanes, 0x01));

    // Bit 31 reaches the 32nd plane and the walk still ends.
    Plane planes[32];
    for (Plane& plane : planes)
        plane = Plane(1, 0, 0, 100);
    // Planes 0 to 30 have the box well in front (x >= -100), so the result depends on bit 31
    // alone.
    planes[31] = Plane(-1, 0, 0, 1);
    EXPECT_FALSE(AABBIntersectsMaskedPlanes(beyondPlusX, planes, 0x80000000u));
    EXPECT_TRUE(AABBIntersectsMaskedPlanes(beyondPlusX, planes, 0x7FFFFFFFu));
}

TEST(CullingPlanes, DistanceBehindPlanesPicksTheNearestPlaneBehind)
{
    struct Case
    {
        const char* name;
        Vector3f point;
        float expected;
    };
    // The point behind two faces has distances -2 and -0.5, and the one nearest zero wins, giving
    // 0.5. Behind three they are -3, -1 and -6, giving 1. A point on a face has distance 0 and
    // does not count as behind.
    const Case cases[] = {
        {"inside", {0.5f, 0, 0}, 0},         {"on a face", {1, 0, 0}, 0},     {"behind one", {4, 0, 0}, 3},
        {"behind two", {3, -1.5f, 0}, 0.5f}, {"behind three", {-4, 2, 7}, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DistanceBehindPlanes(c.point, kCubePlanes, 6), c.expected) << c.name;
    EXPECT_FLOAT_EQ(DistanceBehindPlanes(Vector3f(9, 9, 9), kCubePlanes, 0), 0.0f);
}
