/*
 * Clips small polygons and checks both outputs, the kept polygon and the crossing points, in the
 * exact order they are appended. Most tests go through a helper with ample storage that copies the
 * results into vectors. The tests for full buffers and for overlapping storage call the clipper
 * directly, because there the buffers themselves are what is checked.
 */
#include "Runtime/Geometry/PolygonClipping.h"

#include "Runtime/Geometry/GeometryTestHelpers.h"
#include "Runtime/TestSupport/AssertDeathTest.h"

#include <vector>

namespace
{
// Counter-clockwise seen from +z, side 2; expected vertex orders below follow from this order.
const Vector3f kSquare[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};

struct ClipResult
{
    bool produced;
    std::vector<Vector3f> polygon;
    std::vector<Vector3f> cap;
};

// Sixteen slots are enough here: an edge appends at most two points to out and one to cap, so the
// square needs no more than 8. The points are copied out because the storage ends with the call.
ClipResult Clip(const Vector3f* polygon, int count, const Plane& plane)
{
    Vector3f outStorage[16], capStorage[16];
    ClipPointBuffer out(outStorage, 16), cap(capStorage, 16);
    ClipResult result;
    result.produced = ClipPolygonByPlane(polygon, count, plane, out, cap);
    result.polygon.assign(out.points, out.points + out.count);
    result.cap.assign(cap.points, cap.points + cap.count);
    return result;
}
} // namespace

TEST(PolygonClipping, KeepsTheFrontAndReportsTheCrossings)
{
    struct Case
    {
        const char* name;
        Plane plane;
        bool produced;
        std::vector<Vector3f> polygon;
        std::vector<Vector3f> cap;
    };
    // Output starts with what the first edge yields, not with vertex 0. For "halved" the distances
    // are -1, 1, 1, -1: edge 0 enters and gives (1, 0, 0) and (2, 0, 0), edge 1 gives (2, 2, 0),
    // edge 2 leaves at (1, 2, 0) and edge 3 gives nothing. With all vertices in front the result
    // is the input rotated by one, ending in vertex 0.
    const Case cases[] = {
        {"halved", Plane(1, 0, 0, -1), true, {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 2, 0}}, {{1, 0, 0}, {1, 2, 0}}},
        {"corner cut", Plane(-1, -1, 0, 1), true, {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}},
        {"all in front", Plane(0, 0, 1, 1), true, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, {}},
        {"edge on the plane counts as inside",
         Plane(1, 0, 0, 0),
         true,
         {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}},
         {}},
        {"all behind", Plane(0, 0, 1, -1), false, {}, {}},
    };
    for (const Case& c : cases)
    {
        const ClipResult result = Clip(kSquare, 4, c.plane);
        EXPECT_EQ(result.produced, c.produced) << c.name;
        ASSERT_EQ(result.polygon.size(), c.polygon.size()) << c.name;
        for (size_t i = 0; i < c.polygon.size(); ++i)
            EXPECT_VECTOR_NEAR(result.polygon[i], c.polygon[i], 1e-6f) << c.name << " vertex " << i;
        ASSERT_EQ(result.cap.size(), c.cap.size()) << c.name;
        for (size_t i = 0; i < c.cap.size(); ++i)
            EXPECT_VECTOR_NEAR(result.cap[i], c.cap[i], 1e-6f) << c.name << " cap " << i;
    }
}

TEST(PolygonClipping, FewerThanThreeVerticesGiveNothing)
{
    // The plane has the whole square in front, so only the vertex count can make the result empty.
    for (int count : {0, 1, 2})
    {
        const ClipResult result = Clip(kSquare, count, Plane(0, 0, 1, 1));
        EXPECT_FALSE(result.produced) << count;
        EXPECT_TRUE(result.polygon.empty()) << count;
        EXPECT_TRUE(result.cap.empty()) << count;
    }
}

TEST(PolygonClipping, EdgeLeavingAlmostParallelCrossesAtItsInsideEnd)
{
    // The first edge starts on the plane and drops 5e-7 below it: too flat for a crossing
    // parameter, so the crossing is its start rather than an undefined point.
    const Vector3f triangle[3] = {{0, 0, 0}, {1, -5e-7f, 0}, {0, 1, 0}};
    const ClipResult result = Clip(triangle, 3, Plane(0, 1, 0, 0));
    // Four points from a triangle: its first vertex comes out once as the crossing of edge 0 and
    // again as the end of edge 2. Between them are the entry point near (1, 0, 0) and the third
    // vertex.
    ASSERT_EQ(result.polygon.size(), 4u);
    EXPECT_EQ(result.polygon[0], triangle[0]);
    EXPECT_VECTOR_NEAR(result.polygon[1], Vector3f(1, 0, 0), 1e-5f);
    EXPECT_EQ(result.polygon[2], triangle[2]);
    EXPECT_EQ(result.polygon[3], triangle[0]);
    ASSERT_EQ(result.cap.size(), 2u);
    EXPECT_EQ(result.cap[0], triangle[0]);
}

TEST(PolygonClipping, FullBuffersDropPointsAndSaySo)
{
    const Vector3f canary(-77, -77, -77);
    // Each array is one element longer than the capacity given to its buffer, so a write past the
    // end would hit the canary. The cut yields four polygon points and two crossings, more than
    // either buffer takes.
    Vector3f outStorage[3] = {canary, canary, canary};
    Vector3f capStorage[2] = {canary, canary};
    ClipPointBuffer out(outStorage, 2), cap(capStorage, 1);
    EXPECT_TRUE(ClipPolygonByPlane(kSquare, 4, Plane(1, 0, 0, -1), out, cap));
    EXPECT_EQ(out.count, 2);
    EXPECT_TRUE(out.overflowed);
    EXPECT_EQ(outStorage[2], canary);
    EXPECT_EQ(cap.count, 1);
    EXPECT_TRUE(cap.overflowed);
    EXPECT_EQ(capStorage[1], canary);

    // A full buffer still reports whether the polygon had a front part.
    EXPECT_FALSE(ClipPolygonByPlane(kSquare, 4, Plane(0, 0, 1, -1), out, cap));
    // The buffers are not cleared between calls, so out is still full and this call stores
    // nothing; true comes from the clipper's own tally.
    EXPECT_TRUE(ClipPolygonByPlane(kSquare, 4, Plane(0, 0, 1, 1), out, cap));
}

TEST(PolygonClippingDeathTest, PolygonInsideTheOutputStorageAsserts)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // Reruns the test binary for the child process instead of only forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Vector3f storage[8] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    Vector3f capStorage[8];
    ClipPointBuffer out(storage, 8);
    ClipPointBuffer cap(capStorage, 8);
    const Plane plane(1, 0, 0, -1);
    EXPECT_DEATH(ClipPolygonByPlane(storage, 4, plane, out, cap), "while out and capPoints are written");
    // Swapping the buffers makes the polygon overlap capPoints instead of out, so both halves of
    // the assertion are exercised.
    EXPECT_DEATH(ClipPolygonByPlane(storage, 4, plane, cap, out), "while out and capPoints are written");
}
