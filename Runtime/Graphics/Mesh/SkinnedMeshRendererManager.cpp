/*
 * Turns a renderer's bone ids into matrices. The skinning products are built in place over the
 * world matrices, so the caller's array needs room for n entries and holds world matrices only
 * between the two steps.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"

bool SkinnedMeshRendererManager::CalculateBoneWorldMatrices(const SkinnedMeshRenderer& renderer, Matrix4x4f* out,
                                                            int32_t n)
{
    const dynamic_array<InstanceID>& bones = renderer.GetBones();
    // Testing n first keeps a negative count from turning into a huge size_t; bones beyond n are
    // ignored.
    if (n <= 0 || bones.size() < static_cast<size_t>(n))
        return false;
    bool anyResolved = false;
    for (int32_t i = 0; i < n; ++i)
    {
        const InstanceID id = bones[static_cast<size_t>(i)];
        Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
        if (object != nullptr && object->Is(Transform::GetClassType()))
        {
            out[i] = static_cast<Transform*>(object)->GetLocalToWorldMatrix();
            anyResolved = true;
        }
        else
        {
            out[i] = Matrix4x4f::identity;
        }
    }
    return anyResolved;
}

bool SkinnedMeshRendererManager::CalculateSkinMatrices(const SkinnedMeshRenderer& renderer, const Matrix4x4f& root,
                                                       const Matrix4x4f* bindPoses, Matrix4x4f* out, int32_t n)
{
    if (!CalculateBoneWorldMatrices(renderer, out, n))
        return false;
    for (int32_t i = 0; i < n; ++i)
    {
        // Read right to left for a vertex: the bind pose applies first, then the bone's world
        // matrix, then root. out[i] is an input, so it is overwritten last.
        Matrix4x4f skin = root;
        skin *= out[i];
        skin *= bindPoses[i];
        out[i] = skin;
    }
    return true;
}
