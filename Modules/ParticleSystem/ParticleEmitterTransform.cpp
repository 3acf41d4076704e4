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
// Half the side of the box an empty system gets, in place of the inverted infinite box the search
// starts from.
constexpr float kEmptyHalfSize = 0.00001f;
// The particle renderer's stretched-billboard and mesh modes.
constexpr uint16_t kStretchedRenderMode = 1;
constexpr uint16_t kMeshRenderMode = 4;

// A quaternion of nearly zero length becomes the identity, which avoids a division by zero. A NaN
// length fails the comparison and gives the identity too.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float l = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return l > 1e-30f ? q / std::sqrt(l) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

// Null when the ID resolves to nothing or to an object that is not a Transform. The caller then
// keeps the emitter's own matrices.
Transform* CustomSpaceTransform(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Transform::GetClassType()) ? static_cast<Transform*>(object) : nullptr;
}

// Works from an inverted box (minimum at +infinity, maximum at -infinity): the first point then
// becomes both corners.
void Grow(Vector3f& minimum, Vector3f& maximum, const Vector3f& p)
{
    minimum = Vector3f(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
    maximum = Vector3f(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
}

// The recorded trail points of the particles, taken into the simulation space by `toSimulation`
// when they were recorded in world space.
void GrowByTrailPoints(Vector3f& minimum, Vector3f& maximum, const ParticleStore& store, const Matrix4x4f* toSimulation)
{
    const ParticleTrailRings& rings = store.trailRings;
    const uint64_t ringSize = rings.GetRingSize();
    // Rows beyond the live particles are left out, as are particles that have no ring row yet.
    const uint64_t rows = std::min<uint64_t>(rings.GetRows(), store.GetParticleCount());
    if (ringSize == 0)
        return;
    for (uint64_t row = 0; row < rows; ++row)
    {
        const Vector4f* points = rings.Row(row);
        for (uint64_t k = 0; k < rings.count[row]; ++k)
        {
            // The points wrap around the ring: with size 8 and start 6, the fourth point (k = 3)
            // is at index 1. The early return for size 0 keeps this modulo valid.
            const Vector4f& point = points[(rings.start[row] + k) % ringSize];
            const Vector3f p(point.x, point.y, point.z);
            Grow(minimum, maximum, toSimulation != nullptr ? toSimulation->MultiplyPoint3(p) : p);
        }
    }
}
} // namespace

// Returns the transform that emits and reports through `kind` how its space is to be treated. A
// renderer shape is tested first and returns early, so it takes precedence over a custom
// simulation space.
Transform* ParticleSystem::GetSimulationSpaceTransform(Transform* own, int32_t& kind) const
{
    kind = kSimulationSpaceOwn;
    const ShapeModule& shape = m_Modules->shapeModule;
    if (shape.enabled && (shape.type == 13 || shape.type == 14))
    {
        // The kind stays kSimulationSpaceRenderer even when no renderer or transform is found and
        // `own` is returned, so the caller still applies hierarchy scaling.
        kind = kSimulationSpaceRenderer;
        Object* renderer = shape.ResolveRendererSource();
        const GameObject* owner = renderer != nullptr && renderer->Is(Vorun::Component::GetClassType())
                                      ? static_cast<Vorun::Component*>(renderer)->GetGameObjectPtr()
                                      : nullptr;
        Transform* transform = owner != nullptr ? owner->QueryComponent<Transform>() : nullptr;
        return transform != nullptr ? transform : own;
    }
    // The custom transform is not returned here: the emitter is still the system's own, and
    // UpdateEmitterTransform brings the custom space in afterwards.
    if (m_MainSettings->moveWithTransform == kParticleSimulationSpaceCustom)
        kind = kSimulationSpaceCustom;
    return own;
}

void ParticleSystem::UpdateEmitterTransform()
{
    ParticlePlaybackState& state = *m_State;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* own = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // Without a transform the state keeps the matrices of the previous call.
    if (own == nullptr)
        return;
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    // A mesh renderer's or skinned mesh renderer's shape emits from that renderer, scaled as it is.
    int32_t kind = kSimulationSpaceOwn;
    Transform* emitter = GetSimulationSpaceTransform(own, kind);
    const Vector3f position = emitter->GetPosition();
    const Quaternionf rotation = NormalizedOrIdentity(emitter->GetRotation());
    // The scaling mode decides where the scale goes: into the matrix with all parents, into the
    // shape alone, or into the matrix from the local scale only. A renderer's shape overrides the
    // setting with the hierarchy mode.
    switch (kind == kSimulationSpaceRenderer ? int32_t(kParticleScalingModeHierarchy) : settings.scalingMode)
    {
    case kParticleScalingModeHierarchy:
        state.simulationToWorld = emitter->GetLocalToWorldMatrix();
        state.shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
        state.emitterScale = emitter->GetWorldScaleLossy();
        break;
    case kParticleScalingModeShape:
        state.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
        // The matrix carries no scale here, so the transform's world scale reaches the shape
        // through shapeScale and leaves the particles unscaled.
        state.simulationToWorld.SetTR(position, rotation);
        state.shapeScale = emitter->GetWorldScaleLossy();
        break;
    default:
        // Parent scales are ignored: under a parent scaled by 2, a local scale of 3 stays 3.
        state.emitterScale = emitter->GetLocalScale();
        state.shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
        state.simulationToWorld.SetTRS(position, rotation, state.emitterScale);
        break;
    }
    state.emitterRotation = rotation;
    // Outside a custom space, or when the custom transform does not resolve, both matrices hold
    // the emitter's local-to-world transform.
    state.emitterToSimulation = state.simulationToWorld;
    if (kind == kSimulationSpaceCustom)
    {
        if (Transform* custom = CustomSpaceTransform(settings.moveWithCustomTransform))
        {
            const Matrix4x4f k = custom->GetLocalToWorldMatrix();
            Matrix4x4f inverse;
            InvertMatrix4x4Affine(k, inverse);
            // The emitter's matrix must be used before the next line overwrites it. With the
            // custom transform at x = 10 and the emitter at x = 12, both unrotated and unscaled,
            // emitterToSimulation moves by 2 and simulationToWorld by 10.
            MultiplyMatrices3x4(inverse, state.simulationToWorld, state.emitterToSimulation);
            state.simulationToWorld = k;
        }
    }
    QuaternionToMatrix3x3(NormalizedOrIdentity(emitter->GetLocalRotation()), state.emitterLocalRotation);
    // Inverted last, because the custom space may have replaced simulationToWorld.
    InvertMatrix4x4Affine(state.simulationToWorld, state.worldToSimulation);
}

// Bounds in simulation space, by one of two ways: from the live particles, or, for a procedural
// system, from the settings alone. Both are then widened by particle size, pivot and lights.
// UpdateEmitterTransform has to run first, since its matrices and scales are read here.
void ParticleSystem::UpdateBounds()
{
    ParticlePlaybackState& state = *m_State;
    ParticleStore& store = *m_Particles;
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    const ParticleSystemModules& modules = *m_Modules;
    const ParticleRendererStepSettings& renderer = state.rendererStep;
    const bool stretched = renderer.renderMode == kStretchedRenderMode;
    const bool world = settings.moveWithTransform == kParticleSimulationSpaceWorld;
    Vector3f minimum(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::infinity());
    Vector3f maximum = -minimum;
    store.PadToGroupOf4();
    const size_t count = store.GetParticleCount();
    if (!state.supportsProcedural || state.proceduralBlocked)
    {
        if (count == 0)
        {
            // The box sits at the emitter: its world position in world space, otherwise the origin
            // of the simulation space.
            const Vector3f centre = world ? state.simulationToWorld.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
            const Vector3f half(kEmptyHalfSize, kEmptyHalfSize, kEmptyHalfSize);
            state.boundsMin = centre - half;
            state.boundsMax = centre + half;
            return;
        }
        for (size_t i = 0; i < count; ++i)
        {
            const Vector3f p(store.position[0][i], store.position[1][i], store.position[2][i]);
            Grow(minimum, maximum, p);
            if (stretched)
            {
                // The tail of a stretched billboard.
                const Vector3f v(store.velocity[0][i] + store.animatedVelocity[0][i],
                                 store.velocity[1][i] + store.animatedVelocity[1][i],
                                 store.velocity[2][i] + store.animatedVelocity[2][i]);
                const float square = SqrMagnitude(v);
                // Dividing by the speed makes the length term independent of it once multiplied by
                // v. At speed 4, size 1, velocityScale 0.5 and lengthScale 2, the tail is 4 * (0.5
                // + 2 / 4) = 4 units behind. A particle at rest gets no tail and no division by
                // zero.
                const float sizeTerm =
                    square > 1e-30f ? store.size[0][i] * renderer.lengthScale / std::sqrt(square) : 0.0f;
                Grow(minimum, maximum, p - v * (renderer.velocityScale + sizeTerm));
            }
        }
        // Points need converting only when the trail is recorded in world space and the box is
        // not.
        const TrailModule& trail = modules.trailModule;
        if (trail.enabled && trail.mode == TrailModule::kTrailModeParticles)
            GrowByTrailPoints(minimum, maximum, store, trail.worldSpace && !world ? &state.worldToSimulation : nullptr);
    }
    else
    {
        const float lifetime = GetMinMax(modules.initialModule.startLifetime).maximum;
        const ValueRange speed = GetMinMax(modules.initialModule.startSpeed);
        // Without a shape, particles leave along z. Speeds from -2 to 5 over 3 s give z from -6 to
        // 15, and the 0 keeps the starting point inside.
        minimum = Vector3f(0.0f, 0.0f, std::min({0.0f, speed.minimum * lifetime, speed.maximum * lifetime}));
        maximum = Vector3f(0.0f, 0.0f, std::max({0.0f, speed.minimum * lifetime, speed.maximum * lifetime}));
        if (modules.shapeModule.enabled)
        {
            // Despite the name these are distances, speed times the longest lifetime.
            float speeds[2] = {speed.minimum * lifetime, speed.maximum * lifetime};
            modules.shapeModule.CalculateProceduralBounds(minimum, maximum, state.shapeScale, speeds);
        }
        // The fall over a whole lifetime, half of g * t * t: with 9.81, a modifier of 1 and 2 s it
        // is 19.62.
        Vector3f g = modules.initialModule.GetGravity() *
                     (0.5f * lifetime * lifetime * modules.initialModule.gravityModifier.scalar);
        // Gravity is a world vector, so it is turned into the box's space as a direction, without
        // the translation.
        if (!world)
            g = state.worldToSimulation.MultiplyVector3(g);
        // Gravity moves one side per axis, the one it points to. A pull of -19.62 along y lowers
        // the minimum and leaves the maximum, since young particles are still near the start.
        for (int axis = 0; axis < 3; ++axis)
            (g[axis] > 0.0f ? maximum[axis] : minimum[axis]) += g[axis];
        // The box only grows by what the velocity and force modules add.
        const auto growBy = [&](const MinMaxAABB& moved)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                // With a minimum of -1, a moved minimum of 2 leaves -1 in place, because particles
                // that have just started have not moved yet.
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
            // Elements 12 to 14 are the translation. A displacement is a direction, so the
            // emitter's position must not be added to it.
            turn[12] = turn[13] = turn[14] = 0.0f;
            growBy(modules.forceModule.GetDisplacementBounds(turn, lifetime));
        }
        if (stretched)
        {
            const float size =
                GetMinMax(store.has3DSize ? modules.initialModule.startSizeY : modules.initialModule.startSize).maximum;
            const float fraction =
                speed.maximum > 0.000001f ? std::fabs(renderer.lengthScale) * size / speed.maximum : 0.0f;
            // The same tail length as for live particles, taken at the highest start speed: speed
            // 5, velocityScale 0.2, lengthScale 2 and size 1 give 5 * (0.2 + 0.4) = 3. It widens
            // all sides, as the flight directions are not known here.
            const float tail = speed.maximum * (renderer.velocityScale + fraction);
            minimum = minimum - Vector3f(tail, tail, tail);
            maximum = maximum + Vector3f(tail, tail, tail);
        }
    }
    float margin = LargestParticleSize(store.has3DSize, renderer);
    // Sizes set by script may exceed what the curves allow, so the larger of the two counts.
    margin = std::max(margin, state.maxScriptedParticleSize);
    if (renderer.hasRenderer)
    {
        // The pivot is a fraction of the size, so a size of 2 with a largest component of 0.5
        // moves the sides by 1. It uses the full margin, before lights and the factor below change
        // it.
        const float pivot =
            margin * std::max({std::fabs(renderer.pivot.x), std::fabs(renderer.pivot.y), std::fabs(renderer.pivot.z)});
        minimum = minimum - Vector3f(pivot, pivot, pivot);
        maximum = maximum + Vector3f(pivot, pivot, pivot);
    }
    const LightsModule& lights = modules.lightsModule;
    if (lights.enabled)
    {
        const ParticleLightCalls& calls = GetParticleLightCalls();
        const float reach =
            m_LightCopies != nullptr && calls.templateReach != nullptr ? calls.templateReach(*this) : 1.0f;
        // The floor of 1 means that lights can widen the margin but never shrink it below the
        // particle's own size. Without light copies or a reach function, the reach counts as 1.
        margin *= std::max(reach * lights.rangeCurve.scalar, 1.0f);
    }
    margin *= 0.71f;
    // World-space positions are already in world units while the sizes are not, so the largest
    // emitter scale is applied. In the shape scaling mode that scale is 1.
    if (world)
        margin *= std::max({state.emitterScale.x, state.emitterScale.y, state.emitterScale.z});
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = minimum - grow;
    state.boundsMax = maximum + grow;
}

