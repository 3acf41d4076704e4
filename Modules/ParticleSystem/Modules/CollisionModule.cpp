/*
 * Bounces particles off planes or off the world's colliders, changing their position, velocity and
 * age, and reports the hits to sub-emitters and collision events. PrepareUpdate must run before
 * Update, since it fills the context's plane list and creates the ray cache. Update then either
 * bounces particles while it searches the planes, or collects a list of hits from planes, rays or
 * the cache and bounces them afterwards. Both ways end in ApplyHits, which holds the response
 * itself, and draw from m_Random in the same pattern.
 */
#include "Modules/ParticleSystem/Modules/CollisionModule.h"

#include "Modules/ParticleSystem/FloatX4.h"
#include "Modules/ParticleSystem/Modules/ParticleCollisionCache.h"
#include "Modules/ParticleSystem/Modules/ParticleSweep.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Math/NormalizeRobust.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kNormalEpsilon = 0.00001f;
constexpr float kCollisionDeadAgePercent = 100.0f;
// Just above the dead mark, so that a later test of age > 100 holds. The literal rounds to the
// first float after 100.
constexpr float kCollisionKilledAgePercent = 100.00001f;

void SetCollisionVector(ParticleStreams<3>& streams, size_t i, const Vector3f& v)
{
    streams[0][i] = v.x;
    streams[1][i] = v.y;
    streams[2][i] = v.z;
}

Transform* ResolveTransform(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Transform::GetClassType()) ? static_cast<Transform*>(object) : nullptr;
}

// The normal made unit length and the distance scaled with it.
void NormalizePlane(CollisionPlane& plane)
{
    // The plane equation Dot(normal, p) + distance = 0 describes the same plane only if both parts
    // are scaled alike: normal (0, 2, 0) with distance -4 is the plane y = 2 and becomes (0, 1, 0)
    // with -2.
    float inverseLength = 0.0f;
    plane.normal = NormalizeRobustWithInvLength(plane.normal, inverseLength, kNormalEpsilon);
    plane.distance *= inverseLength;
}

// The motion used for every collision test: stored plus animated velocity, then the speed
// modifier. ApplyHits undoes these steps in reverse order before it stores a velocity, so a change
// here needs the matching change there.
Vector3f TotalVelocity(const ParticleStore& store, size_t i)
{
    Vector3f v = GetParticleVector(store.velocity, i) + GetParticleVector(store.animatedVelocity, i);
    if (store.hasSpeedModifier)
        v *= store.speedModifier[i];
    return v;
}

// Four lanes of the curve at time 0, each with the module's next random value: the generator
// advances once whatever the curve's mode.
inline void EvaluateAtStart(const MinMaxCurve& curve, Rand4& random, float* out)
{
    using namespace FloatX4Lanes;
    const UIntX4 bits = NextUInt(random);
    if (curve.GetMode() == kMinMaxCurveConstant)
    {
        std::fill_n(out, 4, curve.scalar);
        return;
    }
    float r[4];
    Store(r, RandomWordToFloat(bits));
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = curve.Evaluate(0.0f, r[lane]);
}

