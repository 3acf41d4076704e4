#pragma once
// The records IPhysics and IRaycast fill and read: a rigid body's pose and velocities, a
// collider's shape for callers outside the physics module, ray hits and the particle queries'
// blocks, parameters and results.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Collider;
class Mesh;
class Rigidbody;

// The engine's hit record; the managed hit has the same layout.
struct RaycastHit
{
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    // The source mesh's triangle for mesh shapes, -1 for others.
    int32_t faceID = -1;
    float distance = 0.0f;
    Vector2f uv{0.0f, 0.0f};
    // Instance id of the hit collider, 0 when none.
    int32_t collider = 0;
};

// Four particles in lanes.
struct ParticleCollisionBlock
{
    int32_t index[4];
    float startX[4];
    float startY[4];
    float startZ[4];
    float endX[4];
    float endY[4];
    float endZ[4];
    float radius[4];
};

// Four particles in lanes and the lanes' touch results.
struct ParticleOverlapBlock
{
    ParticleCollisionBlock particles;
    int32_t result[4];
};

struct ParticleCollisionParameters
{
    int32_t layerMask = -1;
    int32_t maxCollisionShapes = 0;
    float colliderForce = 0.0f;
    bool multiplyForceByCollisionAngle = false;
    bool multiplyForceByParticleSpeed = false;
    bool multiplyForceByParticleSize = false;
    bool dynamicColliders = false;
};

struct ParticleCollisionInfo
{
    int32_t particleIndex = 0;
    Vector3f start{0.0f, 0.0f, 0.0f};
    Vector3f direction{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    Vector3f point{0.0f, 0.0f, 0.0f};
    int32_t colliderInstanceID = 0;
    // The collider's rigid body, else the collider.
    int32_t ownerInstanceID = 0;
};

struct ParticleForce
{
    Vector3f force{0.0f, 0.0f, 0.0f};
    Vector3f point{0.0f, 0.0f, 0.0f};
    Rigidbody* body = nullptr;
};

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
