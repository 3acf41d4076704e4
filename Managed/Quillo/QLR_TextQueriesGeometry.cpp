// The plane, quad and segment geometry of the hit tests.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModulePlane.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cmath>

namespace Managed::Quillo
{
using VorunEngine::Vector3;

// Four slots match the indices 0 to 3 read by PointInRectTransform, which refills this one array
// on each call instead of allocating.
void QLR_TextQueries::StaticConstruct() { s_RectCorners = System::Collections::Generic::TorvicNewArrayOf<Vector3>(4); }

bool QLR_TextQueries::ScreenToRectPlane(Transform* transform, Vector2 screenPoint, Camera* camera, Vector3& worldPoint)
{
    // Written before anything can fail, so a false return leaves the zero point and not the
    // caller's old value.
    worldPoint = Vector3{0.0f, 0.0f, 0.0f};
    VorunEngine::Ray ray = VorunEngine::RectTransformUtility::RayFromScreenPoint(camera, screenPoint);
    if (transform == nullptr)
        TorvicRaiseNullReference();
    VorunEngine::Plane plane;
    // The plane's normal is the back vector turned by the transform's rotation, so the plane tilts
    // with the text and passes through its position.
    plane.Construct(VorunEngine::Quaternion::op_Multiply(transform->get_rotation(), Vector3::get_back()),
                    transform->get_position());
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return false;
    worldPoint = ray.PointAt(distance);
    return true;
}

bool QLR_TextQueries::PointInRectTransform(RectTransform* rectTransform, Vector3 screenPoint, Camera* camera)
{
    // s_RectCorners stays null until StaticConstruct has run, so the class initialiser has to be
    // triggered before the array is used.
    torvic_class_init(TorvicClassOf<QLR_TextQueries>());
    Vector3 world{};
    // A null rectTransform raises the managed error inside this call, ahead of the member call on
    // it below.
    ScreenToRectPlane(rectTransform, Vector2{screenPoint.x, screenPoint.y}, camera, world);
    rectTransform->GetWorldCorners(s_RectCorners);
    return PointInQuad(world, TorvicArrayAt(s_RectCorners, 0), TorvicArrayAt(s_RectCorners, 1),
                       TorvicArrayAt(s_RectCorners, 2), TorvicArrayAt(s_RectCorners, 3));
}

// Projects the point onto two adjacent edges and compares each dot product with that edge's
// squared length, which avoids a square root and a division. With p0 (0,0), p1 (0,2), p2 (4,2) and
// m (1,1), the products are 2 of 4 and 4 of 16, so m is inside; m (5,1) gives 20 of 16 and is
// outside.
bool QLR_TextQueries::PointInQuad(Vector3 m, Vector3 p0, Vector3 p1, Vector3 p2, Vector3)
{
    const Vector3 e0 = Vector3::op_Subtraction(p1, p0);
    const Vector3 q0 = Vector3::op_Subtraction(m, p0);
    const Vector3 e1 = Vector3::op_Subtraction(p2, p1);
    const Vector3 q1 = Vector3::op_Subtraction(m, p1);
    const float along0 = Vector3::Dot(e0, q0);
    const float along1 = Vector3::Dot(e1, q1);
    const float length0 = Vector3::Dot(e0, e0);
    const float length1 = Vector3::Dot(e1, e1);
    // A box without width or height holds nothing: along an edge of no length every point would
    // pass, so a zero-width character would catch every point level with it.
    if (length0 == 0.0f || length1 == 0.0f)
        return false;
    return 0.0f <= along0 && along0 <= length0 && 0.0f <= along1 && along1 <= length1;
}

// The result stays squared, which is enough for ranking distances. For the segment (0,0) to (4,0)
// and the point (1,3), t is -4 and along is -0.25, which leaves the offset (0,-3) and the result
// 9.
float QLR_TextQueries::SquaredDistanceToSegment(Vector3 s0, Vector3 s1, Vector3 point)
{
    const Vector3 n = Vector3::op_Subtraction(s1, s0);
    const Vector3 w0 = Vector3::op_Subtraction(s0, point);
    // w0 runs from the point to s0, so a positive t means the point lies before the start and s0
    // is the closest place.
    const float t = Vector3::Dot(n, w0);
    if (t > 0.0f)
        return Vector3::Dot(w0, w0);
    const Vector3 w1 = Vector3::op_Subtraction(point, s1);
    if (Vector3::Dot(n, w1) > 0.0f)
        return Vector3::Dot(w1, w1);
    // A segment of no length (the edge of a zero-width box) is its start point, not 0 / 0.
    const float lengthSquared = Vector3::Dot(n, n);
    // Both end cases have returned by now, so along lies between -1 and 0 apart from rounding, and
    // subtracting n * along moves from s0 towards s1.
    const float along = lengthSquared > 0.0f ? t / lengthSquared : 0.0f;
    const Vector3 e = Vector3::op_Subtraction(w0, Vector3::op_Multiply(n, along));
    return Vector3::Dot(e, e);
}

bool QLR_TextQueries::SegmentPlaneIntersection(QLR_Segment segment, Vector3 planePoint, Vector3 planeNormal,
                                               Vector3& point)
{
    point = Vector3{0.0f, 0.0f, 0.0f};
    const Vector3 u = Vector3::op_Subtraction(segment.end, segment.start);
    const Vector3 w = Vector3::op_Subtraction(segment.start, planePoint);
    const float d = Vector3::Dot(planeNormal, u);
    const float n = -Vector3::Dot(planeNormal, w);
    // s_Epsilon is a static of a managed class, so that class is initialised before the read.
    torvic_class_init(TorvicClassOf<VorunEngine::Mathf>());
    if (std::fabs(d) < VorunEngine::Mathf::s_Epsilon)
        return n == 0.0f;
    // s is the fraction of the way from start to end. The normal need not be of unit length, as
    // its scale cancels in the division. From z = -1 to z = 3 against a plane at z = 1 with normal
    // +z, n is 2 and d is 4, so s is 0.5 and the point has z = 1.
    const float s = n / d;
    // Both ends count as hits; beyond them the point stays zero.
    if (s < 0.0f || s > 1.0f)
        return false;
    point = Vector3::op_Addition(segment.start, Vector3::op_Multiply(u, s));
    return true;
}
} // namespace Managed::Quillo