// Calls onHit(i, p, v, plane, contact) for each particle of [first, count) that the first plane
// within its radius, not parallel to its motion, catches.
template <typename OnHit>
void ForEachPlaneHit(const dynamic_array<CollisionPlane>& list, const ParticleStore& store, size_t first,
                     float radiusScale, const OnHit& onHit)
{
    const size_t count = store.GetParticleCount();
    const float radiusFactor = radiusScale * 0.5f;
    for (size_t i = first; i < count; ++i)
    {
        const Vector3f p = GetParticleVector(store.position, i);
        const Vector3f v = TotalVelocity(store, i);
        const float r = GetParticleSweepSize(store, i) * radiusFactor;
        // No test of the direction of motion: a particle in reach that moves away collides too.
        for (const CollisionPlane& plane : list)
        {
            const float d = Dot(plane.normal, p) + plane.distance;
            if (d > r)
                continue;
            // Motion along the plane never reaches it, and the division below needs k to differ
            // from 0, so such a plane is passed over and the next is tried.
            const float k = Dot(v, plane.normal);
            if (k == 0.0f)
                continue;
            // The contact is the point on the line of motion whose distance to the plane equals
            // the radius. With normal (0, 1, 0), distance 0, p.y = 0.2, r = 0.5 and v = (1, -2,
            // 0), d is 0.2 and k is -2, so the factor is -0.15 and the contact has y = 0.5, lying
            // 0.15 back along x.
            onHit(i, p, v, plane, p + v * (-(d - r) / k));
            // One hit at most for each particle, so the order of the plane list decides which
            // plane wins.
            break;
        }
    }
}
} // namespace

CollisionModule::CollisionModule(MemLabelId label) : m_Dampen(label), m_Bounce(label), m_EnergyLossOnCollision(label)
{
    m_Dampen.Reset(kMinMaxCurveConstant, 1.0f);
    m_Bounce.Reset(kMinMaxCurveConstant, 1.0f);
    m_EnergyLossOnCollision.Reset(kMinMaxCurveConstant, 1.0f);
    ResetToDefaults();
}

CollisionModule::~CollisionModule()
{
    if (m_Cache != nullptr)
        VORUN_DELETE(m_Cache, kMemParticles);
}

void CollisionModule::ResetToDefaults()
{
    enabled = false;
    type = kCollisionTypePlanes;
    collisionMode = 0;
    colliderForce = 0.0f;
    multiplyColliderForceByCollisionAngle = true;
    multiplyColliderForceByParticleSpeed = false;
    multiplyColliderForceByParticleSize = false;
    m_Dampen.Reset(kMinMaxCurveConstant, 0.0f);
    m_Bounce.Reset(kMinMaxCurveConstant, 1.0f);
    m_EnergyLossOnCollision.Reset(kMinMaxCurveConstant, 0.0f);
    minKillSpeed = 0.0f;
    maxKillSpeed = 10000.0f;
    radiusScale = 1.0f;
    collidesWithDynamic = true;
    maxCollisionShapes = 256;
    interiorCollisions = false;
    collidesWith.m_Bits = 0xFFFFFFFFu;
    quality = 0;
    voxelSize = 0.5f;
    collisionMessages = false;
}

// Brings the fields into the ranges the update counts on: radiusScale and voxelSize stay above 0,
// dampen and energy loss end at 1, and bounce may go up to 2, so a collision can add speed along
// the normal.
void CollisionModule::ApplyClamps()
{
    type = ClampParticleInt(type, 0, 1);
    collisionMode = ClampParticleInt(collisionMode, 0, 1);
    colliderForce = ClampParticleFloat(colliderForce, 0.0f);
    ClampMinMaxCurveUnit(m_Dampen);
    ClampMinMaxCurveToTwo(m_Bounce);
    ClampMinMaxCurveUnit(m_EnergyLossOnCollision);
    minKillSpeed = ClampParticleFloat(minKillSpeed, 0.0f);
    maxKillSpeed = ClampParticleFloat(maxKillSpeed, 0.0f);
    radiusScale = ClampParticleFloat(radiusScale, 0.0001f);
    maxCollisionShapes = ClampParticleInt(maxCollisionShapes, 0);
    quality = ClampParticleInt(quality, 0, 2);
    voxelSize = ClampParticleFloat(voxelSize, 0.0001f);
}

