// Conversions between world, screen and viewport space, picking rays and frustum corners.
// Screen space is pixels of the camera's target, y up; a screen point's z is the distance along
// the view direction from the camera.
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

namespace
{
// The smallest |w| the conversions divide by. At or below it a point has no usable projection, so
// each caller takes its own fallback instead of dividing.
constexpr float kProjectionEpsilon = 1e-7f;
// RaycastTry clears this bit from its mask, so objects on layer 2 are not picked whatever the
// camera's masks say.
constexpr int32_t kIgnoreRaycastLayer = 2;

// Column by column over the column-major storage (the same sums, in the same order, as row by
// row), so the four rows are computed side by side. Inlined: a point conversion is two of these.
[[gnu::always_inline]] inline Vector4f Transform4(const Matrix4x4f& m, const Vector4f& v)
{
    // Element (row, column) is c[4 * column + row], so each loop below adds one column scaled by
    // one component of v.
    const float* c = m.GetPtr();
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = c[row] * v.x + c[4 + row] * v.y;
    for (int row = 0; row < 4; ++row)
        out[row] += c[8 + row] * v.z;
    for (int row = 0; row < 4; ++row)
        out[row] += c[12 + row] * v.w;
    return Vector4f(out[0], out[1], out[2], out[3]);
}

// Callers pass column 2 of a camera-to-world matrix. The camera looks down its negative z axis, so
// that column points backwards and they negate it to get the view direction.
Vector3f ColumnXYZ(const Matrix4x4f& m, int column)
{
    return Vector3f(m.Get(0, column), m.Get(1, column), m.Get(2, column));
}

// A bottom row of exactly 0, 0, 0, 1 leaves w at 1 for every input, which means no perspective
// divide. Testing the matrix rather than m_Orthographic lets UnProject handle a projection that a
// caller set.
bool IsOrthographicInverse(const Matrix4x4f& inverseClip)
{
    return inverseClip.Get(3, 0) == 0.0f && inverseClip.Get(3, 1) == 0.0f && inverseClip.Get(3, 2) == 0.0f &&
           inverseClip.Get(3, 3) == 1.0f;
}
} // namespace