// An upper bound, not a size a particle must reach: the maxima are multiplied even if they fall at
// different times. A start size of 2, a lifetime maximum of 1.5 and a speed maximum of 3 give 9.
float ParticleSystem::LargestParticleSize(bool sizes3D, const ParticleRendererStepSettings& renderer) const
{
    const ParticleSystemModules& modules = *m_Modules;
    const MinMaxCurve* start[3] = {&modules.initialModule.startSize, &modules.initialModule.startSizeY,
                                   &modules.initialModule.startSizeZ};
    const SizeModule& overLifetime = modules.sizeModule;
    const SizeBySpeedModule& bySpeed = modules.sizeBySpeedModule;
    const MinMaxCurve* lifetimeAxes[3] = {&overLifetime.curve, &overLifetime.y, &overLifetime.z};
    const MinMaxCurve* speedAxes[3] = {&bySpeed.curve, &bySpeed.y, &bySpeed.z};
    float largest = 0.0f;
    for (int axis = 0; axis < (sizes3D ? 3 : 1); ++axis)
    {
        float s = GetMinMax(*start[axis]).maximum;
        // Without separate axes the first curve serves all three, so the y and z curves must not
        // be read.
        if (overLifetime.enabled)
            s *= GetMinMax(*lifetimeAxes[overLifetime.separateAxes ? axis : 0]).maximum;
        if (bySpeed.enabled)
            s *= GetMinMax(*speedAxes[bySpeed.separateAxes ? axis : 0]).maximum;
        // One size scales a mesh along all its axes.
        if (renderer.renderMode == kMeshRenderMode)
            s *= sizes3D ? renderer.meshSize[axis]
                         : std::max({renderer.meshSize.x, renderer.meshSize.y, renderer.meshSize.z});
        largest = std::max(largest, s);
    }
    return largest;
}

