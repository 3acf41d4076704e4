/*
 * Tests screen points against rectangles and snaps points and rectangles to a canvas's pixel grid.
 * Snapping first finds the pixel space, then takes a point into the pixel root's space, rounds x
 * and y there and brings it back, so the result is in the element's own coordinates. When no pixel
 * space applies, the input comes back unchanged.
 */
#include "Modules/UI/Canvas/RectTransformUtility.h"

#include "Modules/UI/Canvas/Canvas.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
// What snapping needs: the pixel root's space and origin and the root's scale factor.
struct PixelSpace
{
    // Takes the element's local points to the pixel root's local space; fromRoot is its inverse.
    Matrix4x4f toRoot;
    Matrix4x4f fromRoot;
    Vector2f origin;
    float scale;
};

// Fills the space and returns true only when snapping applies. A zero scale factor is refused
// because Snap divides by it.
bool FindPixelSpace(Transform& transform, Canvas* canvas, PixelSpace& space)
{
    if (canvas == nullptr || canvas->GetRenderMode() == Canvas::kWorldSpace || canvas->GetScaleFactor() == 0.0f ||
        !canvas->GetPixelPerfect())
        return false;
    // Climbs while the parent is pixel perfect too, so nested canvases share one grid; the first
    // parent that isn't ends the climb.
    Canvas* pixelRoot = canvas;
    while (pixelRoot->GetParentCanvas() != nullptr && pixelRoot->GetParentCanvas()->GetPixelPerfect())
        pixelRoot = pixelRoot->GetParentCanvas();
    RectTransform* rootRect = pixelRoot->GetGameObject().QueryComponent<RectTransform>();
    if (rootRect == nullptr)
        return false;
    space.toRoot = rootRect->GetWorldToLocalMatrix();
    // The right-hand matrix acts first: element to world, then world to root.
    space.toRoot *= transform.GetLocalToWorldMatrix();
    InvertMatrix4x4General(space.toRoot, space.fromRoot);
    const Rectf area = rootRect->GetRect();
    // The grid starts at the rectangle's corner, not at its pivot.
    space.origin = Vector2f(area.x, area.y);
    space.scale = canvas->GetScaleFactor();
    return true;
}

Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Avoids dividing by a w near zero; such points become the origin.
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(x / w, y / w, z / w);
}

// Rounds to the nearest pixel counted from the origin, with halves going up. With origin -200 and
// scale 2, -189.7 is 20.6 pixels in, becomes 21, and returns as -189.5.
float Snap(float value, float origin, float scale)
{
    return origin + std::floor(scale * (value - origin) + 0.5f) / scale;
}

Vector3f SnapThrough(const PixelSpace& space, const Vector2f& point)
{
    const Vector3f q = Project(space.toRoot, Vector3f(point.x, point.y, 0.0f));
    return Project(space.fromRoot,
                   Vector3f(Snap(q.x, space.origin.x, space.scale), Snap(q.y, space.origin.y, space.scale), q.z));
}
} // namespace

float DistancePointToSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = b - a;
    const float lengthSquared = Dot(d, d);
    // A segment of no length gets -1, which selects the distance to a and avoids 0 / 0.
    const float t = lengthSquared == 0.0f ? -1.0f : Dot(point - a, d) / lengthSquared;
    if (t < 0.0f)
        return Magnitude(point - a);
    if (t > 1.0f)
        return Magnitude(point - b);
    return Magnitude(point - (a + d * t));
}

float DistancePointToPolygon(const Vector2f (&corners)[4], const Vector2f& point)
{
    bool inside = false;
    for (int k = 0; k < 4; ++k)
    {
        const Vector2f& from = corners[(k + 1) % 4];
        const Vector2f& to = corners[k];
        // The first test counts a corner at the point's height for one of its edges only and rules
        // out level edges, so the division never has a zero divisor.
        if ((from.y > point.y) != (to.y > point.y) &&
            point.x < (to.x - from.x) * (point.y - from.y) / (to.y - from.y) + from.x)
            inside = !inside;
    }
    if (inside)
        return 0.0f;
    float nearest = INFINITY;
    const Vector3f p(point.x, point.y, 0.0f);
    for (int k = 0; k < 4; ++k)
    {
        const Vector2f& a = corners[k];
        const Vector2f& b = corners[(k + 1) % 4];
        nearest = std::min(nearest, DistancePointToSegment(p, Vector3f(a.x, a.y, 0.0f), Vector3f(b.x, b.y, 0.0f)));
    }
    // A point on an edge that the crossing count left outside still gets 0 here.
    return nearest;
}

bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera)
{
    if (rect == nullptr)
        return false;
    const Rectf area = rect->GetRect();
    const Vector3f local[4] = {Vector3f(area.x, area.y, 0.0f), Vector3f(area.x, area.y + area.height, 0.0f),
                               Vector3f(area.x + area.width, area.y + area.height, 0.0f),
                               Vector3f(area.x + area.width, area.y, 0.0f)};
    Vector3f world[4];
    for (int k = 0; k < 4; ++k)
        world[k] = rect->TransformPoint(local[k]);
    if (camera != nullptr)
    {
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
        // rectangle.
        return IntersectRayTriangle(ray, world[0], world[1], world[2]) ||
               IntersectRayTriangle(ray, world[0], world[2], world[3]);
    }
    const Vector2f corners[4] = {Vector2f(world[0].x, world[0].y), Vector2f(world[1].x, world[1].y),
                                 Vector2f(world[2].x, world[2].y), Vector2f(world[3].x, world[3].y)};
    return DistancePointToPolygon(corners, screenPoint) == 0.0f;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas)
{
    PixelSpace space;
    if (transform == nullptr || !FindPixelSpace(*transform, canvas, space))
        return point;
    const Vector3f r = SnapThrough(space, point);
    return Vector2f(r.x, r.y);
}

Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Rectf area = rect->GetRect();
    PixelSpace space;
    if (!FindPixelSpace(*rect, canvas, space))
        return area;
    const float x = area.x;
    const float y = area.y;
    // Each side is snapped through its midpoint, so opposite sides round separately and the size
    // can change: sides at -5.1 and 5.1 on a half-unit grid give -5 and 5, a width of 10 instead
    // of 10.2.
    const Vector3f left = SnapThrough(space, Vector2f(x, y + area.height * 0.5f));
    const Vector3f bottom = SnapThrough(space, Vector2f(x + area.width * 0.5f, y));
    const Vector3f right = SnapThrough(space, Vector2f(x + area.width, y + area.height * 0.5f));
    const Vector3f top = SnapThrough(space, Vector2f(x + area.width * 0.5f, y + area.height));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace UI
