/*
 * Answers a script's questions about the parties to a collision and declares the message types to
 * the class tables. Contact points store instance ids and turn them into colliders on each call. A
 * collision holds object references instead, and both its transform and its game object go through
 * Receiver, so the same rule picks the body or the collider for each. The remaining getters return
 * stored fields.
 */
#include "Managed/EngineApi/physics/PhysicsModuleCollision.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/physics/PhysicsModuleAssembly.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/EngineApi/physics/PhysicsModuleLookup.h"

namespace Managed::VorunEngine
{
namespace
{
// The body when it is alive, else the collider; null reference when neither is set.
Component* Receiver(Collision* collision)
{
    // op_Equality counts a destroyed body as null, which a plain pointer test would miss, so a
    // dead body falls through to the collider. get_rigidbody makes no such test and can still
    // return it.
    if (!Object::op_Equality(collision->m_Rigidbody, nullptr))
        return collision->m_Rigidbody;
    // This is a plain pointer test: an unset collider raises here, while a destroyed one passes
    // and is returned to the caller.
    if (collision->m_Collider == nullptr)
        TorvicRaiseNullReference();
    return collision->m_Collider;
}
} // namespace

// Two calls on the same contact can differ if the collider is destroyed between them, so keep the
// result when it is needed twice.
Collider* ContactPoint::get_thisCollider() { return FindObjectFromInstanceIDAs<Collider>(m_ThisColliderInstanceID); }

Collider* ContactPoint::get_otherCollider() { return FindObjectFromInstanceIDAs<Collider>(m_OtherColliderInstanceID); }

// With a live body this is the body's transform; for a collider on a child object of that body,
// the collider's own transform is a different one.
Transform* Collision::get_transform() { return Receiver(this)->get_transform(); }

GameObject* Collision::get_gameObject() { return Receiver(this)->get_gameObject(); }

TORVIC_CLASS(kPhysicsModuleAssembly, ContactPoint, System::ValueType, "VorunEngine", "ContactPoint", kCoreModuleStruct)
{
    Field("m_Point", &ContactPoint::m_Point, kTorvicFieldPrivate);
    Field("m_Normal", &ContactPoint::m_Normal, kTorvicFieldPrivate);
    Field("m_ThisColliderInstanceID", &ContactPoint::m_ThisColliderInstanceID, kTorvicFieldPrivate);
    Field("m_OtherColliderInstanceID", &ContactPoint::m_OtherColliderInstanceID, kTorvicFieldPrivate);
    Field("m_Separation", &ContactPoint::m_Separation, kTorvicFieldPrivate);
    Method<&ContactPoint::get_point>("get_point", kCoreModuleAccessor);
    Method<&ContactPoint::get_normal>("get_normal", kCoreModuleAccessor);
    Method<&ContactPoint::get_thisCollider>("get_thisCollider", kCoreModuleAccessor);
    Method<&ContactPoint::get_otherCollider>("get_otherCollider", kCoreModuleAccessor);
    Method<&ContactPoint::get_separation>("get_separation", kCoreModuleAccessor);
}

// Sequential layout makes the field order part of the type, so the entries below follow the order
// of the struct.
TORVIC_CLASS(kPhysicsModuleAssembly, Collision, System::Object, "VorunEngine", "Collision",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Field("m_Rigidbody", &Collision::m_Rigidbody, kTorvicFieldPrivate);
    Field("m_Collider", &Collision::m_Collider, kTorvicFieldPrivate);
    Field("m_Contacts", &Collision::m_Contacts, kTorvicFieldPrivate);
    Field("m_Impulse", &Collision::m_Impulse, kTorvicFieldPrivate);
    Field("m_RelativeVelocity", &Collision::m_RelativeVelocity, kTorvicFieldPrivate);
    Method<&Collision::get_relativeVelocity>("get_relativeVelocity", kCoreModuleAccessor);
    Method<&Collision::get_impulse>("get_impulse", kCoreModuleAccessor);
    Method<&Collision::get_rigidbody>("get_rigidbody", kCoreModuleAccessor);
    Method<&Collision::get_collider>("get_collider", kCoreModuleAccessor);
    Method<&Collision::get_contacts>("get_contacts", kCoreModuleAccessor);
    Method<&Collision::get_transform>("get_transform", kCoreModuleAccessor);
    Method<&Collision::get_gameObject>("get_gameObject", kCoreModuleAccessor);
}

TORVIC_CLASS(kPhysicsModuleAssembly, ControllerColliderHit, System::Object, "VorunEngine", "ControllerColliderHit",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    // Typed as the base Collider, so a script that needs the controller's own members has to cast.
    Field("m_Controller", &ControllerColliderHit::m_Controller, kTorvicFieldPrivate);
    Field("m_Collider", &ControllerColliderHit::m_Collider, kTorvicFieldPrivate);
    Field("m_Point", &ControllerColliderHit::m_Point, kTorvicFieldPrivate);
    Field("m_Normal", &ControllerColliderHit::m_Normal, kTorvicFieldPrivate);
    Field("m_MoveDirection", &ControllerColliderHit::m_MoveDirection, kTorvicFieldPrivate);
    Field("m_MoveLength", &ControllerColliderHit::m_MoveLength, kTorvicFieldPrivate);
    // The one field of this class without a getter; it is declared as a private field alone.
    Field("m_Push", &ControllerColliderHit::m_Push, kTorvicFieldPrivate);
    Method<&ControllerColliderHit::get_controller>("get_controller", kCoreModuleAccessor);
    Method<&ControllerColliderHit::get_collider>("get_collider", kCoreModuleAccessor);
    Method<&ControllerColliderHit::get_point>("get_point", kCoreModuleAccessor);
    Method<&ControllerColliderHit::get_normal>("get_normal", kCoreModuleAccessor);
    Method<&ControllerColliderHit::get_moveDirection>("get_moveDirection", kCoreModuleAccessor);
    Method<&ControllerColliderHit::get_moveLength>("get_moveLength", kCoreModuleAccessor);
}
} // namespace Managed::VorunEngine