void CollisionModule::PrepareUpdate(ParticleUpdateContext& context)
{
    // The update job queries the colliders where the transforms last put them.
    if (type == kCollisionTypeWorld && collisionMode == 0)
        if (IPhysics* physics = GetIPhysics())
            physics->SyncTransformsIfAuto();
    if (m_Cache == nullptr && type == kCollisionTypeWorld && quality >= 1)
        m_Cache = VORUN_NEW(ParticleCollisionCache, kMemParticles)();
    dynamic_array<CollisionPlane>& list = context.collisionPlanes;
    list.resize_uninitialized(0);
    if (type != kCollisionTypePlanes)
        return;
    for (InstanceID id : planes)
        if (Transform* transform = ResolveTransform(id))
        {
            CollisionPlane plane;
            // A plane faces along its transform's local y axis and passes through its position. An
            // unrotated transform at (0, 2, 0) gives normal (0, 1, 0) and distance -2, so a point
            // at y = 3 is 1 away.
            plane.normal = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
            plane.distance = -Dot(plane.normal, transform->GetPosition());
            plane.transform = id;
            NormalizePlane(plane);
            list.push_back(plane);
        }
    ParticleSystem& system = *context.system;
    if (list.empty() || system.GetMainSettings().moveWithTransform == kParticleSimulationSpaceWorld)
        return;
    const Matrix4x4f& toLocal = system.GetState().worldToSimulation;
    for (CollisionPlane& plane : list)
    {
        // The normal times minus the distance is the plane's point nearest the origin. Point and
        // normal go to simulation space separately, since a point takes the translation and a
        // direction does not; the distance is then computed afresh from both.
        const Vector3f point = toLocal.MultiplyPoint3(plane.normal * -plane.distance);
        Vector3f n = toLocal.MultiplyVector3(plane.normal);
        const float length = Magnitude(n);
        n = length > kNormalEpsilon ? n / length : Vector3f(0.0f, 0.0f, 1.0f);
        plane.normal = n;
        plane.distance = -Dot(n, point);
        NormalizePlane(plane);
    }
}

void CollisionModule::FindPlaneCollisions(const dynamic_array<CollisionPlane>& list, const ParticleStore& store,
                                          size_t first, dynamic_array<ParticleCollisionHit>& hits) const
{
    // Only records: the store is not changed until ApplyCollisions, which reads position and
    // velocity again. A plane has no separate body, so its transform serves as both collider and
    // body.
    ForEachPlaneHit(
        list, store, first, radiusScale,
        [&hits](size_t i, const Vector3f& p, const Vector3f& v, const CollisionPlane& plane, const Vector3f& contact) {
            hits.push_back({static_cast<uint32_t>(i), p, v, plane.normal, contact, plane.transform, plane.transform});
        });
}

// Bounces particles during the search, without a list. This works because a particle is hit at
// most once and apply changes only the particle just visited, so no later test sees a changed one.
void CollisionModule::CollideWithPlanes(ParticleUpdateContext& context, ParticleStore& store, size_t first, float dt)
{
    ApplyHits(context, store, dt,
              [&](const auto& apply)
              {
                  // The values of hit h are lane h % 4 of the group evaluated at hit 4 × (h / 4), so the
                  // generator advances as for a list of all the hits.
                  float bounce[4], loss[4], dampen[4];
                  size_t h = 0;
                  Rand4 random = m_Random;
                  ForEachPlaneHit(context.collisionPlanes, store, first, radiusScale,
                                  [&](size_t i, const Vector3f& p, const Vector3f& v, const CollisionPlane& plane,
                                      const Vector3f& contact)
                                  {
                                      // New values are drawn only when the first hit of a group
                                      // turns up: hits 0 to 3 share one group and hit 4 draws the
                                      // next. The order bounce, loss, dampen must match
                                      // ApplyCollisions.
                                      const size_t lane = h++ % 4;
                                      if (lane == 0)
                                      {
                                          EvaluateAtStart(m_Bounce, random, bounce);
                                          EvaluateAtStart(m_EnergyLossOnCollision, random, loss);
                                          EvaluateAtStart(m_Dampen, random, dampen);
                                      }
                                      apply({static_cast<uint32_t>(i), p, v, plane.normal, contact, plane.transform,
                                             plane.transform},
                                            p, v, bounce[lane], loss[lane], dampen[lane]);
                                  });
                  // Without the write back the next step would draw the same numbers again. With
                  // no hits the generator stays where it was.
                  m_Random = random;
              });
}

