/*
 * Tests moving particles against PhysX shapes by sweeping a sphere along a particle's path. Work
 * narrows in stages: a box around all particles finds candidate shapes, a box per block of four
 * lanes drops blocks that reach none of them, and the remaining lanes are swept singly. Collisions
 * and forces are appended to the caller's lists. The forces reach the bodies later through
 * ApplyParticleForces, so the collision pass changes nothing in the scene. Ray casts pass through
 * to the module's free functions.
 */
#include "Modules/Physics/PhysXRaycast.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxGeometryQuery.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxRigidBodyExt.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/PhysicsRecords.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Particles sweep a sphere this much smaller than their radius, starting this much further back.
constexpr float kParticleShrink = 0.151f;
constexpr float kSphereVolumeFactor = 4.1887903f;
// eMTD makes a sweep that starts in overlap report the depth as a negative distance, with the
// direction that separates the two. CollideParticle branches on that sign to push the particle
// out.
constexpr uint32_t kSweepFlags = physx::PxHitFlag::eNORMAL | physx::PxHitFlag::eDISTANCE | physx::PxHitFlag::eMTD;

// Axis-aligned world box for cheap rejection before a sweep. It has no empty state, so the
// functions that merge boxes carry a flag for whether one was found.
struct Box
{
    Vector3f minimum;
    Vector3f maximum;

    bool Meets(const Box& other) const
    {
        return minimum.x <= other.maximum.x && maximum.x >= other.minimum.x && minimum.y <= other.maximum.y &&
               maximum.y >= other.minimum.y && minimum.z <= other.maximum.z && maximum.z >= other.minimum.z;
    }
};

Box BoxOf(const physx::PxBounds3& bounds) { return Box{FromPx(bounds.minimum), FromPx(bounds.maximum)}; }

Vector3f StartOf(const ParticleCollisionBlock& block, int lane)
{
    return Vector3f(block.startX[lane], block.startY[lane], block.startZ[lane]);
}

Vector3f EndOf(const ParticleCollisionBlock& block, int lane)
{
    return Vector3f(block.endX[lane], block.endY[lane], block.endZ[lane]);
}

Box Union(const Box& a, const Box& b)
{
    return Box{Vector3f(std::min(a.minimum.x, b.minimum.x), std::min(a.minimum.y, b.minimum.y),
                        std::min(a.minimum.z, b.minimum.z)),
               Vector3f(std::max(a.maximum.x, b.maximum.x), std::max(a.maximum.y, b.maximum.y),
                        std::max(a.maximum.z, b.maximum.z))};
}

// The box a particle sweeps from start to end, grown by the reach.
Box LaneBox(const Vector3f& start, const Vector3f& end, float reach)
{
    const Box swept{start, start};
    const Box grown = Union(swept, Box{end, end});
    const Vector3f margin(reach, reach, reach);
    return Box{grown.minimum - margin, grown.maximum + margin};
}

// The lanes' swept boxes, grown by `grow` (by each lane's radius when negative); false when no
// lane is in use.
bool SweptBox(const ParticleCollisionBlock& block, int32_t firstIndex, int32_t particleCount, float grow, Box& box)
{
    bool any = false;
    // firstIndex is the particle number of lane 0, so the count cuts off unused lanes of the last
    // block: with 6 particles, block 1 starts at 4 and uses lanes 0 and 1.
    for (int lane = 0; lane < 4 && firstIndex + lane < particleCount; ++lane)
    {
        const Box laneBox = LaneBox(StartOf(block, lane), EndOf(block, lane), grow >= 0.0f ? grow : block.radius[lane]);
        box = any ? Union(box, laneBox) : laneBox;
        any = true;
    }
    return any;
}

// The box of every block's lanes; false when no lane is in use.
template <typename BlockOf>
bool AllParticlesBox(int32_t blockCount, int32_t particleCount, float grow, BlockOf blockOf, Box& all)
{
    // blockOf hides where a block lives: the collision pass has an array of them, the overlap pass
    // keeps one inside each overlap block.
    bool any = false;
    for (int32_t b = 0; b < blockCount; ++b)
    {
        Box box;
        if (!SweptBox(blockOf(b), b * 4, particleCount, grow, box))
            continue;
        all = any ? Union(all, box) : box;
        any = true;
    }
    return any;
}

