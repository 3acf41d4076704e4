#pragma once
// The records IPhysics fills and reads: a rigid body's pose and velocities, and a collider's
// shape for callers outside the physics module.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Collider;
class Mesh;

struct PhysicsRigidbodyState
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f angularVelocity{0.0f, 0.0f, 0.0f};
};

struct PhysicsColliderShape
{
    enum Kind : int32_t
    {
        kMesh = 0,
        kBox = 1,
        kSphere = 2,
        kCapsule = 3,
    };
    Collider* collider = nullptr;
    int32_t kind = kBox;
    Vector3f center{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f size{0.0f, 0.0f, 0.0f};
    // The referenced mesh; null except for mesh colliders.
    Mesh* mesh = nullptr;
};