void CollisionModule::FindWorldCollisions(ParticleUpdateContext& context, const ParticleStore& store, size_t first,
                                          float dt, dynamic_array<ParticleCollisionHit>& hits)
{
    // No 2D query interface exists in this system: mode 1 finds nothing.
    IRaycast* raycast = collisionMode == 0 ? GetRaycastInterface() : nullptr;
    const size_t n = store.GetParticleCount();
    if (raycast == nullptr || first >= n)
        return;
    ParticleSystem& system = *context.system;
    ParticlePlaybackState& state = system.GetState();
    ParticleCollisionCache* cache = quality >= 1 ? m_Cache : nullptr;
    // The budget's window walks through the particles from step to step; it spends the budget,
    // and what is left rounds down to whole groups for the passes after this one.
    size_t windowStart = first;
    size_t end = n;
    if (cache != nullptr)
    {
        // With 100 particles, first 0, next query 40 and budget 30, the window is [40, 70) and the
        // next one begins at 70. Once that index reaches the particle count, the window starts at
        // first again. A budget of 0 leaves an empty window, so every particle from first on is
        // looked up in the cache.
        const uint64_t budget = state.collisionQueryCount;
        if (state.nextCollisionQuery < n)
            windowStart = std::max<size_t>(static_cast<size_t>(state.nextCollisionQuery), first);
        end = static_cast<size_t>(std::min<uint64_t>(n, windowStart + budget));
        const uint64_t length = end - windowStart;
        state.nextCollisionQuery = windowStart + budget;
        state.collisionQueryCount = budget > length ? (budget - length + 3) / 4 * 4 : 0;
    }
    if (windowStart < end)
        SweepWindow(*raycast, context, store, windowStart, end, dt, cache, hits);
    // The particles outside the window take the hits of the rays before them.
    if (cache != nullptr)
    {
        if (first < windowStart)
            FindCachedCollisions(context, store, first, windowStart, dt, hits);
        if (end < n)
            FindCachedCollisions(context, store, end, n, dt, hits);
    }
}

