/*
 * Checks the frame's geometry against positions worked out separately. ImagePoint projects a world
 * point into the image by hand; hit tests then cast back through that image point and should meet
 * the same world point, and the projection matrix must agree with the display transform applied to
 * it. The hit tests mainly use a camera 1.5 above a floor at y = 0, so distances can be read off
 * directly. The last test covers the identifier generator.
 */
#include "Platform/ARKit/ARFrame.h"

#include "Platform/ARKit/ARUUIDGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

namespace
{
// A 1280 x 720 camera with the principal point off centre, so a sign slip in it shows.
ARFrame MakeFrame(const simd_float4x4& pose)
{
    ARFrame frame;
    frame.camera.transform = pose;
    frame.camera.imageResolution = {1280.0, 720.0};
    frame.camera.intrinsics.columns[0].x = 1000.0f;
    frame.camera.intrinsics.columns[1].y = 1000.0f;
    // The image centre is (640, 360); this point lies 40 left of it and 20 below.
    frame.camera.intrinsics.columns[2] = {600.0f, 380.0f, 1.0f, 0.0f};
    return frame;
}

// Looks straight down from 1.5 m: camera x is world x, camera y is world -z.
simd_float4x4 LookingDown()
{
    // The third column is camera z, world up, so the view direction -z points at the floor.
    simd_float4x4 pose;
    pose.columns[0] = {1, 0, 0, 0};
    pose.columns[1] = {0, 0, -1, 0};
    pose.columns[2] = {0, 1, 0, 0};
    pose.columns[3] = {0, 1.5f, 0, 1};
    return pose;
}

simd_float4x4 Translation(float x, float y, float z)
{
    simd_float4x4 m = matrix_identity_float4x4;
    m.columns[3] = {x, y, z, 1};
    return m;
}

// The image point (normalised) of a world point, through the intrinsics.
CGPoint ImagePoint(const ARFrame& frame, double x, double y, double z)
{
    const simd_float4x4& pose = frame.camera.transform;
    // The pose is a rotation and a translation: camera = R^T (p - t).
    const double d[3] = {x - pose.columns[3].x, y - pose.columns[3].y, z - pose.columns[3].z};
    double c[3];
    // Dotting with column i multiplies by the transpose, which for a rotation is the inverse.
    for (int i = 0; i < 3; ++i)
        c[i] = pose.columns[i].x * d[0] + pose.columns[i].y * d[1] + pose.columns[i].z * d[2];
    const simd_float3x3& k = frame.camera.intrinsics;
    // c[2] is negative in front of the camera, so -c[2] is the depth. The world origin seen from
    // 1.5 above gives c = (0, 0, -1.5) and thus the principal point, 600 / 1280 and 380 / 720.
    return {(k.columns[2].x + k.columns[0].x * c[0] / -c[2]) / frame.camera.imageResolution.width,
            (k.columns[2].y - k.columns[1].y * c[1] / -c[2]) / frame.camera.imageResolution.height};
}

void ExpectTransform(const CGAffineTransform& t, const CGAffineTransform& expected)
{
    EXPECT_NEAR(t.a, expected.a, 1e-9);
    EXPECT_NEAR(t.b, expected.b, 1e-9);
    EXPECT_NEAR(t.c, expected.c, 1e-9);
    EXPECT_NEAR(t.d, expected.d, 1e-9);
    EXPECT_NEAR(t.tx, expected.tx, 1e-9);
    EXPECT_NEAR(t.ty, expected.ty, 1e-9);
}
} // namespace

TEST(ARFrame, TheDisplayTransformTurnsTheImageToTheOrientationAndFillsTheViewport)
{
    const ARFrame frame = MakeFrame(matrix_identity_float4x4);
    // Portrait on the player's 640 x 960 screen: the turned 720 x 1280 image fits the width and
    // overflows the height by 1280 * (640 / 720) / 960 = 32 / 27.
    const double over = 32.0 / 27.0;
    struct Case
    {
        int64_t orientation;
        CGSize viewport;
        CGAffineTransform expected;
    };
    for (const Case& c : {
             // Orientation 7 must behave like 3. The square viewport is filled by the image's
             // height and stretches x by 1280 / 720, so tx is about -0.389. The empty viewport
             // keeps the turn of orientation 1 without a crop.
             Case{3, {1280, 720}, {1, 0, 0, 1, 0, 0}},
             Case{7, {1280, 720}, {1, 0, 0, 1, 0, 0}},
             Case{4, {1280, 720}, {-1, 0, 0, -1, 1, 1}},
             Case{1, {720, 1280}, {0, 1, -1, 0, 1, 0}},
             Case{2, {720, 1280}, {0, -1, 1, 0, 0, 1}},
             Case{1, {640, 960}, {0, over, -1, 0, 1, 0.5 - 0.5 * over}},
             Case{3, {1280, 1280}, {1280.0 / 720.0, 0, 0, 1, 0.5 - 0.5 * 1280.0 / 720.0, 0}},
             Case{1, {0, 0}, {0, 1, -1, 0, 1, 0}},
         })
    {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " " << c.viewport.width << "x"
                                        << c.viewport.height);
        ExpectTransform(frame.displayTransformForOrientation(c.orientation, c.viewport), c.expected);
    }
}

