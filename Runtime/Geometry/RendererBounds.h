#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

// What GetRendererBoundsInLocalSpace reads of a game object's Renderer. The game-object form
// (QueryComponentByType<Renderer>, Transform::GetWorldToLocalMatrix) fills it in and passes
// null when the game object has no Renderer.
struct RendererBoundsSource
{
    AABB localBounds; // in the renderer's own space; an extent of exactly 0 means none
    Matrix4x4f rendererWorldMatrix;
    Matrix4x4f worldToLocalMatrix; // of the renderer's Transform
};

// The renderer's bounds in its game object's local space, sized for a box collider. Without
// a renderer or bounds, out is the zero box and the result false.
bool GetRendererBoundsInLocalSpace(const RendererBoundsSource* renderer, AABB& out);
