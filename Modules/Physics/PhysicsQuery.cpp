/*
 * Runs ray and box-overlap queries against the PhysX scene with the engine's own filtering. A
 * query first gets the scene from PrepareQuery, which brings it up to date, and finds nothing if
 * there is no scene. CastFilter then judges the candidates of a ray: single rays keep one blocking
 * hit, while RaycastAll gathers touches in scratch storage owned by the manager. The overlap query
 * keeps no hits and passes colliders to a callback as they are found.
 */
#include "Modules/Physics/PhysicsQuery.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"

#include <cmath>
#include <limits>

namespace
{
constexpr uint32_t kRayHitFlags =
    physx::PxHitFlag::ePOSITION | physx::PxHitFlag::eNORMAL | physx::PxHitFlag::eDISTANCE | physx::PxHitFlag::eUV;
// Rays need both filter steps: preFilter judges a shape before the exact intersection test, while
// postFilter needs the distance which that test yields.
constexpr uint32_t kFilteredQuery = physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::eDYNAMIC |
                                    physx::PxQueryFlag::ePREFILTER | physx::PxQueryFlag::ePOSTFILTER;

bool ResolveHitTriggers(int32_t triggerChoice)
{
    // A choice of 1 leaves triggers out and 2 takes them in. Other values follow the manager's
    // global setting, or take them in when there is no manager.
    if (triggerChoice == 1)
        return false;
    if (triggerChoice == 2)
        return true;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager == nullptr || manager->GetQueriesHitTriggers();
}

// The scene after pushing pending transform changes, or null.
physx::PxScene* PrepareQuery()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // Has to run before the query, or a collider whose transform has moved since the last sync
    // could be hit at its old place.
    manager->AutoSyncTransforms();
    return manager->GetScene();
}

uint32_t RayHitFlags()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return kRayHitFlags |
           (manager != nullptr && manager->GetQueriesHitBackfaces() ? physx::PxHitFlag::eMESH_BOTH_SIDES : 0u);
}

float FiniteDistance(float distance)
{
    // Positive infinity, the usual way to ask for an unlimited ray, becomes the largest finite
    // float. Other values, negative infinity and NaN included, pass through unchanged.
    return std::isinf(distance) && distance > 0.0f ? std::numeric_limits<float>::max() : distance;
}

RaycastHit ToRaycastHit(const physx::PxRaycastHit& hit)
{
    RaycastHit result;
    result.point = FromPx(hit.position);
    result.normal = FromPx(hit.normal);
    // PhysX uses 0xFFFFFFFF for a hit without a face index, as on a box; it becomes -1. A triangle
    // index such as 12 is kept.
    result.faceID = hit.faceIndex == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(hit.faceIndex);
    result.distance = hit.distance;
    result.uv = Vector2f(hit.u, hit.v);
    const Collider* collider = hit.shape != nullptr ? static_cast<const Collider*>(hit.shape->userData) : nullptr;
    // The hit carries the collider's instance ID and not a pointer, with 0 when the shape has no
    // collider.
    result.collider = collider != nullptr ? collider->GetInstanceID() : 0;
    return result;
}

// Appends the touches it is handed to the scratch results.
class RaycastCallback : public physx::PxRaycastCallback
{
  public:
    // PhysX fills this borrowed block and hands it to processTouches when it is full and again for
    // the remainder, so a ray can return more than kReserved hits.
    explicit RaycastCallback(PhysicsQueryScratch& scratch)
        : physx::PxRaycastCallback(scratch.raycastTouches.data(), PhysicsQueryScratch::kReserved), m_Scratch(scratch)
    {
    }
    bool processTouches(const physx::PxRaycastHit* buffer, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            m_Scratch.results.push_back(ToRaycastHit(buffer[i]));
        // True lets the query go on; false would stop it after the first block of touches.
        return true;
    }

  private:
    PhysicsQueryScratch& m_Scratch;
};

// Hands each hit's collider to the callback and keeps no hit.
class PostFilteredUserCollector : public CastFilter
{
  public:
    PostFilteredUserCollector(int32_t layerMask, int32_t triggerChoice, ColliderOverlapCallback& callback)
        : CastFilter(physx::PxQueryHitType::eTOUCH, layerMask, triggerChoice), m_Callback(callback)
    {
    }
    // Runs in the middle of the scene query, so OnOverlap must not add, move or remove physics
    // objects. Returning eNONE discards the hit once the callback has seen it. A collider with
    // several overlapping shapes would be reported once per shape.
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData&, const physx::PxQueryHit& hit) override
    {
        if (Collider* collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr)
            m_Callback.OnOverlap(*collider);
        return physx::PxQueryHitType::eNONE;
    }

  private:
    ColliderOverlapCallback& m_Callback;
};

// Does not test for a manager, so call it after PrepareQuery has returned a scene, which proves
// that there is one.
PhysicsQueryScratch& Scratch() { return GetPhysicsManagerPtr()->GetQueryScratch(); }
} // namespace

// The trigger choice is settled once here, so a whole query works with one answer and preFilter
// needs no lookup per shape.
CastFilter::CastFilter(physx::PxQueryHitType::Enum hitType, int32_t layerMask, int32_t triggerChoice)
    : m_HitType(hitType), m_LayerMask(layerMask), m_HitTriggers(ResolveHitTriggers(triggerChoice))
{
}