TEST(ARFrame, TheProjectionPutsAPointWhereTheDisplayTransformPutsItsImagePoint)
{
    simd_float4x4 pose = LookingDown();
    // Moved off the axes so that a mistake in the translation shows.
    pose.columns[3] = {0.3f, 1.5f, -0.2f, 1.0f};
    const ARFrame frame = MakeFrame(pose);
    const double points[][3] = {{0.1, 0.0, 0.0}, {-0.4, 0.2, 0.3}, {0.5, -0.5, -0.6}};
    // 9 is an orientation outside 1-4, which the projection and the display transform must treat
    // alike.
    for (int64_t orientation : {1, 2, 3, 4, 9})
    {
        for (const CGSize viewport : {CGSize{640, 960}, CGSize{1280, 720}, CGSize{1000, 1000}})
        {
            SCOPED_TRACE(testing::Message()
                         << "orientation " << orientation << " " << viewport.width << "x" << viewport.height);
            const simd_float4x4 projection =
                frame.camera.projectionMatrixForOrientation(orientation, viewport, 0.01, 30.0);
            const CGAffineTransform display = frame.displayTransformForOrientation(orientation, viewport);
            // The orientation's camera space is the pose turned by the orientation's rotation.
            const simd_float4x4 view = simd_mul(pose, ARCameraOrientationRotation(orientation));
            for (const auto& p : points)
            {
                // view^-1 p for a rotation and a translation: R^T (p - t).
                const double d[3] = {p[0] - view.columns[3].x, p[1] - view.columns[3].y, p[2] - view.columns[3].z};
                simd_float4 local{0, 0, 0, 1};
                // Writes x, y and z through one pointer, which relies on their lying next to each
                // other in simd_float4.
                float* out = &local.x;
                for (int i = 0; i < 3; ++i)
                    out[i] = static_cast<float>(view.columns[i].x * d[0] + view.columns[i].y * d[1] +
                                                view.columns[i].z * d[2]);
                const simd_float4 clip = simd_mul(projection, local);
                const CGPoint expected = CGPointApplyAffineTransform(ImagePoint(frame, p[0], p[1], p[2]), display);
                // Clip coordinates run from -1 to 1 with y up, the display's from 0 to 1 with y
                // down, hence the flipped y.
                EXPECT_NEAR((clip.x / clip.w + 1.0) * 0.5, expected.x, 1e-5);
                EXPECT_NEAR((1.0 - clip.y / clip.w) * 0.5, expected.y, 1e-5);
            }
        }
    }
    // Depth runs from -1 at the near plane to 1 at the far one.
    const simd_float4x4 projection = frame.camera.projectionMatrixForOrientation(3, {1280, 720}, 0.5, 20.0);
    // On the axis w equals the depth. At 0.5 the clip z is 0.5256 - 1.0256 = -0.5, which divides
    // to -1.
    for (const auto& [depth, ndc] : {std::pair{0.5f, -1.0}, std::pair{20.0f, 1.0}})
    {
        const simd_float4 clip = simd_mul(projection, simd_float4{0, 0, -depth, 1});
        EXPECT_NEAR(clip.z / clip.w, ndc, 1e-5);
    }
}