// A shape that may be hit, with its world pose and bounds computed once and reused across lanes.
// The shape is borrowed, so a candidate must not outlive the call that gathered it.
struct Candidate
{
    const physx::PxShape* shape;
    physx::PxTransform pose;
    Box box;
};

physx::PxTransform WorldPoseOf(const physx::PxShape& shape)
{
    // The local pose is relative to the actor, so the actor's pose goes on the left; swapping them
    // would misplace shapes that are offset from their actor.
    return ToPx(FromPx(shape.getActor()->getGlobalPose()) * FromPx(shape.getLocalPose()));
}

// The pre-filter keeps the shapes the layer mask accepts, up to the capacity, and hits nothing.
// The kit makes no height fields, so every candidate is of the one other kind.
class CollectBroadphaseTerrain : public CastFilter
{
  public:
    CollectBroadphaseTerrain(int32_t layerMask, size_t capacity, std::vector<Candidate>& candidates)
        : CastFilter(physx::PxQueryHitType::eBLOCK, layerMask, 0), m_Capacity(capacity), m_Candidates(candidates)
    {
    }
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                          const physx::PxRigidActor* actor, uint32_t& queryFlags) override
    {
        // Shapes count towards the capacity in the order the scene visits them, not by distance;
        // those visited after the list is full are dropped.
        if (CastFilter::preFilter(filterData, shape, actor, queryFlags) != physx::PxQueryHitType::eNONE &&
            m_Candidates.size() < m_Capacity)
        {
            const physx::PxTransform pose = WorldPoseOf(*shape);
            m_Candidates.push_back(Candidate{
                shape, pose, BoxOf(physx::PxGeometryQuery::getWorldBounds(shape->getGeometry(), pose, 1.0f))});
        }
        // Rejecting every shape keeps the query going through all that its box reaches; a blocking
        // answer could end it early.
        return physx::PxQueryHitType::eNONE;
    }

  private:
    size_t m_Capacity;
    std::vector<Candidate>& m_Candidates;
};

// The cast is unchecked, so userData must hold a Collider or null. CollideParticle handles the
// null.
const Collider* ColliderOf(const physx::PxShape& shape) { return static_cast<const Collider*>(shape.userData); }

