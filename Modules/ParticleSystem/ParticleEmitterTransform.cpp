// The particle system's emitter transform (the matrices between emitter, simulation and world
// space, and the particle and shape scales) and its culling bounds. Main thread, or the
// system's update job for the bounds.
#include "Modules/ParticleSystem/ParticleLightCalls.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kEmptyHalfSize = 0.00001f;

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float l = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return l > 1e-30f ? q / std::sqrt(l) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

Transform* CustomSpaceTransform(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Transform::GetClassType()) ? static_cast<Transform*>(object) : nullptr;
}

void Grow(Vector3f& minimum, Vector3f& maximum, const Vector3f& p)
{
    minimum = Vector3f(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
    maximum = Vector3f(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
}
} // namespace

void ParticleSystem::UpdateEmitterTransform()
{
    ParticlePlaybackState& state = *m_State;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* emitter = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (emitter == nullptr)
        return;
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    const Vector3f position = emitter->GetPosition();
    const Quaternionf rotation = NormalizedOrIdentity(emitter->GetRotation());
    switch (settings.scalingMode)
    {
    case kParticleScalingModeHierarchy:
        state.simulationToWorld = emitter->GetLocalToWorldMatrix();
        state.shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
        state.emitterScale = emitter->GetWorldScaleLossy();
        break;
    case kParticleScalingModeShape:
        state.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
        state.simulationToWorld.SetTR(position, rotation);
        state.shapeScale = emitter->GetWorldScaleLossy();
        break;
    default:
        state.emitterScale = emitter->GetLocalScale();
        state.shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
        state.simulationToWorld.SetTRS(position, rotation, state.emitterScale);
        break;
    }
    state.emitterRotation = rotation;
    state.emitterToSimulation = state.simulationToWorld;
    if (settings.moveWithTransform == kParticleSimulationSpaceCustom)
    {
        if (Transform* custom = CustomSpaceTransform(settings.moveWithCustomTransform))
        {
            const Matrix4x4f k = custom->GetLocalToWorldMatrix();
            Matrix4x4f inverse;
            InvertMatrix4x4Affine(k, inverse);
            MultiplyMatrices3x4(inverse, state.simulationToWorld, state.emitterToSimulation);
            state.simulationToWorld = k;
        }
    }
    QuaternionToMatrix3x3(NormalizedOrIdentity(emitter->GetLocalRotation()), state.emitterLocalRotation);
    InvertMatrix4x4Affine(state.simulationToWorld, state.worldToSimulation);
}

void ParticleSystem::UpdateBounds()
{
    ParticlePlaybackState& state = *m_State;
    ParticleStore& store = *m_Particles;
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    const ParticleSystemModules& modules = *m_Modules;
    const bool world = settings.moveWithTransform == kParticleSimulationSpaceWorld;
    Vector3f minimum(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::infinity());
    Vector3f maximum = -minimum;
    const size_t count = store.GetParticleCount();
    if (!state.supportsProcedural || state.proceduralBlocked)
    {
        if (count == 0)
        {
            const Vector3f centre = world ? state.simulationToWorld.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
            const Vector3f half(kEmptyHalfSize, kEmptyHalfSize, kEmptyHalfSize);
            state.boundsMin = centre - half;
            state.boundsMax = centre + half;
            return;
        }
        for (size_t i = 0; i < count; ++i)
            Grow(minimum, maximum, Vector3f(store.position[0][i], store.position[1][i], store.position[2][i]));
    }
    else
    {
        const float lifetime = GetMinMax(modules.initialModule.startLifetime).maximum;
        const ValueRange speed = GetMinMax(modules.initialModule.startSpeed);
        minimum = Vector3f(0.0f, 0.0f, std::min({0.0f, speed.minimum * lifetime, speed.maximum * lifetime}));
        maximum = Vector3f(0.0f, 0.0f, std::max({0.0f, speed.minimum * lifetime, speed.maximum * lifetime}));
        if (modules.shapeModule.enabled)
        {
            float speeds[2] = {speed.minimum * lifetime, speed.maximum * lifetime};
            modules.shapeModule.CalculateProceduralBounds(minimum, maximum, state.shapeScale, speeds);
        }
        Vector3f g = modules.initialModule.GetGravity() *
                     (0.5f * lifetime * lifetime * modules.initialModule.gravityModifier.scalar);
        if (!world)
            g = state.worldToSimulation.MultiplyVector3(g);
        for (int axis = 0; axis < 3; ++axis)
            (g[axis] > 0.0f ? maximum[axis] : minimum[axis]) += g[axis];
        // The box only grows by what the linear velocity and the force add.
        const auto growBy = [&](const MinMaxAABB& moved)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                minimum[axis] = std::min(minimum[axis], minimum[axis] + moved.m_Min[axis]);
                maximum[axis] = std::max(maximum[axis], maximum[axis] + moved.m_Max[axis]);
            }
        };
        if (modules.velocityModule.enabled)
        {
            MinMaxAABB moved;
            modules.velocityModule.CalculateProceduralBounds(moved, state.worldToSimulation, lifetime);
            growBy(moved);
        }
        if (modules.forceModule.enabled)
        {
            Matrix4x4f turn = state.worldToSimulation;
            turn[12] = turn[13] = turn[14] = 0.0f;
            growBy(modules.forceModule.GetDisplacementBounds(turn, lifetime));
        }
    }
    float margin = GetMinMax(modules.initialModule.startSize).maximum;
    if (store.has3DSize)
        margin = std::max({margin, GetMinMax(modules.initialModule.startSizeY).maximum,
                           GetMinMax(modules.initialModule.startSizeZ).maximum});
    margin = std::max(margin, state.maxScriptedParticleSize);
    const LightsModule& lights = modules.lightsModule;
    if (lights.enabled)
    {
        const ParticleLightCalls& calls = GetParticleLightCalls();
        const float reach =
            m_LightCopies != nullptr && calls.templateReach != nullptr ? calls.templateReach(*this) : 1.0f;
        margin *= std::max(reach * lights.rangeCurve.scalar, 1.0f);
    }
    margin *= 0.71f;
    if (world)
        margin *= std::max({state.emitterScale.x, state.emitterScale.y, state.emitterScale.z});
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = minimum - grow;
    state.boundsMax = maximum + grow;
}

void ParticleSystem::SetTransformChangeInterest(bool interested)
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    ParticleSystemUpdateManager* manager = GetParticleSystemUpdateManagerIfExists();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (transform == nullptr || !transform->HasHierarchy() || manager == nullptr || dispatch == nullptr)
        return;
    const int32_t system = manager->GetTransformChangeSystem();
    const TransformAccess access = transform->GetTransformAccess();
    if (TransformChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, system) != interested)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, system, interested);
    if (const int32_t hierarchySystem = manager->GetHierarchyChangeSystem(); hierarchySystem >= 0)
        if (TransformHierarchyChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, hierarchySystem) !=
            interested)
            TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, hierarchySystem,
                                                                  interested);
}
