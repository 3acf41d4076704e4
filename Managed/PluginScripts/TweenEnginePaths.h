/*
 * Turns waypoints into points on a curve in two steps: BuildPathControlPoints adds one extra point
 * at each end, and InterpolatePath evaluates the cubic between the inner ones. The overloads
 * funnel into that pair: transforms become world positions first, a GameObject is reduced to its
 * transform, and placing writes the resulting point. SplinePath skips the first step, so it must
 * be given points that are already framed. No state is shared between calls apart from the array a
 * SplinePath holds.
 */
#pragma once
// The tween engine's paths: the control points of a uniform Catmull-Rom spline through the supplied
// points, the point at a percentage, the length estimate and placing a transform on a path. Every
// call builds its control points afresh; the caller's array is never changed. Included by
// TweenEngine.cpp only.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/PluginScripts/TweenEngine.h"

namespace Managed
{
// Returns n + 2 elements with the supplied points at 1 to n. The two outer ones are never reached
// for t from 0 to 1; they only set the tangents at the ends.
template <TweenEngineClass C>
TorvicArrayOf<VorunEngine::Vector3>* TweenEngineOf<C>::BuildPathControlPoints(TorvicArrayOf<Vector3>* points)
{
    if (points == nullptr)
        TorvicRaiseNullReference();
    const int32_t n = TorvicArrayLength(points);
    const int32_t length = n + 2;
    auto* k = System::Collections::Generic::TorvicNewArrayOf<Vector3>(length);
    for (int32_t i = 0; i < n; ++i)
        TorvicArrayAt(k, i + 1) = TorvicArrayAt(points, i);
    // An empty array has no first point to reflect: index 1 of two elements exists, 2 does not.
    TorvicArrayAt(k, 0) =
        Vector3::op_Addition(TorvicArrayAt(k, 1), Vector3::op_Subtraction(TorvicArrayAt(k, 1), TorvicArrayAt(k, 2)));
    // Runs after element 0 is set because a single point reads it: with length 3, length - 3 is 0.
    TorvicArrayAt(k, length - 1) =
        Vector3::op_Addition(TorvicArrayAt(k, length - 2),
                             Vector3::op_Subtraction(TorvicArrayAt(k, length - 2), TorvicArrayAt(k, length - 3)));
    // The first and last supplied points coincide, so the path is a loop. A single point also
    // lands here, compared with itself, and the assignments below then change nothing.
    if (!Vector3::op_Equality(TorvicArrayAt(k, 1), TorvicArrayAt(k, length - 2)))
        return k;
    // Closed: leave and re-enter the joint with the same tangent.
    auto* closed = System::Collections::Generic::TorvicNewArrayOf<Vector3>(length);
    for (int32_t i = 0; i < length; ++i)
        TorvicArrayAt(closed, i) = TorvicArrayAt(k, i);
    // For p, q, r, p the length is 6: element 0 takes r from index 3 and element 5 takes q from
    // index 2, the neighbours of p around the loop.
    TorvicArrayAt(closed, 0) = TorvicArrayAt(closed, length - 3);
    TorvicArrayAt(closed, length - 1) = TorvicArrayAt(closed, 2);
    auto* result = System::Collections::Generic::TorvicNewArrayOf<Vector3>(length);
    for (int32_t i = 0; i < length; ++i)
        TorvicArrayAt(result, i) = TorvicArrayAt(closed, i);
    return result;
}

// Needs at least four control points. Each section gets an equal share of t whatever its length,
// so equal steps in t are not equal distances.
template <TweenEngineClass C>
VorunEngine::Vector3 TweenEngineOf<C>::InterpolatePath(TorvicArrayOf<Vector3>* controlPoints, float t)
{
    using VorunEngine::Mathf;
    if (controlPoints == nullptr)
        TorvicRaiseNullReference();
    const int32_t length = TorvicArrayLength(controlPoints);
    const int32_t segments = length - 3;
    // The upper limit keeps t = 1 in the last section with u = 1 instead of starting one past it.
    // There is no lower limit: a negative t, or three control points, gives index -1 and the array
    // access raises. With five points, t = 0.5 gives i = 1 and u = 0, the middle point.
    const int32_t i = Mathf::Min(Mathf::FloorToInt(t * static_cast<float>(segments)), length - 4);
    const float u = t * static_cast<float>(segments) - static_cast<float>(i);
    const Vector3 a = TorvicArrayAt(controlPoints, i);
    const Vector3 b = TorvicArrayAt(controlPoints, i + 1);
    const Vector3 p = TorvicArrayAt(controlPoints, i + 2);
    const Vector3 d = TorvicArrayAt(controlPoints, i + 3);
    const float u2 = u * u;
    const float u3 = u * u2;
    auto axis = [&](float Vector3::*c)
    {
        const float ca = a.*c;
        const float cb = b.*c;
        const float cp = p.*c;
        const float cd = d.*c;
        const float cubic = (-ca + 3.0f * cb - 3.0f * cp + cd) * u3;
        const float square = (2.0f * ca - 5.0f * cb + 4.0f * cp - cd) * u2;
        const float linear = (-ca + cp) * u;
        // At u = 0 this leaves cb and at u = 1 it leaves cp, so the curve passes through its inner
        // points and adjoining sections meet.
        return 0.5f * (cubic + square + linear + 2.0f * cb);
    };
    return Vector3{axis(&Vector3::x), axis(&Vector3::y), axis(&Vector3::z)};
}

// Sums straight chords between samples, so corners of the curve are cut slightly.
template <TweenEngineClass C> float TweenEngineOf<C>::GetPathLength(TorvicArrayOf<Vector3>* points)
{
    // Building first also raises for a null array before its length is read below.
    TorvicArrayOf<Vector3>* controls = BuildPathControlPoints(points);
    const int32_t pieces = 20 * TorvicArrayLength(points);
    Vector3 previous = InterpolatePath(controls, 0.0f);
    float length = 0.0f;
    for (int32_t k = 1; k <= pieces; ++k)
    {
        const Vector3 current = InterpolatePath(controls, static_cast<float>(k) / static_cast<float>(pieces));
        length += Vector3::Distance(previous, current);
        previous = current;
    }
    return length;
}

// Takes a snapshot: transforms that move afterwards do not affect the result. One null element
// raises for the whole call.
template <TweenEngineClass C>
TorvicArrayOf<VorunEngine::Vector3>* TweenEngineOf<C>::WorldPositions(TorvicArrayOf<Transform*>* transforms)
{
    if (transforms == nullptr)
        TorvicRaiseNullReference();
    const int32_t n = TorvicArrayLength(transforms);
    auto* positions = System::Collections::Generic::TorvicNewArrayOf<Vector3>(n);
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* transform = TorvicArrayAt(transforms, i);
        if (transform == nullptr)
            TorvicRaiseNullReference();
        TorvicArrayAt(positions, i) = transform->get_position();
    }
    return positions;
}