physx::PxQueryHitType::Enum CastFilter::preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                                  const physx::PxRigidActor* actor, uint32_t&)
{
    if (actor == m_IgnoredActor)
        return physx::PxQueryHitType::eNONE;
    if (!m_HitTriggers && (shape->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE) != 0)
        return physx::PxQueryHitType::eNONE;
    // An actor without a Rigidbody has null user data and skips this test; a body with collision
    // detection switched off is invisible to rays.
    if (const auto* body = static_cast<const Rigidbody*>(actor->userData);
        body != nullptr && !body->GetDetectCollisions())
        return physx::PxQueryHitType::eNONE;
    if (PhysicsManager::AreCollisionsIgnored(filterData, shape->getQueryFilterData()))
        return physx::PxQueryHitType::eNONE;
    const uint32_t layer = shape->getQueryFilterData().word0 & 0xff;
    // The range test must come first, as shifting a 32-bit value by 32 or more is undefined. With
    // mask 0x5, layer 2 passes (0x5 & 0x4) and layer 1 does not (0x5 & 0x2); mask -1 lets all 32
    // layers through.
    if (layer >= 32 || (static_cast<uint32_t>(m_LayerMask) & (1u << layer)) == 0)
        return physx::PxQueryHitType::eNONE;
    return m_HitType;
}

physx::PxQueryHitType::Enum CastFilter::postFilter(const physx::PxFilterData&, const physx::PxQueryHit& hit)
{
    // PhysX reports distance 0 when a ray starts inside a solid shape, so this drops the shapes
    // around the origin. The cast assumes a ray hit, which holds for the queries here that use
    // this version of postFilter.
    return static_cast<const physx::PxRaycastHit&>(hit).distance > 0.0f ? m_HitType : physx::PxQueryHitType::eNONE;
}

PhysicsQueryScratch::PhysicsQueryScratch() : raycastTouches(kMemPhysics), results(kMemPhysics)
{
    // Left uninitialized because PhysX writes the entries before they are read. The results start
    // empty with the same room reserved and can grow past it.
    raycastTouches.resize_uninitialized(kReserved);
    results.reserve(kReserved);
}

namespace
{
// A single-hit ray through the engine's filter; false without a scene or a block.
bool CastSingleRay(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
                   int32_t triggerChoice, uint32_t hitFlags, uint32_t extraQueryFlags, physx::PxRaycastBuffer& buffer)
{
    physx::PxScene* scene = PrepareQuery();
    if (scene == nullptr)
        return false;
    // Marking accepted shapes as blocking makes PhysX keep the nearest one, unless the caller adds
    // eANY_HIT.
    CastFilter filter(physx::PxQueryHitType::eBLOCK, layerMask, triggerChoice);
    physx::PxQueryFilterData data;
    data.flags = kFilteredQuery | extraQueryFlags;
    return scene->raycast(ToPx(origin), ToPx(direction), FiniteDistance(maxDistance), buffer, hitFlags, data,
                          &filter) &&
           buffer.hasBlock;
}
} // namespace

bool Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
             int32_t triggerChoice)
{
    physx::PxRaycastBuffer buffer;
    // On a miss the caller's hit is left as it was, so its content means something only after
    // true.
    if (!CastSingleRay(origin, direction, maxDistance, layerMask, triggerChoice, RayHitFlags(), 0, buffer))
        return false;
    hit = ToRaycastHit(buffer.block);
    return true;
}

bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
                 int32_t triggerChoice)
{
    physx::PxRaycastBuffer buffer;
    // Any hit will do here, so eANY_HIT lets PhysX stop at the first one accepted, and no hit
    // details are requested.
    return CastSingleRay(origin, direction, maxDistance, layerMask, triggerChoice, 0, physx::PxQueryFlag::eANY_HIT,
                         buffer);
}

// Returns a reference to the manager's scratch, which the next call overwrites; copy the hits to
// keep them. They are not sorted here, so do not rely on an order by distance.
const dynamic_array<RaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                            int32_t layerMask, int32_t triggerChoice)
{
    static const dynamic_array<RaycastHit> s_None(kMemPhysics);
    physx::PxScene* scene = PrepareQuery();
    if (scene == nullptr)
        return s_None;
    PhysicsQueryScratch& scratch = Scratch();
    scratch.results.clear();
    // Touching hits do not block one another, so the ray passes through and reports all the
    // accepted shapes along it.
    CastFilter filter(physx::PxQueryHitType::eTOUCH, layerMask, triggerChoice);
    physx::PxQueryFilterData data;
    data.flags = kFilteredQuery;
    RaycastCallback callback(scratch);
    scene->raycast(ToPx(origin), ToPx(direction), FiniteDistance(maxDistance), callback, RayHitFlags(), data, &filter);
    return scratch.results;
}

void OverlapBoxWithCallback(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                            int32_t layerMask, int32_t triggerChoice, ColliderOverlapCallback& callback)
{
    physx::PxScene* scene = PrepareQuery();
    if (scene == nullptr)
        return;
    PostFilteredUserCollector collector(layerMask, triggerChoice, callback);
    // No pre-filter: every layer and every trigger.
    physx::PxQueryFilterData data;
    data.flags = physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::eDYNAMIC | physx::PxQueryFlag::ePOSTFILTER;
    physx::PxOverlapHit one;
    // PhysX gets room for one hit, but postFilter turns all of them down, so the buffer stays
    // empty and does not limit how many colliders reach the callback.
    physx::PxOverlapBuffer buffer(&one, 1);
    scene->overlap(physx::PxBoxGeometry{ToPx(halfExtents)}, ToPx(center, rotation), buffer, data, &collector);
}