// Sends one ray for each particle of [first, end), in blocks of four, and turns the results into
// hits in simulation space. A ray starts at position - motion because the stored position is
// already the moved one; without a cache it ends at that position.
void CollisionModule::SweepWindow(IRaycast& raycast, ParticleUpdateContext& context, const ParticleStore& store,
                                  size_t first, size_t end, float dt, ParticleCollisionCache* cache,
                                  dynamic_array<ParticleCollisionHit>& hits) const
{
    ParticleSystem& system = *context.system;
    ParticlePlaybackState& state = system.GetState();
    const bool world = system.GetMainSettings().moveWithTransform == kParticleSimulationSpaceWorld;
    const Matrix4x4f& toWorld = state.simulationToWorld;
    const float radiusFactor = radiusScale * 0.5f;
    const float probe = std::max(voxelSize, 4.0f * voxelSize);
    const size_t length = end - first;
    dynamic_array<ParticleCollisionBlock> blocks(kMemTempAlloc);
    blocks.resize_uninitialized((length + 3) / 4);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        ParticleCollisionBlock& block = blocks[b];
        for (size_t lane = 0; lane < 4; ++lane)
        {
            // Lanes past the window repeat lane 0 and carry the window end as index.
            const size_t i = first + b * 4 + lane;
            const size_t p = i < end ? i : first + b * 4;
            const Vector3f position = GetParticleVector(store.position, p);
            const Vector3f motion = TotalVelocity(store, p) * dt;
            Vector3f start = position - motion;
            Vector3f stop = position;
            // With the cache the ray probes a fixed length ahead, so its hit serves the cell.
            if (cache != nullptr)
            {
                const float length2 = SqrMagnitude(motion);
                // A particle at rest has no direction to probe and a length that must not be
                // divided by, so its ray has no extent. Otherwise voxelSize 0.5 gives a probe of 2
                // units however short the step was; ApplyHits later drops hits beyond the real
                // motion.
                stop = length2 > 1e-30f ? start + motion * (probe / std::sqrt(length2)) : start;
            }
            if (!world)
            {
                start = toWorld.MultiplyPoint3(start);
                stop = toWorld.MultiplyPoint3(stop);
            }
            SetSweepLane(block, lane, static_cast<int32_t>(i < end ? i : end), start, stop,
                         GetParticleSweepSize(store, p) * radiusFactor);
        }
    }
    ParticleCollisionParameters parameters;
    parameters.layerMask = static_cast<int32_t>(collidesWith.m_Bits);
    parameters.maxCollisionShapes = maxCollisionShapes;
    parameters.colliderForce = colliderForce;
    parameters.multiplyForceByCollisionAngle = multiplyColliderForceByCollisionAngle;
    parameters.multiplyForceByParticleSpeed = multiplyColliderForceByParticleSpeed;
    parameters.multiplyForceByParticleSize = multiplyColliderForceByParticleSize;
    // Moving bodies cost a query of their own: only the highest quality meets them.
    parameters.dynamicColliders = collidesWithDynamic && quality == 0;
    dynamic_array<ParticleCollisionInfo> found(kMemTempAlloc);
    const float timeData[] = {dt};
    raycast.ParticleCollision(timeData, blocks.data(), static_cast<int32_t>(length), parameters, found,
                              state.collisionForces);
    const Matrix4x4f& toLocal = state.worldToSimulation;
    for (const ParticleCollisionInfo& info : found)
    {
        // Drops results for the padding lanes, which carry end as their index, so a repeated
        // particle is not hit a second time.
        if (info.particleIndex < static_cast<int32_t>(first) || info.particleIndex >= static_cast<int32_t>(end))
            continue;
        ParticleCollisionHit hit{static_cast<uint32_t>(info.particleIndex),
                                 info.start,
                                 info.direction,
                                 info.normal,
                                 info.point,
                                 info.colliderInstanceID,
                                 info.ownerInstanceID};
        if (!world)
        {
            hit.contact = toLocal.MultiplyPoint3(info.point);
            const Vector3f n = toLocal.MultiplyVector3(info.normal);
            const float length2 = SqrMagnitude(n);
            hit.normal = length2 > 1e-30f ? n / std::sqrt(length2) : Vector3f(0.0f, 0.0f, 1.0f);
        }
        // Stored after the conversion above, because FindCachedCollisions passes the normal and
        // contact on without converting them.
        if (cache != nullptr)
            cache->Store(hit.rayOrigin, hit.rayDelta, {hit.normal, hit.contact, hit.collider, hit.body}, voxelSize);
        hits.push_back(hit);
    }
}

// Looks up each particle's own segment of the step in the cache rather than casting a ray. The
// segment is taken to world space for the lookup, while the surface found is used as it was
// stored, in simulation space. m_Cache must not be null; FindWorldCollisions calls this only when
// it is set.
void CollisionModule::FindCachedCollisions(const ParticleUpdateContext& context, const ParticleStore& store,
                                           size_t from, size_t to, float dt,
                                           dynamic_array<ParticleCollisionHit>& hits) const
{
    ParticleSystem& system = *context.system;
    const bool world = system.GetMainSettings().moveWithTransform == kParticleSimulationSpaceWorld;
    const Matrix4x4f& toWorld = system.GetState().simulationToWorld;
    for (size_t i = from; i < to; ++i)
    {
        Vector3f current = GetParticleVector(store.position, i);
        Vector3f start = current - TotalVelocity(store, i) * dt;
        if (!world)
        {
            start = toWorld.MultiplyPoint3(start);
            current = toWorld.MultiplyPoint3(current);
        }
        ParticleCachedHit cached;
        if (m_Cache->Find(start, current - start, cached, voxelSize))
            hits.push_back({static_cast<uint32_t>(i), start, current - start, cached.normal, cached.contact,
                            cached.collider, cached.body});
    }
}

