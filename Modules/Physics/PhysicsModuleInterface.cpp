/*
 * Implements the IPhysics interface on top of the module's components, its manager and the PhysX
 * SDK. PhysicsModule keeps no state of its own: a call works on the component it is given or looks
 * up the manager or SDK at that moment, and falls back to a neutral result when that lookup gives
 * null. Meshes made from baked data go out as raw pointers that the caller must hand back to a
 * release call. GetPhysicsModuleInterface gives out the one shared instance.
 */
#include "Modules/Physics/PhysicsModuleInterface.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/MemoryStream.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsMeshCooking.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Modules/Physics/PhysicsScriptingCollision.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxTriangleMesh.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Utilities/IPhysics.h"

#include <cstdint>
#include <new>

namespace
{
// Both constants are the x bit of a group of three, with y and z in the next two bits up: position
// uses 0x2, 0x4, 0x8 and rotation 0x10, 0x20, 0x40.
constexpr int32_t kFreezePositionFirstBit = 0x2;
constexpr int32_t kFreezeRotationFirstBit = 0x10;

// Zeroes the components whose freeze bit (first << axis) is set.
Vector3f ZeroFrozenAxes(Vector3f value, int32_t constraints, int32_t firstBit)
{
    // With constraints 0x14 and first bit 0x2, the loop tests 0x2, 0x4 and 0x8 and finds just 0x4
    // set, so (1, 2, 3) becomes (1, 0, 3).
    for (int axis = 0; axis < 3; ++axis)
        if ((constraints & (firstBit << axis)) != 0)
            value[axis] = 0.0f;
    return value;
}

// Walks depth first, a parent before its children, and appends, so entries already in the list
// stay. Unless includeInactive is set, an inactive object ends the walk for its whole subtree.
void CollectColliders(Transform& transform, bool includeInactive, dynamic_array<Collider*>& colliders)
{
    GameObject& gameObject = transform.GetGameObject();
    if (!includeInactive && !GameObject::IsActive(gameObject))
        return;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Vorun::Component& component = gameObject.GetComponentAtIndex(i);
        // The type test accepts derived classes, so box and mesh colliders both pass. Whether a
        // collider is enabled is not looked at here; GetCollidersInChildren filters on that
        // afterwards.
        if (component.Is(Collider::GetClassType()))
            colliders.push_back(static_cast<Collider*>(&component));
    }
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        CollectColliders(transform.GetChild(i), includeInactive, colliders);
}

// Kind 0 at the transform's world pose, sized by its lossy scale; false without a mesh.
bool DescribeMeshCollider(MeshCollider& collider, Transform& transform, PhysicsColliderShape& shape)
{
    // The ID may resolve to nothing or to an object of another type. Both are refused before shape
    // is written, so the caller's record is unchanged on false.
    Object* mesh = ResolvePPtr(collider.GetMeshInstanceID());
    if (mesh == nullptr || !mesh->Is(Mesh::GetClassType()))
        return false;
    shape.collider = &collider;
    shape.kind = PhysicsColliderShape::kMesh;
    transform.GetPositionAndRotation(shape.center, shape.rotation);
    shape.size = transform.GetWorldScaleLossy();
    shape.mesh = static_cast<Mesh*>(mesh);
    return true;
}

class PhysicsModule final : public IPhysics
{
  public:
    void OverlapBoxWithCallback(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                                int32_t layerMask, int32_t triggerChoice, ColliderOverlapCallback& callback) override
    {
        ::OverlapBoxWithCallback(center, halfExtents, rotation, layerMask, triggerChoice, callback);
    }

    bool DescribeColliderShape(Collider& collider, PhysicsColliderShape& shape) override
    {
        GameObject* gameObject = collider.GetGameObjectPtr();
        if (gameObject == nullptr)
            return false;
        // Mesh and box colliders are the two kinds described; another collider type returns false
        // and leaves shape as it was.
        if (collider.Is(MeshCollider::GetClassType()))
            return DescribeMeshCollider(static_cast<MeshCollider&>(collider), *gameObject->QueryTransform(), shape);
        if (!collider.Is(BoxCollider::GetClassType()))
            return false;
        const BoxCollider& box = static_cast<const BoxCollider&>(collider);
        shape.collider = &collider;
        shape.kind = PhysicsColliderShape::kBox;
        // Centre and size are the box's own values, without the transform's position or scale,
        // while the rotation is the transform's. A mesh collider reports its transform's position
        // and lossy scale in the same fields, so a reader must check kind before using them.
        shape.center = box.GetCenter();
        shape.rotation = gameObject->QueryTransform()->GetRotation();
        shape.size = box.GetSize();
        shape.mesh = nullptr;
        return true;
    }

