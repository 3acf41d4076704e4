#pragma once
// The process-wide list of active wind zones and the wind they exert. The list head is created
// at runtime initialisation and freed at clean-up. The particle system's external forces read
// the list each frame and the tree wind asks for the summed force of the directional zones.
// Main thread.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class GameObject;

// What the wind computations read of a wind-zone component.
struct WindZone
{
    enum Mode : int32_t
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    // Its transform gives the zone's position and orientation.
    GameObject* owner = nullptr;
    int32_t mode = kDirectional;
    // Reach of a spherical zone.
    float radius = 0.0f;
    float mainStrength = 0.0f;
    // Read by the particle system's external forces.
    float pulseMagnitude = 0.0f;
    float pulseFrequency = 0.0f;
};

// A link of the intrusive, circular, doubly linked zone list. The head holds no zone and links
// to itself while the list is empty.
struct WindZoneListNode
{
    WindZoneListNode* previous = nullptr;
    WindZoneListNode* next = nullptr;
    WindZone* zone = nullptr;

    void LinkToSelf()
    {
        previous = this;
        next = this;
    }
    void InsertBefore(WindZoneListNode& position)
    {
        previous = position.previous;
        next = &position;
        position.previous->next = this;
        position.previous = this;
    }
    // Clears the node's links.
    void Unlink()
    {
        if (next == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = nullptr;
        next = nullptr;
    }
};

// A unit direction (zero when there is none) and a strength.
struct WindForce
{
    Vector3f direction = Vector3f::zero;
    float strength = 0.0f;
};

// The list head; valid between runtime initialisation and clean-up.
WindZoneListNode& GetWindZones();
// The list head, or null outside that span.
WindZoneListNode* GetWindZonesIfExists();

// The wind of one zone on a box: false when a spherical zone does not reach it. A zone whose
// owner has no transform affects nothing.
bool ComputeZoneWind(const WindZone& zone, const AABB& bounds, WindForce& force);

// The sum of direction x strength over the zones of that mode that affect the box.
Vector3f ComputeWindForce(const WindZoneListNode& list, const AABB& bounds, int32_t mode);
