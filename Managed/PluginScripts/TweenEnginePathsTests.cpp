// The path model: control points, the point at a percentage, the length estimate and placing a
// transform, over transforms whose world positions the test keeps.
#include "Managed/PluginScripts/TweenEngineTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <string>
#include <vector>

namespace TweenTests
{
namespace TweenEnginePathsTests
{
using Api::Transform;
using Api::Vector3;
using CoreModuleValueTests::ThrownClass;

// Supplies the managed arrays and transforms the path tests work on, and converts results back to
// plain vectors for comparison.
class TweenPathTest : public TweenEngineTest
{
  protected:
    static TorvicArrayOf<Vector3>* Points(const std::vector<Vector3>& points)
    {
        auto* array = System::Collections::Generic::TorvicNewArrayOf<Vector3>(static_cast<int32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            TorvicArrayAt(array, static_cast<int64_t>(i)) = points[i];
        return array;
    }
    Transform* NewTransform(Vector3 position) { return MakeObject(position).transform; }
    // Reads the position from the test's own record behind the transform, so a placement is
    // checked without going through the engine code.
    static Vector3 PositionOf(Transform* transform) { return Calls::TransformOwner(transform)->position; }
    static std::vector<Vector3> Elements(TorvicArrayOf<Vector3>* array)
    {
        std::vector<Vector3> elements;
        for (int32_t i = 0; i < TorvicArrayLength(array); ++i)
            elements.push_back(TorvicArrayAt(array, i));
        return elements;
    }
};

// Compares each axis within 1e-5, because the spline arithmetic need not reproduce round numbers
// exactly.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST_F(TweenPathTest, ControlPointsFrameTheSuppliedPoints)
{
    // A right-angle bend in the xz plane, so reflected end points differ from the supplied ones
    // and a wrong index shows up.
    const Vector3 p{0, 0, 0}, q{0, 0, 10}, r{10, 0, 10};
    struct Row
    {
        const char* what;
        std::vector<Vector3> supplied;
        std::vector<Vector3> expected;
    };
    // In the open line the near end is p + (p - q), z = -10, and the far end is q + (q - p), z =
    // 20. The closed row instead borrows r and q, the points on either side of the joint. In the
    // single row the unset third element reads as zero, giving 10 + (10 - 0) = 20 in front and 10
    // + (10 - 20) = 0 behind.
    const Row rows[] = {
        {"open line", {p, q}, {{0, 0, -10}, p, q, {0, 0, 20}}},
        {"open bend", {p, q, r}, {{0, 0, -10}, p, q, r, {20, 0, 10}}},
        {"closed", {p, q, r, p}, {r, p, q, r, p, q}},
        // One point: the far end reflects through the new first control point.
        {"single", {q}, {{0, 0, 20}, q, {0, 0, 0}}},
    };
    for (const Row& row : rows)
    {
        TorvicArrayOf<Vector3>* supplied = Points(row.supplied);
        const std::vector<Vector3> built = Elements(TweenEngine::BuildPathControlPoints(supplied));
        ASSERT_EQ(built.size(), row.expected.size()) << row.what;
        for (size_t i = 0; i < built.size(); ++i)
            ExpectNear(built[i], row.expected[i], std::string(row.what) + " element " + std::to_string(i));
        // The caller's array is left as it was.
        const std::vector<Vector3> after = Elements(supplied);
        for (size_t i = 0; i < after.size(); ++i)
            ExpectNear(after[i], row.supplied[i], std::string(row.what) + " supplied " + std::to_string(i));
    }
}

TEST_F(TweenPathTest, PointsAtPercentages)
{
    const Vector3 p{0, 0, 0}, q{0, 0, 10}, r{10, 0, 10};
    struct Row
    {
        const char* what;
        std::vector<Vector3> supplied;
        float t;
        Vector3 expected;
    };
    // For the line's middle the control z values are -10, 0, 10 and 20, and u = 0.5 gives 0.5625 *
    // (0 + 10) - 0.0625 * (-10 + 20) = 5. At t = 1.5 the section stays 0 and u becomes 1.5, hence
    // 15.
    const Row rows[] = {
        {"two-point start", {p, q}, 0.0f, p},
        {"two-point line middle", {p, q}, 0.5f, {0, 0, 5}},
        {"two-point end", {p, q}, 1.0f, q},
        {"three-point middle is the middle point", {p, q, r}, 0.5f, q},
        {"three-point end", {p, q, r}, 1.0f, r},
        // Past the end the last cubic extrapolates along the line.
        {"beyond the end", {p, q}, 1.5f, {0, 0, 15}},
    };
    for (const Row& row : rows)
    {
        // Every row runs on both engine classes, the second one through the two separate steps
        // that GetPointOnPath joins.
        ExpectNear(TweenEngine::GetPointOnPath(Points(row.supplied), row.t), row.expected, row.what);
        ExpectNear(TweenEngine2::InterpolatePath(TweenEngine2::BuildPathControlPoints(Points(row.supplied)), row.t),
                   row.expected, row.what);
    }
}

TEST_F(TweenPathTest, BadInputRaisesTheRuntimeErrors)
{
    const Vector3 p{0, 0, 0}, q{0, 0, 10};
    // With no points the array has two elements, and reflecting the near end reads index 2.
    EXPECT_EQ(ThrownClass([&] { TweenEngine::BuildPathControlPoints(Points({})); }), "IndexOutOfRangeException");
    // One point can be framed but gives three control points and no section, so the index becomes
    // -1.
    EXPECT_EQ(ThrownClass([&] { TweenEngine::GetPointOnPath(Points({p}), 0.5f); }), "IndexOutOfRangeException");
    // One section times -0.5 floors to -1, which nothing raises back to 0.
    EXPECT_EQ(ThrownClass([&] { TweenEngine::GetPointOnPath(Points({p, q}), -0.5f); }), "IndexOutOfRangeException");
    // The cast picks the vector overload; a bare nullptr would fit the transform one as well.
    EXPECT_EQ(ThrownClass([&] { TweenEngine::GetPointOnPath(static_cast<TorvicArrayOf<Vector3>*>(nullptr), 0.5f); }),
              "NullReferenceException");
    // The second slot is left null on purpose, and collecting the positions must stop there.
    auto* transforms = System::Collections::Generic::TorvicNewArrayOf<Transform*>(2);
    TorvicArrayAt(transforms, 0) = NewTransform(p);
    EXPECT_EQ(ThrownClass([&] { TweenEngine::GetPathLength(transforms); }), "NullReferenceException");
    EXPECT_EQ(ThrownClass(
                  [&] {
                      // The path itself is valid, so the error can come only from the null target.
                      TweenEngine::PlaceOnPath(static_cast<Transform*>(nullptr), Points({p, q}), 0.5f);
                  }),
              "NullReferenceException");
}

TEST_F(TweenPathTest, LengthOfAStraightPathAndOfACurve)
{
    // Evenly spaced points on a line: the spline is the line itself.
    EXPECT_NEAR(TweenEngine::GetPathLength(Points({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}})), 20.0f, 1e-4f);

