/*
 * Relates a frame's image to the view and to the world. The display transform rewrites the
 * image-to-view map for y-down coordinates. A hit test turns an image point into a unit ray in
 * world space, hands it to the helpers for planes and feature points, which append to one result
 * list, and sorts that list by distance. The helpers rely on the ray's unit length. They compute
 * in double, and the result matrices go back to float.
 */
#include "Platform/ARKit/ARFrame.h"

#include "Platform/ARKit/ARImageOrientation.h"

#include <algorithm>
#include <cmath>
#include <optional>

CGAffineTransform ARFrame::displayTransformForOrientation(int64_t orientation, const CGSize& viewportSize) const
{
    const ARImageToView map = ARImageToViewMap(orientation, camera.imageResolution, viewportSize);
    // From normalised device coordinates (y up) of both sides back to normalised y-down ones.
    CGAffineTransform t;
    // For image point (u, v) the view's x is 0.5 + 0.5 X, where X = scaleX (ndc[0][0] (2u - 1) +
    // ndc[0][1] (1 - 2v)); collecting u, v and the constant gives a, c and tx. An identity map
    // yields 1, 0 and 0.
    t.a = map.scaleX * map.ndc[0][0];
    t.c = -map.scaleX * map.ndc[0][1];
    t.tx = 0.5 + 0.5 * map.scaleX * (map.ndc[0][1] - map.ndc[0][0]);
    // The y row also flips its result, 0.5 - 0.5 Y, hence the opposite signs.
    t.b = -map.scaleY * map.ndc[1][0];
    t.d = map.scaleY * map.ndc[1][1];
    t.ty = 0.5 + 0.5 * map.scaleY * (map.ndc[1][0] - map.ndc[1][1]);
    return t;
}

namespace
{
struct Vec3
{
    double x, y, z;
};

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double s, const Vec3& v) { return {s * v.x, s * v.y, s * v.z}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec3& v) { return std::sqrt(Dot(v, v)); }
bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 Column(const simd_float4x4& m, int j) { return {m.columns[j].x, m.columns[j].y, m.columns[j].z}; }

// An affine transform (last row 0 0 0 1 taken as given) as a 3x3 part and a translation.
struct Affine
{
    Vec3 columns[3];
    Vec3 translation;

    Vec3 Apply(const Vec3& p) const { return p.x * columns[0] + p.y * columns[1] + p.z * columns[2] + translation; }
    Vec3 ApplyLinear(const Vec3& v) const { return v.x * columns[0] + v.y * columns[1] + v.z * columns[2]; }
};

Affine FromMatrix(const simd_float4x4& m) { return {{Column(m, 0), Column(m, 1), Column(m, 2)}, Column(m, 3)}; }

// Empty when the 3x3 part is singular or not finite.
std::optional<Affine> Inverse(const Affine& t)
{
    const Vec3& a = t.columns[0];
    const Vec3& b = t.columns[1];
    const Vec3& c = t.columns[2];
    const double det = Dot(a, Cross(b, c));
    // A NaN in the 3x3 part shows in the determinant; one in the translation does not, so that is
    // tested apart. A uniform scale of 0.00001 gives 1e-15 and counts as singular.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !IsFinite(t.translation))
        return std::nullopt;
    // Rows of the inverse are the cross products over the determinant.
    const Vec3 r0 = (1.0 / det) * Cross(b, c);
    const Vec3 r1 = (1.0 / det) * Cross(c, a);
    const Vec3 r2 = (1.0 / det) * Cross(a, b);
    Affine inverse;
    inverse.columns[0] = {r0.x, r1.x, r2.x};
    inverse.columns[1] = {r0.y, r1.y, r2.y};
    inverse.columns[2] = {r0.z, r1.z, r2.z};
    // Undoing p = M q + t gives q = M^-1 p - M^-1 t; this is the last term.
    inverse.translation = {-Dot(r0, t.translation), -Dot(r1, t.translation), -Dot(r2, t.translation)};
    return inverse;
}

simd_float4x4 Translation(const Vec3& p)
{
    simd_float4x4 m = matrix_identity_float4x4;
    m.columns[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), 1.0f};
    return m;
}

