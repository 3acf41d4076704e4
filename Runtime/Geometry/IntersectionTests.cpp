/*
 * Checks the box, sphere, ray, plane, segment and triangle queries, largely with tables of named
 * cases set around the limits: touching, just reaching, just short. A table test loops over its
 * rows and prints the case name on failure, so a new case is one more row. Where an output must
 * stay untouched on a miss, it is compared afterwards with the value it held before the call.
 */
#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Geometry/GeometryTestHelpers.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>

namespace IntersectionTests
{

namespace
{
// The array goes column by column: four floats to an axis, with the translation last.
Matrix4x4f MakeAffine(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis, const Vector3f& translation)
{
    const float data[16] = {xAxis.x, xAxis.y, xAxis.z, 0.0f, yAxis.x,       yAxis.y,       yAxis.z,       0.0f,
                            zAxis.x, zAxis.y, zAxis.z, 0.0f, translation.x, translation.y, translation.z, 1.0f};
    return Matrix4x4f(data);
}
} // namespace

TEST(Intersection, BoxPairsTouchingCountOnlyForTheInclusiveForms)
{
    struct Case
    {
        const char* name;
        AABB a, b;
        bool strict, inclusive;
    };
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The unit box reaches 1 from its centre on each axis, so a second box of the same size
    // touches at a centre distance of 2: 2 < 1 + 1 fails and 2 <= 1 + 1 holds. Two equal points
    // compare 0 with 0, which again only the inclusive forms accept.
    const Case cases[] = {
        {"overlapping", unit, AABB({1.5f, 0, 0}, {1, 1, 1}), true, true},
        {"touching along a face", unit, AABB({2, 0, 0}, {1, 1, 1}), false, true},
        {"touching at a corner", unit, AABB({2, 2, 2}, {1, 1, 1}), false, true},
        {"apart on one axis only", unit, AABB({0, 0, 2.5f}, {1, 1, 1}), false, false},
        {"zero extent inside", unit, AABB({0.5f, 0.5f, 0.5f}, {0, 0, 0}), true, true},
        {"zero extent on a face", unit, AABB({1, 0, 0}, {0, 0, 0}), false, true},
        {"two equal points", AABB({3, 3, 3}, {0, 0, 0}), AABB({3, 3, 3}, {0, 0, 0}), false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBAABB(c.a, c.b), c.strict) << c.name;
        EXPECT_EQ(IntersectAABBAABB(c.b, c.a), c.strict) << c.name;
        EXPECT_EQ(IntersectAABBAABBInclusive(c.a, c.b), c.inclusive) << c.name;
        EXPECT_EQ(MinMaxAABBOverlap(MinMaxAABB(c.a.GetMin(), c.a.GetMax()), MinMaxAABB(c.b.GetMin(), c.b.GetMax())),
                  c.inclusive)
            << c.name;
    }
}

TEST(Intersection, MinMaxAABBIntersectionIsTheCommonBoxOrUntouched)
{
    MinMaxAABB out(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    EXPECT_TRUE(MinMaxAABBIntersection(MinMaxAABB({0, 0, 0}, {2, 2, 2}), MinMaxAABB({1, -1, 0.5f}, {3, 1, 1}), out));
    // Larger of the minima, smaller of the maxima on each axis: x from max(0, 1) to min(2, 3), y
    // from max(0, -1) to min(2, 1).
    EXPECT_EQ(out.m_Min, Vector3f(1, 0, 0.5f));
    EXPECT_EQ(out.m_Max, Vector3f(2, 1, 1));

    // Touching at x = 2 still counts and gives a box of zero thickness in x.
    EXPECT_TRUE(MinMaxAABBIntersection(MinMaxAABB({0, 0, 0}, {2, 2, 2}), MinMaxAABB({2, 0, 0}, {4, 2, 2}), out));
    EXPECT_EQ(out.m_Min, Vector3f(2, 0, 0));
    EXPECT_EQ(out.m_Max, Vector3f(2, 2, 2));

    const MinMaxAABB before = out;
    EXPECT_FALSE(MinMaxAABBIntersection(MinMaxAABB({0, 0, 0}, {1, 1, 1}), MinMaxAABB({0, 1.5f, 0}, {1, 2, 1}), out));
    EXPECT_EQ(out.m_Min, before.m_Min);
    EXPECT_EQ(out.m_Max, before.m_Max);
}

TEST(Intersection, ContainmentAllowsTouchingFaces)
{
    struct Case
    {
        const char* name;
        AABB inner;
        bool contained;
    };
    const AABB outer(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    // The outer box spans -2 to 2. A box of extent 1 at x = 1 ends at exactly 2 and is contained;
    // at 1.5 it ends at 2.5 and is not.
    const Case cases[] = {
        {"well inside", AABB({0.5f, 0, 0}, {1, 1, 1}), true},
        {"touching the max face", AABB({1, 0, 0}, {1, 1, 1}), true},
        {"touching the min face", AABB({0, -1, 0}, {1, 1, 1}), true},
        {"equal", outer, true},
        {"poking out", AABB({1.5f, 0, 0}, {1, 1, 1}), false},
        {"larger", AABB({0, 0, 0}, {2, 2, 2.5f}), false},
        {"zero extent on the surface", AABB({2, 2, 2}, {0, 0, 0}), true},
        {"zero extent outside", AABB({0, 0, 2.5f}, {0, 0, 0}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AABBContainedIn(c.inner, outer), c.contained) << c.name;
}

TEST(Intersection, SphereAgainstBoxIsStrict)
{
    struct Case
    {
        const char* name;
        Vector4f sphere;
        bool hit;
    };
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The face x = 1 is 2 away from a centre at x = 3, so radius 2 only touches. A radius of 0
    // misses even with the centre inside, because the squared radius must exceed a squared
    // distance of 0.
    const Case cases[] = {
        {"center inside", {0.5f, 0, 0, 0.1f}, true},   {"reaching a face", {3, 0, 0, 2.5f}, true},
        {"touching a face", {3, 0, 0, 2}, false},      {"short of a face", {3, 0, 0, 1.5f}, false},
        {"reaching a corner", {2, 2, 2, 1.75f}, true}, // corner distance sqrt(3) = 1.732
        {"short of a corner", {2, 2, 2, 1.7f}, false}, {"zero radius inside", {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SphereIntersectsAABB(box, c.sphere), c.hit) << c.name;
}

TEST(Intersection, SphereAgainstTransformedBox)
{
    // transformType is stated by the case rather than worked out from the matrix, so one matrix
    // can be sent down either path and has to give the same answer.
    struct Case
    {
        const char* name;
        Matrix4x4f transform;
        int transformType;
        AABB box;
        Vector4f sphere;
        bool hit;
    };
    // A quarter turn about z moved to x = 10: the box spans x 8..12, y -1..1, z -3..3.
    const Matrix4x4f turn = MakeAffine({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 0, 0});
    // The same scaled by 2: x 6..14, y -2..2, z -6..6.
    const Matrix4x4f turnScaled = MakeAffine({0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {10, 0, 0});
    // Scaled by 3 along the box's y: x 4..16.
    const Matrix4x4f turnStretched = MakeAffine({0, 1, 0}, {-3, 0, 0}, {0, 0, 1}, {10, 0, 0});
    // y leans into x: the corners reach (+-2, +-1).
    const Matrix4x4f sheared = MakeAffine({1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, 0});
    // Three different extents, so that mixed-up axes change the result: the turn sends the box's y
    // extent of 2 to world x and its x extent of 1 to world y.
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    const AABB cube(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const int rigid = kNoScaleTransform, uniform = kUniformScaleTransform, general = kNonUniformScaleTransform;
    // Stretched, near a corner: the sphere centre (17, 2, 0) is 1 past the box in x and 1 in y, so
    // the distance is sqrt(2) = 1.414, between the radii 1.3 and 1.5. Sheared: the slabs end at x
    // = 2 and y = 1, so a centre at x = 2.5 is 0.5 away, within 0.6, while x = 5 and y = 3 are 3
    // and 2 away.
    const Case cases[] = {
        {"rigid, reaching the x face", turn, rigid, box, {13, 0, 0, 1.1f}, true},
        {"rigid, touching the x face", turn, rigid, box, {13, 0, 0, 1}, false},
        {"rigid, short of the y face", turn, rigid, box, {10, 1.5f, 0, 0.4f}, false},
        {"rigid, reaching the y face", turn, rigid, box, {10, 1.5f, 0, 0.6f}, true},
        {"rigid by the general path", turn, general, box, {13, 0, 0, 1.1f}, true},
        {"rigid by the general path, short", turn, general, box, {13, 0, 0, 0.9f}, false},
        {"uniform, reaching", turnScaled, uniform, box, {15, 0, 0, 1.1f}, true},
        {"uniform, short", turnScaled, uniform, box, {15, 0, 0, 0.9f}, false},
        {"uniform, short in z", turnScaled, uniform, box, {10, 0, 7, 0.9f}, false},
        {"uniform by the general path", turnScaled, general, box, {15, 0, 0, 1.1f}, true},
        {"stretched, reaching", turnStretched, general, box, {17, 0, 0, 1.1f}, true},
        {"stretched, short", turnStretched, general, box, {17, 0, 0, 0.9f}, false},
        {"stretched, reaching a corner", turnStretched, general, box, {17, 2, 0, 1.5f}, true}, // corner (16, 1, 0)
        {"stretched, short of a corner", turnStretched, general, box, {17, 2, 0, 1.3f}, false},
        {"stretched, center inside the sphere", turnStretched, general, box, {10, 0, 0.5f, 1}, true},
        {"sheared, reaching the leaning corner", sheared, general, cube, {2.5f, 1, 0, 0.6f}, true},
        {"sheared, far along x", sheared, general, cube, {5, 0, 0, 0.5f}, false},
        {"sheared, far along y", sheared, general, cube, {0, 3, 0, 0.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SphereIntersectsTransformedAABB(c.box, c.transform, c.transformType, c.sphere), c.hit) << c.name;
}

TEST(Intersection, RayPlaneFacingHitsOnlyPlanesFacingTheRay)
{
    struct Case
    {
        const char* name;
        Ray ray;
        bool hit;
        // Also given for misses, where t is still written; NAN marks the parallel cases, whose t
        // is not compared.
        float t; // checked when finite
    };
    const Plane ground(0, 1, 0, -1); // y = 1, facing up
    // t counts lengths of the direction: from y = 5 down to y = 1 is 4 steps of 1 but 2 steps of
    // 2. The last row drops 0.5 at 2e-6 a step, which takes 250000 steps.
    const Case cases[] = {
        {"from above", Ray({0, 5, 0}, {0, -1, 0}), true, 4},
        {"unnormalised direction", Ray({3, 5, 0}, {0, -2, 0}), true, 2},
        {"slanted", Ray({0, 5, 0}, {1, -1, 0}), true, 4},
        {"crossing from behind", Ray({0, -3, 0}, {0, 1, 0}), false, 4},
        {"leaving the front", Ray({0, 5, 0}, {0, 1, 0}), false, -4},
        {"behind, pointing away", Ray({0, -3, 0}, {0, -1, 0}), false, -4},
        {"starting on the plane", Ray({0, 1, 0}, {0, -1, 0}), false, 0},
        {"parallel", Ray({0, 5, 0}, {1, 0, 0}), false, NAN},
        {"within the parallel tolerance", Ray({0, 5, 0}, {1, -1e-6f, 0}), false, NAN},
        {"just beyond the parallel tolerance", Ray({0, 1.5f, 0}, {0, -2e-6f, 1}), true, 250000},
    };
    for (const Case& c : cases)
    {
        float t = 123.0f;
        EXPECT_EQ(IntersectRayPlaneFacing(c.ray, ground, t), c.hit) << c.name;
        if (std::isfinite(c.t))
        {
            // Relative to t, because an absolute tolerance fit for 4 would be finer than float
            // spacing at 250000; for t = 0 it demands exactly 0.
            EXPECT_NEAR(t, c.t, std::fabs(c.t) * 1e-5f) << c.name;
        }
    }
}

TEST(Intersection, RayNearestPlane)
{
    const Plane planes[] = {
        Plane(0, 1, 0, -1), // y = 1, facing up: hit from above at t = 4
        Plane(0, 1, 0, -3), // y = 3, facing up: t = 2
        Plane(0, -1, 0, 4), // y = 4, facing down: the ray leaves through it
        Plane(1, 0, 0, 10), // parallel to the ray
    };
    const Ray down({0, 5, 0}, {0, -1, 0});
    // Not an index into planes, so the checks below show that it gets written.
    int index = 99;
    EXPECT_FLOAT_EQ(IntersectRayNearestPlane(down, planes, 4, index), 2.0f);
    EXPECT_EQ(index, 1);
    EXPECT_FLOAT_EQ(IntersectRayNearestPlane(down, planes, 1, index), 4.0f);
    EXPECT_EQ(index, 0);

    // Upwards from y = 5 the first two planes face away, the plane at y = 4 is already behind the
    // start (t = -1) and the last is parallel, so this -1 means no hit.
    EXPECT_FLOAT_EQ(IntersectRayNearestPlane(Ray({0, 5, 0}, {0, 1, 0}), planes, 4, index), -1.0f);
    EXPECT_EQ(index, -1);
    index = 99;
    EXPECT_FLOAT_EQ(IntersectRayNearestPlane(down, planes, 0, index), -1.0f);
    EXPECT_EQ(index, -1);
}

TEST(Intersection, SegmentPlaneCrossesOnlyWithinTheSegment)
{
    struct Case
    {
        const char* name;
        Vector3f a, b;
        bool hit;
        Vector3f point;
    };
    const Plane plane(1, 0, 0, -1); // x = 1
    // With the plane at x = 1, the first row moves 4 in x and crosses after 1, so t is 1 / 4 and y
    // is 4 / 4 = 1. Both end points belong to the segment: t = 0 and t = 1 still hit.
    const Case cases[] = {
        {"a quarter along", {0, 0, 0}, {4, 4, 0}, true, {1, 1, 0}},
        {"from the back side", {3, 2, 0}, {-1, 2, 0}, true, {1, 2, 0}},
        {"starting on the plane", {1, 5, 0}, {3, 5, 0}, true, {1, 5, 0}},
        {"ending on the plane", {-1, 0, 2}, {1, 0, 2}, true, {1, 0, 2}},
        {"stopping short", {-3, 0, 0}, {0.5f, 0, 0}, false, {}},
        {"starting beyond", {2, 0, 0}, {5, 0, 0}, false, {}},
        {"parallel", {0, 0, 0}, {0, 5, 0}, false, {}},
        {"lying in the plane", {1, 0, 0}, {1, 5, 0}, false, {}},
    };
    for (const Case& c : cases)
    {
        const Vector3f untouched(-9, -9, -9);
        Vector3f point = untouched;
        EXPECT_EQ(IntersectSegmentPlane(c.a, c.b, plane, point), c.hit) << c.name;
        EXPECT_VECTOR_NEAR(point, c.hit ? c.point : untouched, 1e-6f) << c.name;
    }
}

TEST(Intersection, RayTriangleIsTwoSidedAndCountsEdges)
{
    struct Case
    {
        const char* name;
        Ray ray;
        bool hit;
        float t;
    };
    // In the plane z = 0: legs along x and y.
    const Vector3f a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    // Edge a-b carries u and a-c carries v, two units each: the point (1, 1) has u = v = 0.5 and
    // lies on the hypotenuse, while (1.5, 1.5) has 0.75 each and falls outside. From the back, a
    // direction of length 2 covers the distance 2 at t = 1.
    const Case cases[] = {
        {"through the inside", Ray({0.5f, 0.5f, 3}, {0, 0, -1}), true, 3},
        {"from the back", Ray({0.5f, 0.5f, -2}, {0, 0, 2}), true, 1},
        {"on the edge a-c (u = 0)", Ray({0, 1, 3}, {0, 0, -1}), true, 3},
        {"on the edge a-b (v = 0)", Ray({1, 0, 3}, {0, 0, -1}), true, 3},
        {"on the hypotenuse (u + v = 1)", Ray({1, 1, 3}, {0, 0, -1}), true, 3},
        {"through a vertex", Ray({2, 0, 3}, {0, 0, -1}), true, 3},
        {"starting on the triangle", Ray({0.5f, 0.5f, 0}, {0, 0, -1}), true, 0},
        {"beside it", Ray({1.5f, 1.5f, 3}, {0, 0, -1}), false, 0},
        {"pointing away", Ray({0.5f, 0.5f, 3}, {0, 0, 1}), false, 0},
        {"parallel to its plane", Ray({-1, 0.5f, 0}, {1, 0, 0}), false, 0},
    };
    for (const Case& k : cases)
    {
        float t = -42.0f;
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c, t), k.hit) << k.name;
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c), k.hit) << k.name;
        if (k.hit)
        {
            EXPECT_NEAR(t, k.t, 1e-6f) << k.name;
        }
        else
        {
            // Holds for rows rejected before t is computed as well as for the ray pointing away,
            // whose t would be -3.
            EXPECT_EQ(t, -42.0f) << k.name;
        }
    }
}

} // namespace IntersectionTests