template <TweenEngineClass C> float TweenEngineOf<C>::GetPathLength(TorvicArrayOf<Transform*>* points)
{
    TorvicArrayOf<Vector3>* positions = WorldPositions(points);
    return GetPathLength(positions);
}

template <TweenEngineClass C>
VorunEngine::Vector3 TweenEngineOf<C>::GetPointOnPath(TorvicArrayOf<Vector3>* points, float t)
{
    return InterpolatePath(BuildPathControlPoints(points), t);
}

template <TweenEngineClass C>
VorunEngine::Vector3 TweenEngineOf<C>::GetPointOnPath(TorvicArrayOf<Transform*>* points, float t)
{
    TorvicArrayOf<Vector3>* positions = WorldPositions(points);
    return GetPointOnPath(positions, t);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::PlaceOnPath(Transform* target, TorvicArrayOf<Vector3>* points, float t)
{
    // The path is evaluated before the target is checked, so a bad path raises its own error even
    // when the target is null.
    const Vector3 point = GetPointOnPath(points, t);
    if (target == nullptr)
        TorvicRaiseNullReference();
    target->set_position(point);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::PlaceOnPath(GameObject* target, TorvicArrayOf<Vector3>* points, float t)
{
    if (target == nullptr)
        TorvicRaiseNullReference();
    PlaceOnPath(target->get_transform(), points, t);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::PlaceOnPath(Transform* target, TorvicArrayOf<Transform*>* points, float t)
{
    TorvicArrayOf<Vector3>* positions = WorldPositions(points);
    PlaceOnPath(target, positions, t);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::PlaceOnPath(GameObject* target, TorvicArrayOf<Transform*>* points, float t)
{
    // Here the target is checked before the waypoints are read, since its transform has to be
    // fetched from it.
    if (target == nullptr)
        TorvicRaiseNullReference();
    TorvicArrayOf<Vector3>* positions = WorldPositions(points);
    PlaceOnPath(target->get_transform(), positions, t);
}

// Stores the points as they are, without adding end points. Too few are accepted here and raise
// only when PointAt is called.
template <TweenEngineClass C> void TweenEngineOf<C>::SplinePath::Construct(TorvicArrayOf<Vector3>* points)
{
    if (points == nullptr)
        TorvicRaiseNullReference();
    const int32_t n = TorvicArrayLength(points);
    controlPoints = System::Collections::Generic::TorvicNewArrayOf<Vector3>(n);
    for (int32_t i = 0; i < n; ++i)
        TorvicArrayAt(controlPoints, i) = TorvicArrayAt(points, i);
}

template <TweenEngineClass C> VorunEngine::Vector3 TweenEngineOf<C>::SplinePath::PointAt(float t)
{
    return InterpolatePath(controlPoints, t);
}
} // namespace Managed
