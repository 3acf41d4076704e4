#pragma once
// A contact report between two colliders, as recorded during the kit's fetch and handed to the
// receivers of "OnCollisionEnter", "OnCollisionStay" and "OnCollisionExit". Main thread.
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Collider;
class Rigidbody;

struct CollisionContactPoint
{
    // Null for a shape that was removed.
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f point{0.0f, 0.0f, 0.0f};
    // From collider 1 towards collider 0.
    Vector3f normal{0.0f, 0.0f, 0.0f};
    float separation = 0.0f;
};

struct Collision
{
    // The kit's touch bits: 4 found, 8 persists, 16 lost.
    int32_t events = 0;
    // The side being told, set before each send.
    uint8_t side = 0;
    // The actors' bodies (null for an actor without one) and the shapes' colliders.
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f totalImpulse{0.0f, 0.0f, 0.0f};
    // Velocity of actor 0 minus that of actor 1; 0 for an actor that is not dynamic.
    Vector3f relativeVelocity{0.0f, 0.0f, 0.0f};
    std::vector<CollisionContactPoint> points;
};

struct TriggerReport
{
    // The kit's touch bits: 4 found, 16 lost.
    int32_t status = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};
