/*
 * Checks the points that a frustum clipped to a box yields when swept against a light direction,
 * with cubes as frusta so that the answers can be worked out by hand. The output comes in pairs, a
 * clipped vertex and then its exit point from the box, so the tests walk it in steps of two. The
 * last test hands over its own small buffers and checks that a shortage gives the box corners and
 * leaves the entries just past the stated capacities alone.
 */
#include "Runtime/Geometry/FrustumBoxSweep.h"

#include "Runtime/Geometry/GeometryTestHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{
// Corners of the cube of half size h in frustum-corner order (near face at z = -h).
void CubeCorners(float h, Vector3f out[8])
{
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f(signs[i % 4][0] * h, signs[i % 4][1] * h, i < 4 ? -h : h);
}

// Bounds every step-th point from first on: with a step of 2, first = 0 picks the clipped vertices
// and first = 1 their exit points.
MinMaxAABB BoundsOf(const dynamic_array<Vector3f>& points, size_t first, size_t step)
{
    MinMaxAABB bounds;
    for (size_t i = first; i < points.size(); i += step)
        bounds.Encapsulate(points[i]);
    return bounds;
}

// Arrays larger than the capacities handed to the sweep, so a write just past a capacity lands on
// a known value. A capacity plus kSlack has to stay within the arrays: at most 296 vertices or cap
// points and 136 polygons.
struct Workspace
{
    static const int kSlack = 4;
    Vector3f vertices[2][300];
    int sizes[2][140];
    Vector3f caps[300];
    // Points into this object's own arrays, so a copied Workspace would still refer to the arrays
    // of the one it was copied from.
    FrustumSweepWorkspace view;

    Workspace(int vertexCapacity, int polygonCapacity, int capCapacity)
    {
        const Vector3f canary(-77, -77, -77);
        std::fill(&vertices[0][0], &vertices[0][0] + 600, canary);
        std::fill(&caps[0], &caps[0] + 300, canary);
        std::fill(&sizes[0][0], &sizes[0][0] + 280, -77);
        view = {{vertices[0], vertices[1]}, {sizes[0], sizes[1]}, caps, vertexCapacity, polygonCapacity, capCapacity};
    }
    bool CanariesIntact() const
    {
        const Vector3f canary(-77, -77, -77);
        for (int s = 0; s < 2; ++s)
        {
            // Looks only at the kSlack entries from the capacity on; the entries below it are the
            // sweep's to overwrite.
            for (int i = view.vertexCapacity; i < view.vertexCapacity + kSlack; ++i)
                if (vertices[s][i] != canary)
                    return false;
            for (int i = view.polygonCapacity; i < view.polygonCapacity + kSlack; ++i)
                if (sizes[s][i] != -77)
                    return false;
        }
        for (int i = view.capPointCapacity; i < view.capPointCapacity + kSlack; ++i)
            if (caps[i] != canary)
                return false;
        return true;
    }
};
} // namespace

TEST(FrustumBoxSweep, FrustumInsideTheBoxKeepsItsCornersAndSweepsThemToTheBoxFace)
{
    Vector3f corners[8];
    CubeCorners(1, corners);
    const MinMaxAABB box(Vector3f(-5, -5, -5), Vector3f(5, 5, 5));
    dynamic_array<Vector3f> points;
    CollectFrustumBoxSweepPoints(corners, Vector3f(0, -1, 0), box, points);

    // Six faces of four corners, each followed by where it leaves the box going up.
    ASSERT_EQ(points.size(), 48u);
    for (size_t i = 0; i < points.size(); i += 2)
    {
        const Vector3f& v = points[i];
        EXPECT_TRUE(std::count(corners, corners + 8, v) == 1) << ToString(v);
        // A cube corner belongs to three faces, and the exit points at y = 5 cannot equal a corner
        // at y = -1 or 1.
        EXPECT_EQ(std::count(points.begin(), points.end(), v), 3) << ToString(v);
        EXPECT_VECTOR_NEAR(points[i + 1], Vector3f(v.x, 5, v.z), 1e-5f);
    }
}