void CollisionModule::Update(ParticleUpdateContext& context, ParticleStore& store, size_t first, float dt)
{
    if (first >= store.GetParticleCount())
        return;
    // Set before the test below and before ApplyHits, which both read the flag back from the
    // store.
    store.SetCollisionMessages(collisionMessages ? 1 : 0);
    const bool planes = type == kCollisionTypePlanes;
    if (planes && context.subEmitters[kParticleSubEmitterCollision].empty() && store.GetCollisionMessages() == 0)
    {
        if (!context.collisionPlanes.empty())
            CollideWithPlanes(context, store, first, dt);
        return;
    }
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    // Planes may catch a large share of the particles: one allocation takes them all.
    hits.reserve(planes && !context.collisionPlanes.empty() ? store.GetParticleCount() - first
                                                            : std::min<size_t>(store.GetParticleCount(), 32));
    if (planes)
        FindPlaneCollisions(context.collisionPlanes, store, first, hits);
    else
        FindWorldCollisions(context, store, first, dt, hits);
    if (hits.empty())
        return;
    ApplyCollisions(context, store, hits, dt);
    // Brings the events of one body together; the stable sort keeps their order of recording
    // within a body.
    if (store.GetCollisionMessages() != 0)
        std::stable_sort(store.collisionEvents.begin(), store.collisionEvents.end(),
                         [](const CollisionEventRecord& a, const CollisionEventRecord& b)
                         { return a.bodyInstanceID < b.bodyInstanceID; });
}

// Draws the values for the whole list first, then applies the hits from last to first. Hit h gets
// the same lane of the same group as in CollideWithPlanes, so the direction of the loop does not
// change its random values.
void CollisionModule::ApplyCollisions(ParticleUpdateContext& context, ParticleStore& store,
                                      const dynamic_array<ParticleCollisionHit>& hits, float dt)
{
    const size_t m = hits.size();
    const size_t groups = (m + 3) / 4;
    dynamic_array<float> values(kMemTempAlloc);
    // Three arrays in one block, each rounded up to whole groups because EvaluateAtStart writes
    // four floats at a time. Five hits take 2 groups and 24 floats: bounce at 0, loss at 8, dampen
    // at 16.
    values.resize_uninitialized(groups * 4 * 3);
    float* bounce = values.data();
    float* loss = bounce + groups * 4;
    float* dampen = loss + groups * 4;
    // Per group of four the curves advance the generator in this order.
    for (size_t g = 0; g < groups; ++g)
    {
        EvaluateAtStart(m_Bounce, m_Random, bounce + g * 4);
        EvaluateAtStart(m_EnergyLossOnCollision, m_Random, loss + g * 4);
        EvaluateAtStart(m_Dampen, m_Random, dampen + g * 4);
    }
    ApplyHits(context, store, dt,
              [&](const auto& apply)
              {
                  for (size_t h = m; h-- > 0;)
                  {
                      const size_t u = hits[h].particle;
                      // Position and velocity are read at the moment of applying, so if a particle
                      // is in the list twice its second hit starts from the result of the first.
                      apply(hits[h], GetParticleVector(store.position, u), TotalVelocity(store, u), bounce[h], loss[h],
                            dampen[h]);
                  }
              });
}