// Holds no fields, so calls share nothing through this object. Concurrent ParticleCollision calls
// still need separate output lists, because they append without a lock.
class PhysXRaycast final : public IRaycast
{
  public:
    void ParticleCollision(const float* timeData, const ParticleCollisionBlock* blocks, int32_t particleCount,
                           const ParticleCollisionParameters& parameters,
                           dynamic_array<ParticleCollisionInfo>& collisions,
                           dynamic_array<ParticleForce>& forces) override
    {
        // These early exits leave both lists as they are. Nothing here clears them, so a caller
        // that reuses a list keeps its old entries.
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (parameters.maxCollisionShapes <= 0 || particleCount <= 0 || manager == nullptr ||
            manager->GetScene() == nullptr)
            return;
        const int32_t blockCount = (particleCount + 3) / 4;
        Box all{};
        if (!AllParticlesBox(
                blockCount, particleCount, 0.0f,
                [blocks](int32_t b) -> const ParticleCollisionBlock& { return blocks[b]; }, all))
            return;
        // The largest radius in use serves as one margin for all, so the query box may be larger
        // than needed but covers every swept sphere. Particle i sits in block i / 4, lane i % 4:
        // particle 6 is lane 2 of block 1.
        float largestRadius = 0.0f;
        for (int32_t i = 0; i < particleCount; ++i)
            largestRadius = std::max(largestRadius, blocks[i / 4].radius[i % 4]);
        const Vector3f grow(largestRadius, largestRadius, largestRadius);
        all.minimum -= grow;
        all.maximum += grow;

        // The particle update jobs call from workers: their systems synced the transforms on the
        // main thread before the jobs started, and the query only reads the scene.
        std::vector<Candidate> candidates;
        CollectBroadphaseTerrain collector(parameters.layerMask, static_cast<size_t>(parameters.maxCollisionShapes),
                                           candidates);
        // ePREFILTER is what makes the scene call the collector; without it no candidate would be
        // gathered.
        physx::PxQueryFilterData data;
        data.flags = physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::ePREFILTER |
                     (parameters.dynamicColliders ? physx::PxQueryFlag::eDYNAMIC : 0u);
        const Vector3f center = (all.minimum + all.maximum) * 0.5f;
        const Vector3f half = (all.maximum - all.minimum) * 0.5f;
        physx::PxOverlapHit one;
        physx::PxOverlapBuffer buffer(&one, 1);
        manager->GetScene()->overlap(physx::PxBoxGeometry{ToPx(half)},
                                     physx::PxTransform{ToPx(center), physx::PxQuat{}}, buffer, data, &collector);
        if (candidates.empty())
            return;

        // Without time data the step is 0: collisions are still reported, but the forces come out
        // as zero.
        const float deltaTime = timeData != nullptr ? timeData[0] : 0.0f;
        for (int32_t b = 0; b < blockCount; ++b)
        {
            Box blockBox;
            // The negative grow selects each lane's own radius, which gives a tighter box than the
            // shared margin above.
            if (!SweptBox(blocks[b], b * 4, particleCount, -1.0f, blockBox) ||
                std::none_of(candidates.begin(), candidates.end(),
                             [&](const Candidate& c) { return c.box.Meets(blockBox); }))
                continue;
            for (int lane = 0; lane < 4 && b * 4 + lane < particleCount; ++lane)
                CollideParticle(blocks[b], lane, candidates, parameters, deltaTime, collisions, forces);
        }
    }

    void ApplyParticleForces(const dynamic_array<ParticleForce>& forces) override
    {
        for (const ParticleForce& entry : forces)
        {
            // Forces were queued earlier, so the body's state is checked again here. The entries
            // hold plain pointers, so a body must still exist when its force is applied.
            Rigidbody* body = entry.body;
            if (body == nullptr || !body->IsInScene() || body->GetActor() == nullptr ||
                entry.force == Vector3f(0.0f, 0.0f, 0.0f))
                continue;
            // The sync comes before the push because addForceAtPos derives the torque from the
            // body's current centre of mass in PhysX.
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                manager->AutoSyncTransforms();
            // PhysX does not accept forces on kinematic bodies, and a body may have become
            // kinematic since its force was queued.
            if (body->GetIsKinematic())
                continue;
            physx::PxRigidBodyExt::addForceAtPos(*body->GetActor(), ToPx(entry.force), ToPx(entry.point),
                                                 physx::PxForceMode::eFORCE, true);
        }
    }

    void ParticleOverlapTest(ParticleOverlapBlock* blocks, int32_t particleCount, Collider* const* colliders,
                             int32_t colliderCount) override
    {
        // Only the blocks that meet a kept shape get results; the others keep theirs.
        const int32_t blockCount = particleCount > 0 ? (particleCount + 3) / 4 : 0;
        Box all{};
        if (!AllParticlesBox(
                blockCount, particleCount, -1.0f,
                [blocks](int32_t b) -> const ParticleCollisionBlock& { return blocks[b].particles; }, all))
            return;
        std::vector<Candidate> kept;
        for (int32_t i = 0; i < colliderCount; ++i)
        {
            const Collider* collider = colliders[i];
            // The shapes come from the caller's list, so no scene query, layer mask or capacity
            // applies here.
            if (collider == nullptr || collider->GetShape() == nullptr || collider->GetGameObjectPtr() == nullptr ||
                !collider->GetGameObject().IsActive())
                continue;
            const physx::PxTransform pose = WorldPoseOf(*collider->GetShape());
            const Box box =
                BoxOf(physx::PxGeometryQuery::getWorldBounds(collider->GetShape()->getGeometry(), pose, 1.0f));
            if (box.Meets(all))
                kept.push_back(Candidate{collider->GetShape(), pose, box});
        }
        for (int32_t b = 0; b < blockCount && !kept.empty(); ++b)
        {
            Box blockBox;
            if (!SweptBox(blocks[b].particles, b * 4, particleCount, -1.0f, blockBox) ||
                std::none_of(kept.begin(), kept.end(), [&](const Candidate& c) { return c.box.Meets(blockBox); }))
                continue;
            for (int lane = 0; lane < 4 && b * 4 + lane < particleCount; ++lane)
                blocks[b].result[lane] = Touches(blocks[b].particles, lane, kept) ? 1 : 0;
        }
    }