TEST(FrustumBoxSweep, FrustumMissingTheBoxAddsNothing)
{
    Vector3f corners[8];
    CubeCorners(1, corners);
    dynamic_array<Vector3f> points;
    // A point already in the list shows that a miss leaves earlier contents alone.
    points.push_back(Vector3f(1, 2, 3));
    CollectFrustumBoxSweepPoints(corners, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(3, 3, 3), Vector3f(5, 5, 5)), points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], Vector3f(1, 2, 3));
}

TEST(FrustumBoxSweep, PartlyInsideBoundsTheCommonPartAndItsSweep)
{
    Vector3f corners[8];
    CubeCorners(5, corners);
    const MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(10, 10, 10));

    dynamic_array<Vector3f> points;
    CollectFrustumBoxSweepPoints(corners, Vector3f(0, 0, -1), box, points);
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(points.size() % 2, 0u);
    // Clipped vertices span the common part 0..5; sweeping towards +z ends on the z = 10 face.
    const MinMaxAABB clipped = BoundsOf(points, 0, 2), swept = BoundsOf(points, 1, 2);
    EXPECT_VECTOR_NEAR(clipped.m_Min, Vector3f(0, 0, 0), 1e-5f);
    EXPECT_VECTOR_NEAR(clipped.m_Max, Vector3f(5, 5, 5), 1e-5f);
    EXPECT_VECTOR_NEAR(swept.m_Min, Vector3f(0, 0, 10), 1e-5f);
    EXPECT_VECTOR_NEAR(swept.m_Max, Vector3f(5, 5, 10), 1e-5f);

    // Sweeping towards the min corner: each ray leaves where its smallest coordinate hits 0.
    points.clear();
    CollectFrustumBoxSweepPoints(corners, Normalize(Vector3f(1, 1, 1)), box, points);
    ASSERT_EQ(points.size() % 2, 0u);
    for (size_t i = 0; i < points.size(); i += 2)
    {
        const Vector3f& v = points[i];
        // The direction has three equal components, so a ray loses the same amount on each axis: a
        // vertex (5, 3, 2) would leave at (3, 1, 0).
        const float shift = std::min({v.x, v.y, v.z});
        EXPECT_VECTOR_NEAR(points[i + 1], v - Vector3f(shift, shift, shift), 1e-4f) << ToString(v);
    }
}

TEST(FrustumBoxSweep, WorkingStorageIsNeverOverrun)
{
    Vector3f corners[8];
    CubeCorners(5, corners);
    const MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    dynamic_array<Vector3f> expected;
    CollectFrustumBoxSweepPoints(corners, Vector3f(0, 0, -1), box, expected);

    Vector3f boxCorners[8];
    box.GetCorners(boxCorners);
    struct Case
    {
        const char* name;
        int vertices, polygons, caps;
        bool fits;
    };
    // The cube takes 6 faces and 24 vertices, so 5 polygons and 23 vertices are each one short,
    // while 30 vertices do hold the cube itself.
    const Case cases[] = {
        {"ample", 256, 128, 256, true},
        {"too few vertices for the frustum", 23, 128, 256, false},
        {"too few vertices for the clipped faces", 30, 128, 256, false},
        {"too few polygons for the frustum", 128, 5, 256, false},
        {"too few cap points", 256, 128, 7, false},
    };
    for (const Case& c : cases)
    {
        Workspace workspace(c.vertices, c.polygons, c.caps);
        dynamic_array<Vector3f> points;
        points.push_back(Vector3f(1, 2, 3));
        CollectFrustumBoxSweepPoints(corners, Vector3f(0, 0, -1), box, workspace.view, points);
        EXPECT_TRUE(workspace.CanariesIntact()) << c.name;
        ASSERT_GE(points.size(), 1u) << c.name;
        EXPECT_EQ(points[0], Vector3f(1, 2, 3)) << c.name;
        if (c.fits)
        {
            // The four-iterator form also compares lengths, so surplus or absent points fail too.
            EXPECT_TRUE(std::equal(points.begin() + 1, points.end(), expected.begin(), expected.end())) << c.name;
        }
        else
        {
            // Everything the sweep bounds lies in the box, so its corners stand in.
            ASSERT_EQ(points.size(), 9u) << c.name;
            EXPECT_TRUE(std::equal(points.begin() + 1, points.end(), boxCorners, boxCorners + 8)) << c.name;
        }
    }
}