// Returns a reference to the camera's own memo, which the next conversion may overwrite. The memo
// starts with sizes of -1, so that the first call measures the rectangle.
inline const Camera::PixelRectMemo& Camera::GetConversionPixelRect()
{
    const Rectf target = GetRenderTargetSize(GetStereoEnabled(), false);
    PixelRectMemo& memo = m_PixelRectMemo;
    if (target != memo.target || m_NormalizedViewPortRect != memo.viewport)
    {
        const RectInt rect = GetScreenViewportRectInt();
        memo.target = target;
        memo.viewport = m_NormalizedViewPortRect;
        // Halving is exact, so (n + 1) x half the width is (n + 1) x the width, halved.
        memo.origin = Vector2f(static_cast<float>(rect.x), static_cast<float>(rect.y));
        memo.halfSize = Vector2f(static_cast<float>(rect.width) * 0.5f, static_cast<float>(rect.height) * 0.5f);
    }
    return memo;
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* canProject)
{
    const PixelRectMemo& pixels = GetConversionPixelRect();
    // The view is built once; the point goes through it and then the cached projection (the
    // accessors' work, without their calls).
    if (m_ImplicitWorldToCameraMatrix)
        UpdateImplicitWorldToCameraMatrix(m_WorldToCameraMatrix);
    const Matrix4x4f& view = m_WorldToCameraMatrix;
    const Matrix4x4f& projection =
        m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix ? GetProjectionMatrix() : m_ProjectionMatrix;
    const Vector4f viewPoint = Transform4(view, Vector4f(point, 1.0f));
    const Vector4f clip = Transform4(projection, viewPoint);
    // Only the size of w is tested, so a point behind a perspective camera still converts:
    // canProject becomes true and the returned z is negative. Callers that want visible points
    // must check z as well.
    if (std::fabs(clip.w) <= kProjectionEpsilon)
    {
        if (canProject != nullptr)
            *canProject = false;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    const float inverseW = 1.0f / clip.w;
    // Maps clip space -1..1 onto the pixel rectangle. With origin 100 and width 800, half the size
    // is 400, and a clip x of 0.5 gives 100 + 1.5 * 400 = 700.
    const float x = pixels.origin.x + (clip.x * inverseW + 1.0f) * pixels.halfSize.x;
    const float y = pixels.origin.y + (clip.y * inverseW + 1.0f) * pixels.halfSize.y;
    float z;
    if (m_ImplicitWorldToCameraMatrix)
    {
        // The implicit view is orthonormal (a mirrored rigid transform): the distance along the
        // view direction is minus the view-space z.
        z = -viewPoint.z;
    }
    else
    {
        // A caller's view may scale or shear: measure along the camera-to-world axis.
        Matrix4x4f cameraToWorld;
        InvertMatrix4x4General(view, cameraToWorld);
        // The minus sign turns the backward axis into a forward distance: with the camera at the
        // origin and an axis of (0, 0, 1), the point (0, 0, -5) gives 5.
        z = -Dot(point - cameraToWorld.GetPosition(), ColumnXYZ(cameraToWorld, 2));
    }
    if (canProject != nullptr)
        *canProject = true;
    return Vector3f(x, y, z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point)
{
    const Vector3f screen = WorldToScreenPoint(point);
    return ScreenToViewportPoint(screen);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf rect = GetScreenViewportRect();
    return Vector3f((point.x - rect.x) / rect.width, (point.y - rect.y) / rect.height, point.z);
}

// Finds one point on the pixel's line by inverting the world-to-clip matrix, then moves it along
// that line until its distance along the view direction is screen.z. On failure it returns false
// and out stays zero.
bool Camera::UnProject(const Vector3f& screen, const RectInt& rect, Vector3f& out)
{
    out = Vector3f(0.0f, 0.0f, 0.0f);
    Matrix4x4f inverseClip;
    InvertMatrix4x4General(GetWorldToClipMatrix(), inverseClip);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forward = -ColumnXYZ(cameraToWorld, 2);

    // Undoes the mapping in WorldToScreenPoint: pixel 700 in a rectangle at 100 with width 800
    // gives 600 * 2 / 800 - 1 = 0.5.
    const float nx = (screen.x - static_cast<float>(rect.x)) * 2.0f / static_cast<float>(rect.width) - 1.0f;
    const float ny = (screen.y - static_cast<float>(rect.y)) * 2.0f / static_cast<float>(rect.height) - 1.0f;
    // The clip depth here only selects some point on the pixel's line; the caller's distance is
    // applied further down.
    const Vector4f h = Transform4(inverseClip, Vector4f(nx, ny, 0.95f, 1.0f));
    // Written so that a NaN fails too (an empty rectangle gives one).
    if (!(std::fabs(h.w) > kProjectionEpsilon))
        return false;
    const Vector3f q(h.x / h.w, h.y / h.w, h.z / h.w);
    const float d = Dot(q - position, forward);
    if (!(std::fabs(d) >= 1e-6f))
        return false;
    // Perspective lines meet at the camera, so the offset from it is scaled: with d = 50 and
    // screen.z = 10, the result lies a fifth of the way to q. Orthographic lines are parallel, so
    // q slides back by 40 along the view direction instead.
    if (!IsOrthographicInverse(inverseClip))
        out = position + (q - position) * (screen.z / d);
    else
        out = q - forward * (d - screen.z);
    return true;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point)
{
    const RectInt rect = GetScreenViewportRectInt();
    Vector3f world;
    if (!UnProject(point, rect, world))
    {
        // The log is the only sign of failure, because the zero vector returned below can also be
        // a genuine result.
        ErrorStringObject(
            FormatString("Screen position out of view frustum (screen pos %f, %f, %f) (Camera rect %d %d %d %d)",
                         point.x, point.y, point.z, rect.x, rect.y, rect.width, rect.height)
                .c_str(),
            GetInstanceID());
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    return world;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point)
{
    const Rectf rect = GetScreenViewportRect();
    return ScreenToWorldPoint(Vector3f(rect.x + point.x * rect.width, rect.y + point.y * rect.height, point.z));
}

// The ray starts at the near clip distance, not at the camera. A perspective direction comes from
// unprojecting the same pixel at a second, farther distance; an orthographic one is the view
// direction, the same for every pixel.
Ray Camera::ScreenPointToRay(const Vector2f& position)
{
    const RectInt rect = GetScreenViewportRectInt();
    Vector3f nearPoint;
    if (UnProject(Vector3f(position.x, position.y, m_NearClip), rect, nearPoint))
    {
        if (m_Orthographic)
        {
            // The column is divided by its length because a caller's view matrix may carry scale.
            const Vector3f back = ColumnXYZ(GetCameraToWorldMatrix(), 2);
            return Ray(nearPoint, -back / Magnitude(back));
        }
        Vector3f farPoint;
        if (UnProject(Vector3f(position.x, position.y, m_NearClip + 1000.0f), rect, farPoint))
            return Ray(nearPoint, Normalize(farPoint - nearPoint));
    }
    // A rectangle with no positive value, such as 0, 0, 0, 0 for a screen without a size, fails
    // without logging.
    if (rect.x > 0 || rect.y > 0 || rect.width > 0 || rect.height > 0)
    {
        ErrorStringObject(
            FormatString("Screen position out of view frustum (screen pos %f, %f) (Camera rect %d %d %d %d)",
                         position.x, position.y, rect.x, rect.y, rect.width, rect.height)
                .c_str(),
            GetInstanceID());
    }
    // The fallback direction is the world's +z axis, whichever way the camera faces.
    return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point)
{
    Matrix4x4f inverseProjection;
    InvertMatrix4x4General(GetProjectionMatrix(), inverseProjection);
    const Vector4f clip(2.0f * point.x - 1.0f, 2.0f * point.y - 1.0f, 2.0f * (point.z - m_NearClip) / m_FarClip - 1.0f,
                        1.0f);
    const Vector4f h = Transform4(inverseProjection, clip);
    // Only x and y come from the inverse projection; point.z is handed back unchanged on both
    // paths.
    if (std::fabs(h.w) > kProjectionEpsilon)
        return Vector3f(h.x / h.w, h.y / h.w, point.z);
    return Vector3f(0.0f, 0.0f, point.z);
}

void Camera::CalculateFrustumCorners(const Rectf& viewport, float distance, int32_t, Vector3f outCorners[4])
{
    // Without a stereo device every eye uses the camera's own projection.
    Matrix4x4f inverseProjection;
    InvertMatrix4x4General(GetProjectionMatrix(), inverseProjection);
    // Corner order is bottom left, top left, top right, bottom right, in viewport units where 0..1
    // spans the camera's view.
    const Vector2f corners[4] = {{viewport.x, viewport.y},
                                 {viewport.x, viewport.y + viewport.height},
                                 {viewport.x + viewport.width, viewport.y + viewport.height},
                                 {viewport.x + viewport.width, viewport.y}};
    for (int i = 0; i < 4; ++i)
    {
        const Vector4f h = Transform4(inverseProjection,
                                      Vector4f(corners[i].x * 2.0f - 1.0f, corners[i].y * 2.0f - 1.0f, 0.95f, 1.0f));
        Vector3f corner(0.0f, 0.0f, 0.0f);
        if (std::fabs(h.w) > kProjectionEpsilon)
            corner = Vector3f(h.x / h.w, h.y / h.w, h.z / h.w);
        // View space looks down negative z; flipping the sign returns corners with z growing
        // forwards.
        corner.z = -corner.z;
        // Scales the corner until its z equals distance: (1, 1, 2) with a distance of 10 becomes
        // (5, 5, 10). A corner with z of 0 is left unscaled, which avoids a division by zero.
        outCorners[i] = corner.z != 0.0f ? corner * (distance / corner.z) : corner;
    }
}

// Measures the bottom edge of the viewport at the far clip distance, in world units.
float Camera::CalculateFarPlaneWorldSpaceLength()
{
    const Rectf rect = GetScreenViewportRect();
    const Vector3f left = ScreenToWorldPoint(Vector3f(rect.x, rect.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, m_FarClip));
    return Magnitude(right - left);
}

void Camera::GetNonJitteredProjectionWithNear(Matrix4x4f& out, float nearClip)
{
    // Works on a copy, so the camera's cached matrix keeps its own near plane while the caller's
    // copy gets nearClip.
    out = GetNonJitteredProjectionMatrix();
    out.AdjustDepthRange(nearClip, m_FarClip);
}

const Matrix4x4f& Camera::GetProjectionMatrixForRendering()
{
    // While a custom matrix is set it wins, and the camera's own projection is not even refreshed
    // here.
    return m_CustomProjectionSet ? m_CustomProjectionForRendering : GetProjectionMatrix();
}

void Camera::SetCustomProjectionForRendering(const Matrix4x4f& matrix)
{
    m_CustomProjectionForRendering = matrix;
    m_CustomProjectionSet = true;
}

GameObject* Camera::RaycastTry(const Ray& ray, float distance, int32_t)
{
    IRaycast* raycast = GetRaycastInterface();
    if (distance < 1.1920929e-7f || raycast == nullptr)
        return nullptr;
    // The caller's direction need not be a unit vector. It is normalised for the raycast so that
    // distance stays in world units, and a direction too short to normalise hits nothing.
    const float length = Magnitude(ray.m_Direction);
    if (length <= 1e-5f)
        return nullptr;
    // A layer must be in both masks to be picked. A culling mask of 0xFF and an event mask of 0x07
    // give 0x07, and removing layer 2 (bit value 4) leaves 0x03, layers 0 and 1.
    const uint32_t mask = m_CullingMask & m_EventMask & ~(1u << kIgnoreRaycastLayer);
    RaycastHit hit;
    if (!raycast->Raycast(ray.m_Origin, ray.m_Direction / length, hit, distance, static_cast<int32_t>(mask), 0))
        return nullptr;
    return raycast->GetHitGameObject(hit);
}

GameObject* Camera::RaycastTry2D(const Ray&, float, int32_t)
{
    // The 2D raycast interface is never registered in this system.
    return nullptr;
}
