/*
 * Carries a renderer's bounds through world space into its transform's local space with one
 * combined matrix.
 */
#include "Runtime/Geometry/RendererBounds.h"

#include "Runtime/Geometry/AABBTransform.h"

bool GetRendererBoundsInLocalSpace(const RendererBoundsSource* renderer, AABB& out)
{
    if (renderer == nullptr || renderer->localBounds.m_Extent == Vector3f::zero)
    {
        out = AABB::zero;
        return false;
    }
    Matrix4x4f rendererToLocal = renderer->worldToLocalMatrix;
    // The right-hand factor applies first: renderer to world, then world to local.
    rendererToLocal *= renderer->rendererWorldMatrix;
    TransformAABB(renderer->localBounds, rendererToLocal, out);
    return true;
}
