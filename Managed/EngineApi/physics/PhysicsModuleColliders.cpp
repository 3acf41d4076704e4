/*
 * Passes collider and rigid body calls from scripts to the engine and declares these types to the
 * class tables. Each wrapper gives TorvicInternalCall a static slot and a signature text, then
 * calls the function pointer it gets back. The box setters and the body moves take their value by
 * copy and hand a reference to that copy to an INTERNAL_ method, which passes its address on. The
 * kinematic pair and the attached body need no such step.
 */
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/physics/PhysicsModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
Rigidbody* Collider::get_attachedRigidbody()
{
    static std::atomic<Rigidbody* (*)(Collider*)> slot;
    // The engine's answer is returned as it comes, so callers have to allow for null, as
    // RaycastHit::get_transform does.
    return TorvicInternalCall(slot, "VorunEngine.Collider::get_attachedRigidbody()")(this);
}

void BoxCollider::INTERNAL_set_center(Vector3& value)
{
    static std::atomic<void (*)(BoxCollider*, Vector3*)> slot;
    // When called from set_center, value refers to that method's own parameter, so the pointer is
    // good for the length of this call and a write through it would not reach the script's vector.
    TorvicInternalCall(slot, "VorunEngine.BoxCollider::INTERNAL_set_center(VorunEngine.Vector3&)")(this, &value);
}

void BoxCollider::INTERNAL_set_size(Vector3& value)
{
    static std::atomic<void (*)(BoxCollider*, Vector3*)> slot;
    TorvicInternalCall(slot, "VorunEngine.BoxCollider::INTERNAL_set_size(VorunEngine.Vector3&)")(this, &value);
}

bool Rigidbody::get_isKinematic()
{
    static std::atomic<bool (*)(Rigidbody*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Rigidbody::get_isKinematic()")(this);
}

void Rigidbody::set_isKinematic(bool value)
{
    static std::atomic<void (*)(Rigidbody*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.Rigidbody::set_isKinematic(System.Boolean)")(this, value);
}

// Static, so the body is an ordinary first argument and is named in the signature text; the
// instance methods above pass this without naming it there.
void Rigidbody::INTERNAL_CALL_MovePosition(Rigidbody* self, Vector3& position)
{
    static std::atomic<void (*)(Rigidbody*, Vector3*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Rigidbody::INTERNAL_CALL_MovePosition(VorunEngine.Rigidbody,"
                             "VorunEngine.Vector3&)")(self, &position);
}

void Rigidbody::INTERNAL_CALL_MoveRotation(Rigidbody* self, Quaternion& rot)
{
    static std::atomic<void (*)(Rigidbody*, Quaternion*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Rigidbody::INTERNAL_CALL_MoveRotation(VorunEngine.Rigidbody,"
                             "VorunEngine.Quaternion&)")(self, &rot);
}

TORVIC_CLASS(kPhysicsModuleAssembly, Collider, Component, "VorunEngine", "Collider", kCoreModuleClass)
{
    Method<&Collider::get_attachedRigidbody>("get_attachedRigidbody", kCoreModuleAccessor);
}

TORVIC_CLASS(kPhysicsModuleAssembly, BoxCollider, Collider, "VorunEngine", "BoxCollider",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&BoxCollider::set_center>("set_center", kCoreModuleAccessor);
    Method<&BoxCollider::set_size>("set_size", kCoreModuleAccessor);
    Method<&BoxCollider::INTERNAL_set_center>("INTERNAL_set_center", kTorvicMethodPrivate);
    Method<&BoxCollider::INTERNAL_set_size>("INTERNAL_set_size", kTorvicMethodPrivate);
}

// Even with an empty body the class is registered with Collider as its base, which lets the lookup
// by id accept a capsule where a Collider is asked for.
TORVIC_CLASS(kPhysicsModuleAssembly, CapsuleCollider, Collider, "VorunEngine", "CapsuleCollider",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kPhysicsModuleAssembly, MeshCollider, Collider, "VorunEngine", "MeshCollider",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kPhysicsModuleAssembly, SphereCollider, Collider, "VorunEngine", "SphereCollider",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kPhysicsModuleAssembly, Rigidbody, Component, "VorunEngine", "Rigidbody", kCoreModuleClass)
{
    Constructor<&Rigidbody::Construct>();
    Method<&Rigidbody::get_isKinematic>("get_isKinematic", kCoreModuleAccessor);
    Method<&Rigidbody::set_isKinematic>("set_isKinematic", kCoreModuleAccessor);
    Method<&Rigidbody::MovePosition>("MovePosition");
    Method<&Rigidbody::MoveRotation>("MoveRotation");
    Method<&Rigidbody::INTERNAL_CALL_MovePosition>("INTERNAL_CALL_MovePosition", kTorvicMethodPrivate);
    Method<&Rigidbody::INTERNAL_CALL_MoveRotation>("INTERNAL_CALL_MoveRotation", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
