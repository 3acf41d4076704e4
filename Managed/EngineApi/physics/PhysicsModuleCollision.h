#pragma once
// The arguments of the collision messages: the collision as the receiving side sees it, with its
// contact points, and the character controller's hit. The engine builds them; they are passed
// only by object reference. Main thread.
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Collider;
struct GameObject;
struct Rigidbody;
struct Transform;

struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    // The receiving collider's id, then the other's; 0 for a collider that is gone.
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;
    float m_Separation;

    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    // Looked up by id on each call; null for a collider that is gone.
    Collider* get_thisCollider();
    Collider* get_otherCollider();
    float get_separation() { return m_Separation; }
};

struct Collision : System::Object
{
    // The other party: its body (null for none) and collider.
    Rigidbody* m_Rigidbody;
    Collider* m_Collider;
    TorvicArrayOf<ContactPoint>* m_Contacts;
    Vector3 m_Impulse;
    Vector3 m_RelativeVelocity;

    Vector3 get_relativeVelocity() { return m_RelativeVelocity; }
    Vector3 get_impulse() { return m_Impulse; }
    Rigidbody* get_rigidbody() { return m_Rigidbody; }
    Collider* get_collider() { return m_Collider; }
    TorvicArrayOf<ContactPoint>* get_contacts() { return m_Contacts; }
    // The body's when there is one, else the collider's.
    Transform* get_transform();
    GameObject* get_gameObject();
};

struct ControllerColliderHit : System::Object
{
    // The character controller that hit, and the collider it hit.
    Collider* m_Controller;
    Collider* m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength;
    int32_t m_Push;

    Collider* get_controller() { return m_Controller; }
    Collider* get_collider() { return m_Collider; }
    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    Vector3 get_moveDirection() { return m_MoveDirection; }
    float get_moveLength() { return m_MoveLength; }
};
} // namespace Managed::VorunEngine
