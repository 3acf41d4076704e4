/*
 * Turns a particle system's minimum and maximum corners into the renderer's world and local boxes
 * and hands them on for changed transforms. For each transform the update finds the renderer and
 * the system, passes on the system's own move, and then computes the boxes from the system's
 * playback state. The move comes first because the boxes use the matrices and the scale held in
 * that state. The results go to the renderer and, when it has a scene handle, also into the job's
 * array of scene bounds.
 */
#include "Modules/ParticleSystem/Renderer/ParticleRendererBounds.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// An axis scaled by this or less keeps its own scale, which avoids dividing by zero.
constexpr float kTinyScale = 1e-9f;

// Centre by the whole matrix, extent by the absolute values of its 3x3 part.
AABB TransformBounds(const Matrix4x4f& m, const AABB& bounds)
{
    // Absolute values make the box enclose all eight transformed corners: turned 45 degrees about
    // z, an extent of (1, 1, 1) grows to (1.414, 1.414, 1).
    Vector3f extent;
    for (int row = 0; row < 3; ++row)
    {
        extent[row] = std::fabs(m.Get(row, 0)) * bounds.m_Extent.x + std::fabs(m.Get(row, 1)) * bounds.m_Extent.y +
                      std::fabs(m.Get(row, 2)) * bounds.m_Extent.z;
    }
    return AABB(m.MultiplyPoint3(bounds.m_Center), extent);
}
} // namespace

// The system's box is passed through unchanged on one side and transformed for the other. View
// alignment matters just outside world simulation, where the particles already lie in world space.
ParticleRendererBounds ComputeParticleRendererBounds(const Vector3f& min, const Vector3f& max, bool worldSimulation,
                                                     const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal,
                                                     const Vector3f& scale, bool viewAlignment)
{
    const AABB system((max + min) * 0.5f, (max - min) * 0.5f);
    if (worldSimulation)
        return {system, TransformBounds(worldToLocal, system)};
    Matrix4x4f matrix = localToWorld;
    if (viewAlignment)
    {
        const float largest = std::max(std::max(scale.x, scale.y), scale.z);
        for (int axis = 0; axis < 3; ++axis)
        {
            // Scaling a column by largest / scale evens out the axes: a scale of (1, 2, 4) gives
            // factors 4, 2 and 1. The translation column is not touched.
            const float factor = scale[axis] > kTinyScale ? largest / scale[axis] : 1.0f;
            for (int row = 0; row < 3; ++row)
                matrix.Get(row, axis) *= factor;
        }
    }
    return {TransformBounds(matrix, system), system};
}

namespace
{
// Null when the hierarchy has no Transform object at that index.
const GameObject* GameObjectOf(const TransformAccess& access)
{
    const Transform* transform = access.hierarchy->transforms[access.index];
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

// Tries the renderer filed with the update data first and queries the game object's components
// when there is no entry; null if neither finds one.
ParticleSystemRenderer* FindParticleRenderer(const RendererUpdateJobData& data, const TransformAccess& access)
{
    if (const FiledRenderer* filed = FindFiledEntry(data, access, kRendererTypeParticle))
        return static_cast<ParticleSystemRenderer*>(filed->renderer);
    const GameObject* gameObject = GameObjectOf(access);
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
}
} // namespace

// Null changedMasks skip the emitter moves, while matrices and bounds are still refreshed.
void UpdateParticleRendererTransforms(RendererUpdateJobData& data, const TransformAccess* accesses,
                                      const uint64_t* changedMasks, uint32_t count)
{
    const uint64_t systemBit = ParticleSystem::GetTransformChangeMask();
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransformAccess& access = accesses[i];
        ParticleSystemRenderer* renderer = FindParticleRenderer(data, access);
        const GameObject* gameObject = renderer != nullptr ? &renderer->GetGameObject() : GameObjectOf(access);
        ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
        // The system's own move, also without a renderer (its interest bit is taken here). A
        // running update job reads the emitter: the move waits for the job's completion.
        if (system != nullptr && changedMasks != nullptr && (changedMasks[i] & systemBit) != 0 &&
            system->FollowsOwnTransformMoves())
        {
            if (system->HasPendingJob())
                system->DeferEmitterMove();
            else
                system->UpdateEmitterTransform();
        }
        if (renderer == nullptr)
            continue;
        const int32_t index = static_cast<int32_t>(access.index);
        const Matrix4x4f world = CalculateLocalToWorldMatrix(*access.hierarchy, index);
        // A point at the transform, kept when there is no system or its bounds are not valid.
        ParticleRendererBounds bounds{AABB(world.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f)), AABB::zero};
        // A system whose bounds were never computed has none yet.
        const ParticlePlaybackState* state = system != nullptr ? &system->GetState() : nullptr;
        // Minimum above maximum on one axis means empty bounds; a NaN corner fails the comparison
        // as well.
        if (state != nullptr && state->boundsMin.x <= state->boundsMax.x && state->boundsMin.y <= state->boundsMax.y &&
            state->boundsMin.z <= state->boundsMax.z)
        {
            bounds = ComputeParticleRendererBounds(
                state->boundsMin, state->boundsMax,
                system->GetMainSettings().moveWithTransform == kParticleSimulationSpaceWorld, state->simulationToWorld,
                state->worldToSimulation, state->emitterScale,
                renderer->GetRenderAlignment() == kParticleRenderAlignmentView);
        }
        RendererWorldData& record = renderer->GetWorldData();
        // The matrix moves to the previous one once per frame. A second update in the same frame
        // would otherwise store this frame's matrix as last frame's. A stamp of -1 marks the first
        // update, where both matrices are made equal so that no motion appears. This has to come
        // before SetWorldData receives the new matrix.
        if (record.updateStamp != data.frame)
        {
            record.previousWorldMatrix = record.updateStamp == -1 ? world : record.worldMatrix;
            record.updateStamp = data.frame;
        }
        renderer->SetWorldData(world, access.hierarchy->GetWorldTransformType(index), bounds.world);
        renderer->SetLocalBounds(bounds.local);
        const int32_t handle = renderer->GetSceneHandle();
        // A handle of -1 has no slot in the array, and the array itself may be absent.
        if (handle != -1 && data.sceneBounds != nullptr)
            data.sceneBounds[handle] = bounds.world;
    }
}
