#pragma once
// The physics module's raycasts as the camera's picking uses them (GetRaycastInterface,
// InterfaceSlots.h): the closest hit along a ray and the game object a hit belongs to. The hit
// record is the physics kit's own; callers only pass it back. Main thread.
#include <cstdint>

class GameObject;
struct Ray;

class IRaycast
{
  public:
    struct Hit
    {
        // The physics kit's collider and whatever it needs to report the hit.
        void* collider = nullptr;
        float distance = 0.0f;
    };

    virtual ~IRaycast() = default;
    // The closest hit within the distance on the layers of the mask; trigger mode 0 uses the
    // project's setting. The ray's direction is unit length.
    virtual bool RaycastClosest(const Ray& ray, float distance, uint32_t layerMask, int32_t triggerMode, Hit& hit) = 0;
    // The attached rigid body's game object when the collider has one, else the collider's.
    virtual GameObject* GetHitGameObject(const Hit& hit) = 0;
};
