#pragma once
// VorunEngine.Plane: a plane of unit normal and signed distance from the origin (a point p lies on
// it when Dot(normal, p) + distance is 0), with the ray intersection.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::VorunEngine
{
struct Plane
{
    Vector3 normal;
    float distance;

    // Through the point, with the normal normalised.
    void Construct(Vector3 inNormal, Vector3 inPoint);
    // Parallel rays give false and enter 0; a ray starting on the plane or pointing away gives
    // false with the non-positive enter still written.
    bool Raycast(Ray ray, float& enter);
    TorvicString* ToString();
};
} // namespace Managed::VorunEngine