    // A bend: the estimate is the 80-piece polyline of the curve (20 pieces per point, 4 points).
    TorvicArrayOf<Vector3>* bend = Points({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 20}});
    // Repeats the estimate by hand with the same samples in the same order, which is why the
    // comparison below can be as tight as float equality. Four points make six control points and
    // three sections.
    TorvicArrayOf<Vector3>* controls = TweenEngine::BuildPathControlPoints(bend);
    float expected = 0.0f;
    Vector3 previous = TweenEngine::InterpolatePath(controls, 0.0f);
    for (int k = 1; k <= 80; ++k)
    {
        const Vector3 current = TweenEngine::InterpolatePath(controls, static_cast<float>(k) / 80.0f);
        expected += Vector3::Distance(previous, current);
        previous = current;
    }
    EXPECT_FLOAT_EQ(TweenEngine::GetPathLength(bend), expected);
    EXPECT_GT(expected, 30.0f); // longer than the chords

    // Through transforms: their positions at the call.
    auto* transforms = System::Collections::Generic::TorvicNewArrayOf<Transform*>(4);
    // The same bend held by transforms must give the same length, as only their positions count.
    for (int32_t i = 0; i < 4; ++i)
        TorvicArrayAt(transforms, i) = NewTransform(TorvicArrayAt(bend, i));
    EXPECT_FLOAT_EQ(TweenEngine::GetPathLength(transforms), expected);
}

TEST_F(TweenPathTest, PlaceOnPathSetsTheWorldPosition)
{
    // Starts away from both paths, so a placement that did nothing would fail.
    Transform* mover = NewTransform({7, 7, 7});
    auto* waypoints = System::Collections::Generic::TorvicNewArrayOf<Transform*>(2);
    TorvicArrayAt(waypoints, 0) = NewTransform({0, 0, 0});
    TorvicArrayAt(waypoints, 1) = NewTransform({0, 0, 10});
    TweenEngine::PlaceOnPath(mover, waypoints, 0.5f);
    ExpectNear(PositionOf(mover), {0, 0, 5}, "through transforms");
    // At t = 1 the mover must land exactly on the last point, replacing the position set by the
    // first call.
    TweenEngine::PlaceOnPath(mover, Points({{0, 0, 0}, {10, 0, 0}}), 1.0f);
    ExpectNear(PositionOf(mover), {10, 0, 0}, "through points");
}

TEST_F(TweenPathTest, SplinePathKeepsItsOwnCopy)
{
    TorvicArrayOf<Vector3>* controls = TweenEngine::BuildPathControlPoints(Points({{0, 0, 0}, {0, 0, 10}}));
    // The object is allocated without running a constructor, so Construct has to be called before
    // PointAt.
    auto* path =
        reinterpret_cast<TweenEngine::SplinePath*>(torvic_object_new(TorvicClassOf<TweenEngine::SplinePath>()));
    path->Construct(controls);
    // Element 2 is the end of the only section. If the array were shared, the midpoint's x would
    // be 0.5625 * 99, about 55.7, instead of 0.
    TorvicArrayAt(controls, 2) = Vector3{99, 99, 99};
    ExpectNear(path->PointAt(0.5f), {0, 0, 5}, "after the caller's change");
}
// The plug-in class's spline: the second point at 0, the second-to-last at 1, the section's
// cubic between; the ends only shape it; past 1 it extrapolates, below 0 or under four points the
// index error.
TEST_F(TweenPathTest, ThePluginSplineStartsAtTheSecondPointAndEndsAtTheSecondToLast)
{
    // Hands the points over unframed, so the first and last act as the shaping ends themselves.
    auto spline = [](std::vector<Vector3> points)
    {
        auto* path =
            reinterpret_cast<TweenEngine2::SplinePath*>(torvic_object_new(TorvicClassOf<TweenEngine2::SplinePath>()));
        path->Construct(Points(points));
        return path;
    };
    // The points are uneven on each axis, so a swapped point or axis changes the result.
    const Vector3 q0{0, 0, 0}, q1{1, 2, 0}, q2{4, 2, 1}, q3{5, 0, 3}, q4{9, 9, 9};
    // These weights are the section's cubic at u = 0.5. For q0 to q3 they give x = 0.5625 * 5 -
    // 0.0625 * 5 = 2.5, y = 2.25 and z = 0.375.
    const auto mix = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d)
    {
        // 0.5625 (q1 + q2) - 0.0625 (q0 + q3) with a, b, c, d = q0..q3.
        return Vector3{0.5625f * (b.x + c.x) - 0.0625f * (a.x + d.x), 0.5625f * (b.y + c.y) - 0.0625f * (a.y + d.y),
                       0.5625f * (b.z + c.z) - 0.0625f * (a.z + d.z)};
    };
    struct Case
    {
        std::vector<Vector3> points;
        float t;
        Vector3 expected;
    };
    // Four points make one section and five make two. With five, t = 1 is limited to section 1
    // with u = 1 and ends on q3, so q4 is never reached.
    const Case cases[] = {
        {{q0, q1, q2, q3}, 0.0f, q1},
        {{q0, q1, q2, q3}, 1.0f, q2},
        {{q0, q1, q2, q3}, 0.5f, mix(q0, q1, q2, q3)},
        // Five points: 0.5 is the start of the second section.
        {{q0, q1, q2, q3, q4}, 0.5f, q2},
        {{q0, q1, q2, q3, q4}, 1.0f, q3},
        // Evenly spaced on a line: the midpoint.
        {{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, 0.5f, {0, 0, 1.5f}},
    };
    for (const Case& c : cases)
        ExpectNear(spline(c.points)->PointAt(c.t), c.expected, "t " + std::to_string(c.t));
    // Past the end the index stays at section 0 and only u grows, so nothing is raised.
    EXPECT_EQ(ThrownClass([&] { spline({q0, q1, q2, q3})->PointAt(1.5f); }), "");
    EXPECT_EQ(ThrownClass([&] { spline({q0, q1, q2, q3})->PointAt(-0.1f); }), "IndexOutOfRangeException");
    // Three points leave no section, so even t = 0 is limited to index -1.
    EXPECT_EQ(ThrownClass([&] { spline({q0, q1, q2})->PointAt(0.0f); }), "IndexOutOfRangeException");
}
} // namespace TweenEnginePathsTests
} // namespace TweenTests
