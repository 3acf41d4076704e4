#pragma once
// Scene queries for scripts and the engine: ray casts (closest hit, any hit, all hits) and a box
// overlap handing every collider it meets to a callback. Each first pushes pending transform
// changes into the kit when automatic synchronisation is on. Without a kit scene nothing is hit.
// Main thread.
#include "Platform/PhysX/PxQueryReport.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/IPhysics.h"

#include <cstdint>

class Collider;

// The engine's query filter: the layer mask and the trigger choice before the test, and hits at
// distance 0 (a ray starting inside a shape) rejected after it.
class CastFilter : public physx::PxQueryFilterCallback
{
  public:
    // Trigger choice: 0 the project's setting, 1 ignore triggers, 2 hit them.
    CastFilter(physx::PxQueryHitType::Enum hitType, int32_t layerMask, int32_t triggerChoice);

    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                          const physx::PxRigidActor* actor, uint32_t& queryFlags) override;
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData& filterData,
                                           const physx::PxQueryHit& hit) override;

  protected:
    physx::PxQueryHitType::Enum m_HitType;
    const physx::PxRigidActor* m_IgnoredActor = nullptr;
    int32_t m_LayerMask;
    bool m_HitTriggers;
};

// The buffers every query uses, reserved once, so that steady-state queries allocate nothing.
struct PhysicsQueryScratch
{
    static constexpr uint32_t kReserved = 128;
    PhysicsQueryScratch();

    dynamic_array<physx::PxRaycastHit> raycastTouches;
    dynamic_array<RaycastHit> results;
};

// The closest hit within the distance on the mask's layers (the direction is unit length); the
// record is left as it is when nothing is hit.
bool Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
             int32_t triggerChoice);
// Whether anything is hit; the query stops at the first accepted hit.
bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
                 int32_t triggerChoice);
// Every hit, unsorted, in the manager's scratch list (valid until the next query).
const dynamic_array<RaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                            int32_t layerMask, int32_t triggerChoice);
// Every collider the box meets, on every layer and triggers included.
void OverlapBoxWithCallback(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                            int32_t layerMask, int32_t triggerChoice, ColliderOverlapCallback& callback);