// The manager's change system as a single bit, so system 3 gives 8. No manager or a negative index
// gives 0, which matches no change and avoids shifting by a negative count.
uint64_t ParticleSystem::GetTransformChangeMask()
{
    ParticleSystemUpdateManager* manager = GetParticleSystemUpdateManagerIfExists();
    const int32_t system = manager != nullptr ? manager->GetTransformChangeSystem() : -1;
    return system >= 0 ? uint64_t(1) << system : 0;
}

// True exactly when GetSimulationSpaceTransform would report kSimulationSpaceOwn. The shape types
// and the custom-space test have to stay in step with that method.
bool ParticleSystem::FollowsOwnTransformMoves() const
{
    const ShapeModule& shape = m_Modules->shapeModule;
    return !(shape.enabled && (shape.type == 13 || shape.type == 14)) &&
           m_MainSettings->moveWithTransform != kParticleSimulationSpaceCustom;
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
    // The interest is compared first, so repeated calls with the same value change nothing in the
    // dispatch.
    if (TransformChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, system) != interested)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, system, interested);
    // A negative index means there is no hierarchy system to register with, and the step is
    // skipped.
    if (const int32_t hierarchySystem = manager->GetHierarchyChangeSystem(); hierarchySystem >= 0)
        if (TransformHierarchyChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, hierarchySystem) !=
            interested)
            TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, hierarchySystem,
                                                                  interested);
}
