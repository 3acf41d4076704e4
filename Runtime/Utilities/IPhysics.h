#pragma once
// The physics module's interface (GetIPhysics, InterfaceSlots.h), so that code outside the module
// never includes physics classes: box overlaps, collider and rigid-body state, gravity, the
// managed argument of the collision messages, kit meshes cooked from a mesh or created from baked
// bytes and released again, and the automatic synchronisation of transform changes into the
// physics scene. Kit pointers are the kit's own;
// callers only keep and hand them back. Main thread, except cooking on the loading thread.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class Collider;
class GameObject;
struct Collision;
struct TorvicObject;
class Matrix4x4f;
class Mesh;
class Rigidbody;
struct PhysicsColliderShape;
struct PhysicsRigidbodyState;
struct Quaternionf;
struct Vector3f;

// The receiver of OverlapBoxWithCallback.
class ColliderOverlapCallback
{
  public:
    virtual ~ColliderOverlapCallback() = default;
    virtual void OnOverlap(Collider& collider) = 0;
};

class IPhysics
{
  public:
    IPhysics() = default;
    IPhysics(const IPhysics&) = delete;
    IPhysics& operator=(const IPhysics&) = delete;
    virtual ~IPhysics() = default;

    // Every collider the box meets on the mask's layers; trigger choice 0 uses the project's
    // setting, 1 skips triggers, 2 takes them.
    virtual void OverlapBoxWithCallback(const Vector3f& center, const Vector3f& halfExtents,
                                        const Quaternionf& rotation, int32_t layerMask, int32_t triggerChoice,
                                        ColliderOverlapCallback& callback) = 0;
    // False for a collider without a game object or of a kind that has no description.
    virtual bool DescribeColliderShape(Collider& collider, PhysicsColliderShape& shape) = 0;
    // The colliders of the object and its children; disabled ones only when asked for.
    virtual void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                        dynamic_array<Collider*>& colliders) = 0;
    // Teleports to the pose, then sets the velocities with the body's frozen axes zeroed.
    virtual void SetRigidbodyState(Rigidbody& body, const PhysicsRigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Rigidbody& body, PhysicsRigidbodyState& state) = 0;
    virtual Vector3f GetRigidbodyVelocity(Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual bool IsRigidbodyKinematic(Rigidbody& body) = 0;
    // For capsule colliders, which this system does not have: does nothing.
    virtual void SetCapsuleColliderHeight(Collider& collider, float height) = 0;
    // The managed VorunEngine.Collision of a contact report as its side byte's receiver sees it;
    // null when the managed class is missing.
    virtual TorvicObject* CreateScriptingCollision(Collision& collision) = 0;
    virtual int32_t GetColliderMaterialInstanceID(Collider& collider) = 0;
    // The mesh reference of a mesh collider; 0 for other colliders.
    virtual int32_t GetMeshColliderMeshInstanceID(Collider& collider) = 0;
    // A convex or triangle kit mesh cooked from the mesh's geometry; null when refused.
    virtual void* CookMeshForCollider(Mesh& mesh, bool convex, int32_t options, const Matrix4x4f& transform) = 0;
    // The mesh's cooked stream in the bytes; false with the bytes cleared and freed on failure.
    virtual bool CookMeshIntoBuffer(Mesh& mesh, bool convex, bool inflate, bool platformFlag,
                                    dynamic_array<uint8_t>& bytes) = 0;
    // Any kit mesh this interface handed out, through the kit's own release.
    virtual void ReleaseKitObject(void* kitObject) = 0;
    // The kit's live convex (flag set) or triangle meshes.
    virtual uint32_t GetKitMeshCount(bool convex) = 0;
    virtual void ReleaseTriangleMesh(void* kitMesh) = 0;
    virtual void ReleaseConvexMesh(void* kitMesh) = 0;
    // A convex (flag set) or triangle kit mesh from pre-cooked bytes; null when refused.
    virtual void* CreateKitMeshFromBakedData(bool convex, const uint8_t* bytes, size_t size) = 0;
    // Frees bytes allocated with the global new operator; null does nothing.
    virtual void FreeBakedData(uint8_t* bytes) = 0;
    // Pushes pending transform changes into the physics scene when automatic synchronisation
    // is on; nothing otherwise.
    virtual void SyncTransformsIfAuto() = 0;
    virtual bool GetAutoSyncTransforms() const = 0;
    virtual void SetAutoSyncTransforms(bool autoSync) = 0;
};
