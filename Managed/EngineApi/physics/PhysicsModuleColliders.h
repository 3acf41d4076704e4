#pragma once
// The collider components and the rigid body as scripts see them: the attached body, the box's
// centre and size, the kinematic switch and moves, forwarded to the physics internal calls with their
// vectors passed as copies by reference. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"

namespace Managed::VorunEngine
{
struct Rigidbody;

struct Collider : Component
{
    // Null when no body carries the collider.
    Rigidbody* get_attachedRigidbody();
};

struct BoxCollider : Collider
{
    void set_center(Vector3 value) { INTERNAL_set_center(value); }
    void set_size(Vector3 value) { INTERNAL_set_size(value); }
    void INTERNAL_set_center(Vector3& value);
    void INTERNAL_set_size(Vector3& value);
};

struct CapsuleCollider : Collider
{
};

struct MeshCollider : Collider
{
};

struct SphereCollider : Collider
{
};

struct Rigidbody : Component
{
    void Construct() {}
    bool get_isKinematic();
    void set_isKinematic(bool value);
    void MovePosition(Vector3 position) { INTERNAL_CALL_MovePosition(this, position); }
    // The engine logs "Rotation quaternions must be unit length." and leaves the body for a
    // rotation that is not of unit length.
    void MoveRotation(Quaternion rot) { INTERNAL_CALL_MoveRotation(this, rot); }
    static void INTERNAL_CALL_MovePosition(Rigidbody* self, Vector3& position);
    static void INTERNAL_CALL_MoveRotation(Rigidbody* self, Quaternion& rot);
};
} // namespace Managed::VorunEngine
