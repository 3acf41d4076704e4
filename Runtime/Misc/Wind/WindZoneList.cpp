/*
 * Keeps a heap-allocated list head between the runtime's initialise and clean-up callbacks, and
 * computes the wind of zones on a box. ComputeWindForce walks a list from the node after the head
 * back to the head, filters by mode and adds up what ComputeZoneWind reports. The list must be
 * circular, or that walk does not end.
 */
#include "Runtime/Misc/Wind/WindZoneList.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <new>

namespace
{
WindZoneListNode* g_WindZones = nullptr;

void CreateWindZoneList(void*)
{
    g_WindZones = new (VORUN_MALLOC_ALIGNED(kMemWind, sizeof(WindZoneListNode), 16)) WindZoneListNode();
    g_WindZones->LinkToSelf();
}

void DestroyWindZoneList(void*)
{
    if (g_WindZones == nullptr)
        return;
    // Nodes belong to others and may outlive the head. Unlinking them clears their pointers, so a
    // later Unlink returns early instead of writing into freed memory.
    while (g_WindZones->next != g_WindZones)
        g_WindZones->next->Unlink();
    g_WindZones->previous = nullptr;
    g_WindZones->next = nullptr;
    VORUN_FREE(kMemWind, g_WindZones);
    g_WindZones = nullptr;
}

RegisterRuntimeInitializeAndCleanup g_WindZoneListRegistration(&CreateWindZoneList, &DestroyWindZoneList);
} // namespace

WindZoneListNode& GetWindZones()
{
    VORUN_ASSERT(g_WindZones != nullptr, "the wind-zone list exists only while the runtime runs");
    return *g_WindZones;
}

WindZoneListNode* GetWindZonesIfExists() { return g_WindZones; }

// The force is written only when the result is true. Modes other than spherical take the
// directional branch, which ignores the box.
bool ComputeZoneWind(const WindZone& zone, const AABB& bounds, WindForce& force)
{
    Transform* transform = zone.owner != nullptr ? zone.owner->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return false;
    if (zone.mode == WindZone::kSpherical)
    {
        const Vector3f position = transform->GetPosition();
        // Distance to the nearest point of the box, not its centre. With radius 10, a gap of 9.9
        // gives 1 - 98.01 / 100 = 0.0199 and reaches; a gap of 10 gives 0 and does not.
        const float sqrDistance = SqrDistanceToAABB(position, bounds);
        // Written so that a zero radius (0 / 0 inside the box) reaches nothing either.
        if (!(1.0f - sqrDistance / (zone.radius * zone.radius) > 0.0f))
            return false;
        // Aimed at the box centre raised by a quarter of the box height; not attenuated.
        const Vector3f& center = bounds.GetCenter();
        const Vector3f target(center.x, center.y + bounds.GetExtent().y * 0.5f, center.z);
        force.direction = NormalizeSafe(target - position);
    }
    else
    {
        force.direction = NormalizeSafe(RotateVectorByQuat(transform->GetRotation(), Vector3f::zAxis));
    }
    force.strength = zone.mainStrength;
    return true;
}

Vector3f ComputeWindForce(const WindZoneListNode& list, const AABB& bounds, int32_t mode)
{
    Vector3f sum = Vector3f::zero;
    for (const WindZoneListNode* node = list.next; node != &list; node = node->next)
    {
        WindForce force;
        if (node->zone->mode == mode && ComputeZoneWind(*node->zone, bounds, force))
            sum += force.direction * force.strength;
    }
    return sum;
}
