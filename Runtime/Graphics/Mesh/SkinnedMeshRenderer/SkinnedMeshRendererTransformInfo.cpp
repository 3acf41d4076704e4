// A skinned mesh renderer's world matrix, bounds and transform type, from its root bone and,
// when it updates offscreen, from its bones.
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/BoneTransformCache.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"

// Keeps the full matrix beside the position and rotation of the same slot: the matrix carries any
// scale, the pair does not, and StoreTransformInfo chooses between them.
SkinnedRootPose SkinnedRootPose::FromHierarchy(const TransformHierarchy& hierarchy, uint32_t index)
{
    SkinnedRootPose pose;
    const auto slot = static_cast<int32_t>(index);
    pose.localToWorld = CalculateLocalToWorldMatrix(hierarchy, slot);
    CalculateGlobalPositionAndRotation(hierarchy, slot, pose.position, pose.rotation);
    pose.transformType = hierarchy.GetWorldTransformType(slot);
    return pose;
}

// Picks the world matrix and expresses the bounds in its frame. bonesBox, when given, is in world
// space and replaces rootBounds, which is in the root's local space with its scale included.
void SkinnedMeshRenderer::StoreTransformInfo(const SkinnedRootPose& root, bool skinned, bool bonesPerVertexNotOne,
                                             const AABB& rootBounds, const MinMaxAABB* bonesBox)
{
    const int32_t t = root.transformType;
    Matrix4x4f world;
    int32_t transformType;
    const bool scaleDropped = skinned && t != 0;
    if (skinned || t == 0)
    {
        world.SetTR(root.position, root.rotation);
        // With the scale gone from the matrix only the odd-negative bit is kept; other bits would
        // describe a scale that world no longer has.
        transformType = t & kOddNegativeScaleTransform;
    }
    else
    {
        world = root.localToWorld;
        transformType = t;
    }
    if (bonesPerVertexNotOne)
        transformType |= kNonUniformScaleTransform;

    AABB worldBounds;
    AABB localBounds;
    if (bonesBox != nullptr)
    {
        worldBounds = AABB(bonesBox->GetCenter(), bonesBox->GetExtent());
        // The local box is derived backwards from the world box with the position and rotation
        // that also make up the world matrix; UpdateTransformInfo passes a box only for skinned
        // renderers, which get exactly that matrix.
        InverseTransformAABBByPose(worldBounds, root.position, root.rotation, localBounds);
    }
    else
    {
        localBounds = rootBounds;
        if (t == 0)
        {
            TransformAABBByPose(localBounds, root.position, root.rotation, worldBounds);
        }
        else
        {
            TransformAABB(localBounds, root.localToWorld, worldBounds);
            // Example: an unrotated skinned root scaled by 2 with a root box of extent 1 has world
            // bounds of extent 2, but a matrix without scale. scaleOnly is then a scale by 2, so
            // the local extent becomes 2 and fits the matrix again.
            if (scaleDropped)
            {
                // Local bounds in the frame of the world matrix: the scale the matrix dropped.
                Matrix4x4f inverseRT;
                inverseRT.SetTRInverse(root.position, root.rotation);
                Matrix4x4f scaleOnly;
                MultiplyMatrices3x4(inverseRT, root.localToWorld, scaleOnly);
                TransformAABB(rootBounds, scaleOnly, localBounds);
            }
        }
    }
    SetWorldData(world, transformType, worldBounds);
    SetLocalBounds(localBounds);
}

bool SkinnedMeshRenderer::CalculateRelativeBoneMatrices(const Matrix4x4f& matrix, Matrix4x4f* out, int32_t count) const
{
    if (!SkinnedMeshRendererManager::CalculateBoneWorldMatrices(*this, out, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        Matrix4x4f relative;
        MultiplyMatrices3x4(matrix, out[i], relative);
        out[i] = relative;
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateRootLocalBounds(MinMaxAABB& out) const
{
    const int32_t count = GetMeshBindPoseCount();
    if (count <= 0)
        return false;
    FlattenedMatrixScratch matrices(static_cast<uint32_t>(count));
    // This inverse includes the root's scale: a bone 4 world units away under a root scaled by 2
    // counts as 2 here, and StoreTransformInfo puts the scale back.
    const Matrix4x4f toRoot = GetRootBoneTransform().GetWorldToLocalMatrix();
    return CalculateRelativeBoneMatrices(toRoot, matrices.Get(), count) &&
           CalculateBoneBounds(matrices.Get(), count, out);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform& root = GetRootBoneTransform();
    const TransformAccess access = root.GetTransformAccess();
    const SkinnedRootPose pose = SkinnedRootPose::FromHierarchy(*access.hierarchy, access.index);
    // A missing mesh counts as skinned, so the unskinned branch below can dereference cachedMesh
    // without a check.
    const bool skinned = cachedMesh == nullptr || !cachedMesh->GetSharedMeshData().skin.empty();
    const bool bonesPerVertexNotOne = GetEffectiveBonesPerVertex() != 1;
    if (m_UpdateWhenOffscreen && skinned)
    {
        const int32_t count = GetMeshBindPoseCount();
        MinMaxAABB bonesBox;
        if (count > 0)
        {
            FlattenedMatrixScratch matrices(static_cast<uint32_t>(count));
            if (SkinnedMeshRendererManager::CalculateBoneWorldMatrices(*this, matrices.Get(), count) &&
                CalculateBoneBounds(matrices.Get(), count, bonesBox))
            {
                // This path recomputes the box on each call and leaves m_AABB and m_DirtyAABB
                // alone. When there are no bind poses, no bone resolves or the bone bounds fail,
                // control falls through to the cached box.
                StoreTransformInfo(pose, skinned, bonesPerVertexNotOne, m_AABB, &bonesBox);
                return;
            }
        }
    }
    if (m_DirtyAABB)
    {
        MinMaxAABB box;
        SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr();
        if (!skinned)
        {
            m_AABB = cachedMesh->GetBounds();
            m_DirtyAABB = false;
            if (manager != nullptr)
                manager->UpdateCachedRootAABB(*this, m_AABB);
        }
        else if (CalculateRootLocalBounds(box))
        {
            m_AABB = AABB(box.GetCenter(), box.GetExtent());
            m_DirtyAABB = false;
            if (manager != nullptr)
                manager->UpdateCachedRootAABB(*this, m_AABB);
        }
        else
        {
            // m_DirtyAABB stays set, so the next call that gets here tries again instead of
            // keeping the zero box.
            m_AABB = AABB::zero;
        }
    }
    StoreTransformInfo(pose, skinned, bonesPerVertexNotOne, m_AABB, nullptr);
}