    bool Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float maxDistance,
                 int32_t layerMask, int32_t triggerChoice) override
    {
        // The leading :: is required: inside the class the plain name finds this member, which
        // would call itself without end.
        return ::Raycast(origin, direction, hit, maxDistance, layerMask, triggerChoice);
    }

    void RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
                    int32_t triggerChoice, dynamic_array<RaycastHit>& hits) override
    {
        const dynamic_array<RaycastHit>& found = ::RaycastAll(origin, direction, maxDistance, layerMask, triggerChoice);
        hits.insert(hits.end(), found.begin(), found.end());
    }

    GameObject* GetHitGameObject(const RaycastHit& hit) override
    {
        Object* object = LookUpRegistered(static_cast<InstanceID>(hit.collider));
        // The hit stores an ID instead of a pointer, so an object that is no longer registered
        // gives null. The type check must pass before the cast below.
        if (object == nullptr || !object->Is(Collider::GetClassType()))
            return nullptr;
        Collider& collider = *static_cast<Collider*>(object);
        // A collider that belongs to a body reports the body's object, so colliders on several
        // child objects lead to the same one.
        if (Rigidbody* body = collider.GetRigidbody())
            return body->GetGameObjectPtr();
        return collider.GetGameObjectPtr();
    }

  private:
    // Splits a lane's path into the unit direction and length a sweep needs. On false, unit is not
    // set, so the caller must stop. The form !(length > 0) rejects a NaN length too.
    static bool LaneMotion(const ParticleCollisionBlock& block, int lane, Vector3f& start, Vector3f& unit,
                           float& length)
    {
        start = StartOf(block, lane);
        const Vector3f travel = EndOf(block, lane) - start;
        length = Magnitude(travel);
        // A particle that does not move sweeps nothing.
        if (!(length > 0.0f) || !std::isfinite(length))
            return false;
        unit = travel / length;
        return true;
    }

    static void CollideParticle(const ParticleCollisionBlock& block, int lane, const std::vector<Candidate>& candidates,
                                const ParticleCollisionParameters& parameters, float deltaTime,
                                dynamic_array<ParticleCollisionInfo>& collisions, dynamic_array<ParticleForce>& forces)
    {
        Vector3f start;
        Vector3f unit;
        float length = 0.0f;
        if (!LaneMotion(block, lane, start, unit, length))
            return;
        const float radius = block.radius[lane];
        const float shrink = kParticleShrink * radius;
        const physx::PxSphereGeometry sphere{std::max(radius - shrink, 1e-6f)};
        // The full radius is enough for this box: the sweep runs shrink past the end, but its
        // sphere is smaller by the same amount.
        const Box sweepBox = LaneBox(start, EndOf(block, lane), radius);
        const Candidate* winner = nullptr;
        float nearest = 0.0f;
        Vector3f point;
        Vector3f normal;
        for (const Candidate& candidate : candidates)
        {
            if (!candidate.box.Meets(sweepBox) ||
                (candidate.shape->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE) != 0)
                continue;
            physx::PxSweepHit hit;
            if (!physx::PxGeometryQuery::sweep(ToPx(unit), length + shrink, sphere,
                                               physx::PxTransform{ToPx(start), physx::PxQuat{}},
                                               candidate.shape->getGeometry(), candidate.pose, hit, kSweepFlags))
                continue;
            if (hit.distance < 0.0f)
            {
                // Starting in contact: this shape is the collision, pushed out along its normal.
                winner = &candidate;
                // The negative distance is the depth, so the point moves out by depth plus shrink.
                // With radius 1 and a centre 0.5 below a flat surface, the depth is 0.5 + 0.849 =
                // 1.349, and adding 0.151 puts the point 1 above the surface.
                normal = -FromPx(hit.normal);
                point = start - FromPx(hit.normal) * (hit.distance - shrink);
                break;
            }
            if (hit.distance == 0.0f)
            {
                // A hit at exactly zero distance ends the search with no collision, dropping any
                // winner found earlier.
                winner = nullptr;
                break;
            }
            // Taking shrink off turns the small sphere's travel into the full one's for a head-on
            // hit. With radius 1 and a surface 5 ahead, the 0.849 sphere touches after 4.151, and
            // 4.151 - 0.151 = 4 leaves the centre one radius away.
            const float distance = hit.distance - shrink;
            if (winner == nullptr || distance < nearest)
            {
                winner = &candidate;
                nearest = distance;
                normal = FromPx(hit.normal);
                point = start + unit * distance;
            }
        }
        if (winner == nullptr)
            return;
        const Collider* collider = ColliderOf(*winner->shape);
        Rigidbody* body = collider != nullptr ? collider->GetRigidbody() : nullptr;
        // Recorded before the force checks below, so hits on static and kinematic colliders are
        // reported too.
        ParticleCollisionInfo& info = collisions.emplace_back();
        info.particleIndex = block.index[lane];
        info.start = start;
        info.direction = EndOf(block, lane) - start;
        info.normal = normal;
        info.point = point;
        info.colliderInstanceID = collider != nullptr ? collider->GetInstanceID() : 0;
        info.ownerInstanceID = body != nullptr ? body->GetInstanceID() : info.colliderInstanceID;
        if (!IsWorldPlaying() || body == nullptr || body->GetIsKinematic() || !(parameters.colliderForce > 0.0f))
            return;
        // This vector's length is 1 / deltaTime whatever distance was travelled; the speed enters
        // through its own option below. A hit needs a positive step to give a force, and a zero
        // one is still queued but skipped by ApplyParticleForces.
        const Vector3f velocity = deltaTime > 0.0f ? unit / deltaTime : Vector3f(0.0f, 0.0f, 0.0f);
        float magnitude = parameters.colliderForce;
        if (parameters.multiplyForceByCollisionAngle)
            magnitude *= std::max(0.0f, -Dot(velocity, normal));
        if (parameters.multiplyForceByParticleSpeed)
            magnitude *= deltaTime > 0.0f ? length / deltaTime : 0.0f;
        if (parameters.multiplyForceByParticleSize)
            magnitude *= kSphereVolumeFactor * radius * radius * radius;
        forces.push_back(ParticleForce{velocity * magnitude, point, body});
    }

    // Unlike CollideParticle, this sweeps the full radius, includes triggers and accepts particles
    // that stand still, since any contact counts.
    static bool Touches(const ParticleCollisionBlock& block, int lane, const std::vector<Candidate>& kept)
    {
        const Vector3f start = StartOf(block, lane);
        const Vector3f end = EndOf(block, lane);
        const float length = Magnitude(end - start);
        // A still lane has no direction, but the sweep needs a unit vector. Any would do, because
        // with length 0 the sweep just finds shapes the sphere already overlaps.
        const Vector3f unit = length > 0.0f ? (end - start) / length : Vector3f(0.0f, 0.0f, 1.0f);
        const Box sweepBox = LaneBox(start, end, block.radius[lane]);
        const physx::PxSphereGeometry sphere{std::max(block.radius[lane], 1e-6f)};
        for (const Candidate& candidate : kept)
        {
            if (!candidate.box.Meets(sweepBox))
                continue;
            physx::PxSweepHit hit;
            if (physx::PxGeometryQuery::sweep(ToPx(unit), length, sphere,
                                              physx::PxTransform{ToPx(start), physx::PxQuat{}},
                                              candidate.shape->getGeometry(), candidate.pose, hit))
                return true;
        }
        return false;
    }
};
} // namespace

IRaycast& GetPhysXRaycast()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static PhysXRaycast s_Raycast;
    return s_Raycast;
}