// Sets up what is constant for the step and hands visit a function to call once for each hit. The
// caller supplies the particle's current position and total velocity, so each caller keeps its own
// loop while the response is written once.
template <typename Visit>
void CollisionModule::ApplyHits(ParticleUpdateContext& context, ParticleStore& store, float dt, const Visit& visit)
{
    ParticleSystem& system = *context.system;
    const bool world = system.GetMainSettings().moveWithTransform == kParticleSimulationSpaceWorld;
    const Matrix4x4f& toWorld = system.GetState().simulationToWorld;
    const float minKill2 = minKillSpeed * minKillSpeed;
    const float maxKill2 = maxKillSpeed * maxKillSpeed;
    const bool spawns = !context.subEmitters[kParticleSubEmitterCollision].empty();
    const bool recordEvents = store.GetCollisionMessages() != 0;
    const bool cached = type == kCollisionTypeWorld && quality >= 1 && m_Cache != nullptr;
    visit(
        [&](const ParticleCollisionHit& hit, const Vector3f& p, const Vector3f& v, float bounceValue, float lossValue,
            float dampenValue)
        {
            const size_t u = hit.particle;
            const Vector3f a = GetParticleVector(store.animatedVelocity, u);
            const Vector3f n = hit.normal;
            Vector3f contact = hit.contact;
            // With a cache, swept rays have a fixed length too, so every hit must be checked
            // against the particle's real motion. A return here leaves the particle wholly
            // unchanged, with no age loss and no event.
            if (cached)
            {
                // The cached surface met along this particle's own motion of the step.
                const Vector3f motion = v * dt;
                const float k = Dot(n, motion);
                // The particle moves away from the surface or almost along it, so there is no
                // usable crossing and k may be too small to divide by.
                if (k >= 0.0f || std::fabs(k) < 0x1p-23f)
                    return;
                // Solves for the share of the motion at which the particle meets the plane through
                // the cached contact. Going from y = 0.3 to y = -0.1 towards a floor at 0 gives k
                // = -0.4 and t = 0.75.
                const float t = -(Dot(n, p - motion) - Dot(n, contact)) / k;
                if (!(t >= 0.0f && t <= 1.0f))
                    return;
                contact = p - motion + motion * t;
            }
            const float oneMinusBounce = 1.0f - bounceValue;
            const float oneMinusDampen = 1.0f - dampenValue;

            // The kill speeds compare the speed at impact, before bounce and dampen.
            const float oldAge = store.agePercent[u];
            // Energy loss is a share of the whole lifetime: 0.25 adds 25 to the percentage.
            // Passing 100 or leaving the kill speed range sets the killed mark, while exactly 100
            // is stored as it is.
            float newAge = oldAge + lossValue * 100.0f;
            const float speed2 = SqrMagnitude(v);
            if (newAge > kCollisionDeadAgePercent || speed2 < minKill2 || speed2 > maxKill2)
                newAge = kCollisionKilledAgePercent;
            store.agePercent[u] = newAge;

            // The path beyond the contact is mirrored at the plane, shrunk by dampen, and its
            // normal part is scaled by bounce. With normal (0, 1, 0), offset (0.15, -0.3, 0),
            // dampen 0 and bounce 0.5, reflected is (0.15, 0.3, 0) and the particle ends at
            // contact + (0.15, 0.15, 0).
            const Vector3f offset = p - contact;
            const Vector3f reflected = (offset - n * (2.0f * Dot(n, offset))) * oneMinusDampen;
            SetCollisionVector(store.position, u, contact + reflected - n * (oneMinusBounce * Dot(n, reflected)));
            // The velocity gets the same treatment: (1, -2, 0) turns into (1, 2, 0) and then, with
            // bounce 0.5, into (1, 1, 0).
            Vector3f velocity = (v - n * (2.0f * Dot(n, v))) * oneMinusDampen;
            velocity = velocity - n * (oneMinusBounce * Dot(n, velocity));
            // Undoes TotalVelocity: the modifier comes off first, then the animated part.
            if (store.hasSpeedModifier)
                velocity = velocity / store.speedModifier[u];
            SetCollisionVector(store.velocity, u, velocity - a);

            // A particle dead before this hit is still moved but triggers nothing. The test uses
            // the old age, so the hit that kills a particle can still spawn sub-emitters and
            // record its event.
            if (oldAge > kCollisionDeadAgePercent)
                return;
            if (spawns)
                ParticleSystem::SpawnEventSubEmitters(context, store, kParticleSubEmitterCollision, u,
                                                      std::min(std::max(newAge * 0.01f, 0.0f), 1.0f));
            if (recordEvents && hit.collider != kInstanceIDNone)
            {
                CollisionEventRecord event;
                // Events are in world space. The velocity is the one at impact, not the bounced
                // one, and the point alone takes the translation.
                event.intersection = world ? contact : toWorld.MultiplyPoint3(contact);
                event.normal = world ? n : toWorld.MultiplyVector3(n);
                event.velocity = world ? v : toWorld.MultiplyVector3(v);
                event.particleIndex = static_cast<int32_t>(u);
                event.colliderInstanceID = hit.collider;
                event.bodyInstanceID = hit.body;
                store.collisionEvents.push_back(event);
            }
        });
}