    void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                dynamic_array<Collider*>& colliders) override
    {
        if (Transform* transform = gameObject.QueryTransform())
            CollectColliders(*transform, includeInactive, colliders);
        if (includeDisabled)
            return;
        // The filter runs over the whole list, so disabled colliders that the caller had in it
        // beforehand are dropped too.
        for (size_t i = 0; i < colliders.size();)
        {
            if (colliders[i]->GetEnabled())
            {
                ++i;
                continue;
            }
            // Removes by moving the last entry into the gap, so the index stays put to test the
            // moved entry next. This loses the order: with four entries and the second disabled,
            // the result is first, fourth, third.
            colliders[i] = colliders.back();
            colliders.pop_back();
        }
    }

    void SetRigidbodyState(Rigidbody& body, const PhysicsRigidbodyState& state) override
    {
        body.SetPosition(state.position);
        body.SetRotation(state.rotation);
        // The pose above is applied in full, even along frozen axes. The constraints are read from
        // the body and not from state, and they clear just the matching velocity components.
        const int32_t constraints = body.GetConstraints();
        body.SetVelocity(ZeroFrozenAxes(state.velocity, constraints, kFreezePositionFirstBit));
        body.SetAngularVelocity(ZeroFrozenAxes(state.angularVelocity, constraints, kFreezeRotationFirstBit));
    }

    void GetRigidbodyState(Rigidbody& body, PhysicsRigidbodyState& state) override
    {
        state.position = body.GetPosition();
        state.rotation = body.GetRotation();
        state.velocity = body.GetVelocity();
        state.angularVelocity = body.GetAngularVelocity();
    }

    Vector3f GetRigidbodyVelocity(Rigidbody& body) override { return body.GetVelocity(); }

    Vector3f GetGravity() override
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        // Without a manager, gravity reads as zero instead of failing.
        return manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
    }

    bool IsRigidbodyKinematic(Rigidbody& body) override { return body.GetIsKinematic(); }

    void SetCapsuleColliderHeight(Collider&, float) override {}

    TorvicObject* CreateScriptingCollision(Collision& collision) override
    {
        return ::CreateScriptingCollision(collision);
    }

    int32_t GetColliderMaterialInstanceID(Collider& collider) override
    {
        return static_cast<int32_t>(collider.GetMaterial());
    }

    int32_t GetMeshColliderMeshInstanceID(Collider& collider) override
    {
        // The check must come before the cast, which is unchecked. For other collider types the
        // answer is 0, meaning no mesh.
        if (!collider.Is(MeshCollider::GetClassType()))
            return 0;
        return static_cast<int32_t>(static_cast<MeshCollider&>(collider).GetMeshInstanceID());
    }

    bool CookMeshIntoBuffer(Mesh& mesh, bool convex, bool inflate, bool platformFlag,
                            dynamic_array<uint8_t>& bytes) override
    {
        return CookPhysicsMeshToBuffer(mesh, convex, inflate, platformFlag, bytes);
    }

    void ReleaseKitObject(void* kitObject) override
    {
        // Null is accepted, so a caller can pass on the result of a failed creation without
        // testing it.
        if (kitObject != nullptr)
            static_cast<physx::PxBase*>(kitObject)->release();
    }

    uint32_t GetKitMeshCount(bool convex) override
    {
        // The counts cover all meshes alive in the SDK, whoever created them, and read 0 while
        // there is no SDK.
        const physx::PxPhysics* physics = GetPhysicsSDK();
        if (physics == nullptr)
            return 0;
        return convex ? physics->getNbConvexMeshes() : physics->getNbTriangleMeshes();
    }

    // The mesh's own cooks: identity matrix, transform type 0, skin width 0.
    void* CookMeshForCollider(Mesh& mesh, bool convex, int32_t options, const Matrix4x4f& transform) override
    {
        return CreatePhysicsMesh(mesh, convex, options, transform, 0, 0.0f);
    }
    // Gives up one reference. PhysX meshes are reference counted, so a mesh that a shape still
    // uses lives on until that shape lets go of it.
    void ReleaseTriangleMesh(void* kitMesh) override
    {
        if (kitMesh != nullptr)
            static_cast<physx::PxTriangleMesh*>(kitMesh)->release();
    }
    void ReleaseConvexMesh(void* kitMesh) override
    {
        if (kitMesh != nullptr)
            static_cast<physx::PxConvexMesh*>(kitMesh)->release();
    }
    void* CreateKitMeshFromBakedData(bool convex, const uint8_t* bytes, size_t size) override
    {
        physx::PxPhysics* physics = GetPhysicsSDK();
        // The stream takes a 32-bit size, so a larger one is refused; a size of 2^32 + 4 would
        // otherwise be cut down to 4.
        if (physics == nullptr || size > UINT32_MAX)
            return nullptr;
        // The stream only reads the caller's bytes.
        MemoryStream stream(const_cast<uint8_t*>(bytes), static_cast<uint32_t>(size), kMemPhysics);
        // Handed out as the kit's base, so that ReleaseKitObject finds the object.
        if (convex)
            return static_cast<physx::PxBase*>(physics->createConvexMesh(stream));
        // When the SDK rejects the stream it returns null, and the cast keeps null as null, so
        // callers have one failure value to test for.
        return static_cast<physx::PxBase*>(physics->createTriangleMesh(stream));
    }

    // Pairs with ::operator new, so the block must come from there and not from malloc or new[].
    // Null does nothing.
    void FreeBakedData(uint8_t* bytes) override { ::operator delete(bytes); }

    void SyncTransformsIfAuto() override
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AutoSyncTransforms();
    }

    bool GetAutoSyncTransforms() const override
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        // Reports false without a manager, the same answer as when the setting is off, so a caller
        // cannot tell the two apart.
        return manager != nullptr && manager->GetAutoSyncTransforms();
    }

    void SetAutoSyncTransforms(bool autoSync) override
    {
        // Without a manager the request is dropped and not remembered for a later one.
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->SetAutoSyncTransforms(autoSync);
    }
};
} // namespace

IPhysics& GetPhysicsModuleInterface()
{
    // Built on the first call and the same object from then on, so its address can be stored and
    // compared.
    static PhysicsModule s_Module;
    return s_Module;
}