void AddPlaneHits(const ARPlaneAnchor& plane, const ARAnchorRef& anchor, const Vec3& origin, const Vec3& direction,
                  ARHitTestResultType types, std::vector<ARHitTestResult>& results)
{
    const Affine world = FromMatrix(plane.transform());
    const std::optional<Affine> local = Inverse(world);
    if (!local)
        return;
    // In the anchor's space the plane is y = 0, so the intersection needs only the y components.
    const Vec3 o = local->Apply(origin);
    const Vec3 d = local->ApplyLinear(direction);
    // The negated comparison also drops NaN, along with rays parallel to the plane.
    if (!(std::fabs(d.y) > 1e-12))
        return;
    // The ray is unit length in world space, so the parameter is the distance.
    const double t = -o.y / d.y;
    // A plane behind the camera has a negative t: from 1.5 above, a ray straight up gives -1.5.
    if (!(t > 0.0) || !std::isfinite(t))
        return;
    const Vec3 hit = o + t * d;
    const simd_float4x4 localTransform = Translation(hit);
    const simd_float4x4 worldTransform = simd_mul(plane.transform(), localTransform);
    const auto add = [&](ARHitTestResultType type) {
        results.push_back({type, t, localTransform, worldTransform, anchor});
    };
    const simd_float3& center = plane.center();
    const simd_float3& extent = plane.extent();
    // The extent is a full width, so a side of 0.2 reaches 0.1 from the centre. This type is added
    // first, so the stable sort keeps it ahead of the unbounded plane's equal hit.
    if ((types & ARHitTestResultTypeExistingPlaneUsingExtent) != 0 && std::fabs(hit.x - center.x) <= 0.5 * extent.x &&
        std::fabs(hit.z - center.z) <= 0.5 * extent.z)
        add(ARHitTestResultTypeExistingPlaneUsingExtent);
    if ((types & ARHitTestResultTypeExistingPlane) != 0)
        add(ARHitTestResultTypeExistingPlane);
}

void AddFeaturePointHit(const ARPointCloud& cloud, const Vec3& origin, const Vec3& direction,
                        std::vector<ARHitTestResult>& results)
{
    // Starts at the limit, so the comparison below serves both as cut-off and as search for the
    // smallest angle; a tie goes to the later point.
    double bestAngle = kARFeaturePointHitAngle;
    std::optional<Vec3> best;
    for (size_t i = 0; i < cloud.count(); ++i)
    {
        const simd_float3& p = cloud.points()[i];
        const Vec3 toPoint = Vec3{p.x, p.y, p.z} - origin;
        const double along = Dot(toPoint, direction);
        if (!(along > 0.0) || !IsFinite(toPoint))
            continue;
        // Both arguments carry the distance to the point as a factor, so it cancels; atan2 stays
        // accurate at small angles, where an arccosine would lose digits.
        const double angle = std::atan2(Length(Cross(toPoint, direction)), along);
        if (angle <= bestAngle)
        {
            bestAngle = angle;
            best = Vec3{p.x, p.y, p.z};
        }
    }
    if (!best)
        return;
    // Measured to the point itself, not to its foot on the ray.
    const double distance = Length(*best - origin);
    const simd_float4x4 transform = Translation(*best);
    results.push_back({ARHitTestResultTypeFeaturePoint, distance, transform, transform, nullptr});
}
} // namespace

std::vector<ARHitTestResult> ARFrame::hitTest(const CGPoint& point, ARHitTestResultType types) const
{
    std::vector<ARHitTestResult> results;
    const double fx = camera.intrinsics.columns[0].x;
    const double fy = camera.intrinsics.columns[1].y;
    const double cx = camera.intrinsics.columns[2].x;
    const double cy = camera.intrinsics.columns[2].y;
    const Affine pose = FromMatrix(camera.transform);
    // The inverse is only a test here; the pose itself carries the ray into the world.
    if (!(std::fabs(fx) > 0.0 && std::fabs(fy) > 0.0) || !std::isfinite(fx) || !std::isfinite(fy) ||
        !std::isfinite(point.x) || !std::isfinite(point.y) || !Inverse(pose))
        return results;
    // Camera space: x right, y up, looking down -z; the image's y grows downwards.
    const double px = point.x * camera.imageResolution.width;
    const double py = point.y * camera.imageResolution.height;
    // At the principal point this is (0, 0, -1).
    const Vec3 cameraRay{(px - cx) / fx, -(py - cy) / fy, -1.0};
    Vec3 direction = pose.ApplyLinear(cameraRay);
    const double length = Length(direction);
    if (!(length > 0.0) || !std::isfinite(length))
        return results;
    direction = (1.0 / length) * direction;
    const Vec3 origin = pose.translation;

    if ((types & (ARHitTestResultTypeExistingPlaneUsingExtent | ARHitTestResultTypeExistingPlane)) != 0)
    {
        for (const ARAnchorRef& anchor : anchors)
        {
            // The kind decides the cast, so face and plain anchors are passed over.
            if (anchor && anchor->Kind() == ARAnchorKind::PlaneAnchor)
                AddPlaneHits(static_cast<const ARPlaneAnchor&>(*anchor), anchor, origin, direction, types, results);
        }
    }
    if ((types & ARHitTestResultTypeFeaturePoint) != 0 && rawFeaturePoints)
        AddFeaturePointHit(*rawFeaturePoints, origin, direction, results);
    std::stable_sort(results.begin(), results.end(),
                     [](const ARHitTestResult& a, const ARHitTestResult& b) { return a.distance < b.distance; });
    return results;
}