namespace
{
// Row numbers are the property indices: 0 is enabled, 1 to 6 are three curves with two values each
// in GetHead's order, and 7 to 11 match the cases in GetTailValue and SetTailValue. A row moved
// here must be moved there too.
constexpr ParticlePropertyDescription kCollisionProperties[] = {
    {"CollisionModule.enabled", true},
    {"CollisionModule.m_Dampen.scalar", false},
    {"CollisionModule.m_Dampen.minScalar", false},
    {"CollisionModule.m_Bounce.scalar", false},
    {"CollisionModule.m_Bounce.minScalar", false},
    {"CollisionModule.m_EnergyLossOnCollision.scalar", false},
    {"CollisionModule.m_EnergyLossOnCollision.minScalar", false},
    {"CollisionModule.minKillSpeed", false},
    {"CollisionModule.maxKillSpeed", false},
    {"CollisionModule.collidesWithDynamic", false},
    {"CollisionModule.radiusScale", false},
    {"CollisionModule.colliderForce", false},
};
constexpr uint32_t kCollisionPropertyCount = sizeof(kCollisionProperties) / sizeof(kCollisionProperties[0]);
} // namespace

CollisionModulePropertyBindings::CollisionModulePropertyBindings()
    : ModuleCurvePropertyBindings(kCollisionProperties, kCollisionPropertyCount)
{
}

ModuleCurveProperties CollisionModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    CollisionModule& module = system.GetModules().collisionModule;
    return {module.enabled, {&module.m_Dampen, &module.m_Bounce, &module.m_EnergyLossOnCollision}, 3};
}

float CollisionModulePropertyBindings::GetTailValue(ParticleSystem& system, uint32_t index) const
{
    const CollisionModule& module = system.GetModules().collisionModule;
    switch (index)
    {
    case 7: return module.minKillSpeed;
    case 8: return module.maxKillSpeed;
    case 9: return ParticlePropertyFloat(module.collidesWithDynamic);
    case 10: return module.radiusScale;
    case 11: return module.colliderForce;
    default: return 0.0f;
    }
}

void CollisionModulePropertyBindings::SetTailValue(ParticleSystem& system, uint32_t index, float value) const
{
    CollisionModule& module = system.GetModules().collisionModule;
    switch (index)
    {
    case 7: module.minKillSpeed = value; break;
    case 8: module.maxKillSpeed = value; break;
    case 9: module.collidesWithDynamic = ParticlePropertyBool(value); break;
    case 10: module.radiusScale = value; break;
    case 11: module.colliderForce = value; break;
    default: break;
    }
}

void CollisionModulePropertyBindings::AfterWrite(ParticleSystem& system) const
{
    // SetTailValue stores values as given, so this call is what turns a radiusScale of 0 into
    // 0.0001.
    system.GetModules().collisionModule.ApplyClamps();
}