TEST(ARFrame, HitTestsCastTheRayNearestFirst)
{
    ARFrame frame = MakeFrame(LookingDown());
    // The floor reaches 0.5 from its centre and the table, 0.5 higher, only 0.1.
    const auto floor =
        std::make_shared<ARPlaneAnchor>(matrix_identity_float4x4, 0, simd_float3{0, 0, 0, 0}, simd_float3{1, 0, 1, 0});
    const auto table = std::make_shared<ARPlaneAnchor>(Translation(0, 0.5f, 0), 0, simd_float3{0, 0, 0, 0},
                                                       simd_float3{0.2f, 0, 0.2f, 0});
    floor->SetIdentifier("floor");
    table->SetIdentifier("table");
    // The face shares the floor's pose; a result for it would upset the expected counts, so it
    // must be passed over.
    frame.anchors = {floor, table, std::make_shared<ARFaceAnchor>(matrix_identity_float4x4)};
    // Seen from the camera, these lie about 0.227, 0.0038 and 0.008 radians off the straight-down
    // ray. The first is past the limit; the second wins by angle although the third is nearer,
    // 1.25 against 1.3.
    frame.rawFeaturePoints = std::make_shared<ARPointCloud>(
        std::vector<simd_float3>{{0.3f, 0.2f, 0.0f, 0}, {0.005f, 0.2f, 0.0f, 0}, {0.01f, 0.25f, 0.0f, 0}},
        std::vector<uint64_t>{1, 2, 3});

    struct Expected
    {
        ARHitTestResultType type;
        const char* anchor;
        double distance;
        float x, z;
    };
    struct Case
    {
        const char* name;
        CGPoint worldPoint; // x, z on the floor below the camera
        ARHitTestResultType types;
        std::vector<Expected> results;
    };
    // Where types 16 and 8 hit one plane the distances tie and 16 comes first. Aiming at x = 0.3
    // on the floor crosses the table's height at 0.3 * 1 / 1.5 = 0.2, past its 0.1, so only the
    // unbounded hit remains there; aiming at 0.9 misses both extents.
    const std::vector<Case> cases = {
        {"centre, planes",
         {0, 0},
         8 | 16,
         {{16, "table", 1.0, 0, 0}, {8, "table", 1.0, 0, 0}, {16, "floor", 1.5, 0, 0}, {8, "floor", 1.5, 0, 0}}},
        {"centre, extent only", {0, 0}, 16, {{16, "table", 1.0, 0, 0}, {16, "floor", 1.5, 0, 0}}},
        {"beyond the table's extent",
         {0.3, 0},
         8 | 16,
         // Along the slanted ray: hypot(1, 0.2) and hypot(1.5, 0.3).
         {{8, "table", 1.0198039, 0.2f, 0}, {16, "floor", 1.5297059, 0.3f, 0}, {8, "floor", 1.5297059, 0.3f, 0}}},
        {"beyond both extents", {0.9, -0.9}, 16, {}},
        {"feature point nearest the ray", {0, 0}, 1, {{1, nullptr, 1.3, 0.005f, 0}}},
        {"everything",
         {0, 0},
         1 | 8 | 16,
         {{16, "table", 1.0, 0, 0},
          {8, "table", 1.0, 0, 0},
          {1, nullptr, 1.3, 0.005f, 0},
          {16, "floor", 1.5, 0, 0},
          {8, "floor", 1.5, 0, 0}}},
        {"no feature point near the ray", {-0.5, 0.5}, 1, {}},
        {"estimated planes are not played", {0, 0}, 2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The y field of worldPoint holds the floor point's z; the height is 0.
        const std::vector<ARHitTestResult> results =
            frame.hitTest(ImagePoint(frame, c.worldPoint.x, 0.0, c.worldPoint.y), c.types);
        ASSERT_EQ(results.size(), c.results.size());
        for (size_t i = 0; i < results.size(); ++i)
        {
            SCOPED_TRACE(i);
            const ARHitTestResult& r = results[i];
            const Expected& e = c.results[i];
            EXPECT_EQ(r.type, e.type);
            EXPECT_NEAR(r.distance, e.distance, 1e-4);
            if (e.anchor == nullptr)
            {
                EXPECT_EQ(r.anchor, nullptr);
                EXPECT_NEAR(r.worldTransform.columns[3].x, e.x, 1e-5);
                continue;
            }
            ASSERT_NE(r.anchor, nullptr);
            EXPECT_EQ(r.anchor->identifier(), e.anchor);
            // The local hit lies in the plane; the world hit is the anchor's transform of it.
            EXPECT_NEAR(r.localTransform.columns[3].x, e.x, 1e-4);
            EXPECT_NEAR(r.localTransform.columns[3].y, 0.0, 1e-5);
            EXPECT_NEAR(r.localTransform.columns[3].z, e.z, 1e-4);
            // Rebuilt from the anchor to check that the two transforms of a result describe one
            // point.
            const simd_float4x4 world = simd_mul(r.anchor->transform(), r.localTransform);
            EXPECT_NEAR(r.worldTransform.columns[3].x, world.columns[3].x, 1e-6);
            EXPECT_NEAR(r.worldTransform.columns[3].y, world.columns[3].y, 1e-6);
            EXPECT_NEAR(r.worldTransform.columns[3].z, world.columns[3].z, 1e-6);
        }
    }
}

TEST(ARFrame, AHitOnATurnedPlaneIsGivenInThePlanesOwnCoordinates)
{
    ARFrame frame = MakeFrame(LookingDown());
    // Turned a quarter about y and moved to x = 1: local x is world -z, local z is world x.
    simd_float4x4 turned;
    turned.columns[0] = {0, 0, -1, 0};
    turned.columns[1] = {0, 1, 0, 0};
    turned.columns[2] = {1, 0, 0, 0};
    turned.columns[3] = {1, 0, 0, 1};
    frame.anchors = {std::make_shared<ARPlaneAnchor>(turned, 0, simd_float3{}, simd_float3{0.5f, 0, 3, 0})};
    // Read without the turn, the offset from the anchor would be (-0.8, -0.1), and 0.8 exceeds the
    // half width of 0.25, so ignoring the rotation would give no hit.
    const std::vector<ARHitTestResult> results = frame.hitTest(ImagePoint(frame, 0.2, 0.0, -0.1), 16);
    ASSERT_EQ(results.size(), 1u);
    // World (0.2, 0, -0.1) is local (0.1, 0, -0.8): within 0.25 along x and 1.5 along z.
    EXPECT_NEAR(results[0].localTransform.columns[3].x, 0.1, 1e-4);
    EXPECT_NEAR(results[0].localTransform.columns[3].z, -0.8, 1e-4);
    EXPECT_NEAR(results[0].worldTransform.columns[3].x, 0.2, 1e-4);
    EXPECT_NEAR(results[0].worldTransform.columns[3].z, -0.1, 1e-4);
}

TEST(ARFrame, ACameraThatCannotCastARayHitsNothing)
{
    // Large, and shared by the cases, so that an empty result comes from the camera and not from a
    // narrow miss.
    const auto plane =
        std::make_shared<ARPlaneAnchor>(matrix_identity_float4x4, 0, simd_float3{}, simd_float3{100, 0, 100, 0});
    simd_float4x4 singular = LookingDown();
    singular.columns[1] = {0, 0, 0, 0};
    simd_float4x4 notFinite = LookingDown();
    // The determinant ignores the translation, so only the separate finiteness test on it catches
    // this.
    notFinite.columns[3].x = std::nanf("");
    struct Case
    {
        const char* name;
        simd_float4x4 pose;
        float fx;
        CGPoint point;
    };
    for (const Case& c : {
             Case{"singular pose", singular, 1000, {0.5, 0.5}},
             Case{"pose not finite", notFinite, 1000, {0.5, 0.5}},
             Case{"zero focal length", LookingDown(), 0, {0.5, 0.5}},
             Case{"point not finite", LookingDown(), 1000, {std::nan(""), 0.5}},
         })
    {
        SCOPED_TRACE(c.name);
        ARFrame frame = MakeFrame(c.pose);
        // Set after MakeFrame, which fills in 1000; a zero would be a divisor when the ray is
        // built.
        frame.camera.intrinsics.columns[0].x = c.fx;
        frame.anchors = {plane};
        EXPECT_TRUE(frame.hitTest(c.point, 1 | 8 | 16).empty());
    }
    ARFrame upwards = MakeFrame(matrix_identity_float4x4);
    // The camera sits 1 below the plane and looks level. Image y 0.9 is row 648, 268 below the
    // principal point, so the ray slopes down and meets the plane only at a negative distance.
    upwards.camera.transform.columns[3].y = -1.0f;
    upwards.anchors = {plane};
    EXPECT_TRUE(upwards.hitTest({0.5, 0.9}, 8).empty()) << "the ray runs away from the plane above";
}

TEST(ARUUIDGenerator, GivesDistinctVersion4TextsTheSameWayEachTime)
{
    // Two separate generators called in step must give equal texts, which a random seed would
    // break.
    ARUUIDGenerator first;
    ARUUIDGenerator second;
    // The 4 is the version digit; the digit from 8 to B holds the variant bits of a standard UUID.
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i)
    {
        const std::string text = first.Next();
        ASSERT_TRUE(std::regex_match(text, shape)) << text;
        ASSERT_TRUE(seen.insert(text).second) << text;
        ASSERT_EQ(second.Next(), text);
    }
}
