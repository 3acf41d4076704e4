#pragma once
// The base of the components that give a game object a kit shape: on the dynamic actor of the
// nearest rigid body at or above it, or on a static actor of its own. It keeps the shape in line
// with its enabled state, trigger flag, material, layer, contact reporting and body; the kinds
// build the geometry. Main thread.
#include "Modules/Physics/PhysicsConversions.h"
#include "Platform/PhysX/PxShape.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/ListElement.h"

#include <cstdint>

class Collider;
class Rigidbody;
class Transform;

// A collider's place in a list kept elsewhere (a body's concave colliders).
struct ColliderListNode
{
    ListElement node;
    Collider* owner = nullptr;
};

namespace physx
{
class PxMaterial;
class PxRigidActor;
} // namespace physx

// Filter word 0 bits above the layer byte, from a handled-message mask: 0x21c00 with
// "OnCollisionStay", else 0x21400 with "OnCollisionEnter" or "OnCollisionExit", else 0.
uint32_t ContactReportBits(uint32_t handledMessageMask);
// Whether a handled-message mask has "OnTriggerStay": only then do quiet trigger pairs move to
// the stay map.
bool MaskHandlesTriggerStay(uint32_t handledMessageMask);

class Collider : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(Collider)
  public:
    static constexpr PersistentTypeID kClassID = 56;
    // The kit's shape count at which no further collider is made.
    static constexpr uint32_t kMaxShapes = 262143;

    Collider(MemLabelId label, ObjectCreationMode mode);
    ~Collider() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void OnHandledMessagesChanged(uint32_t mask) override;
    void Deactivate(int32_t deactivationMode) override;
    bool HasEnabledFlag() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    // Class initialisation: the messages every collider handles.
    static void InitializeClass();

    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetMaterial(InstanceID material);
    InstanceID GetMaterial() const { return m_Material; }
    // The body whose actor holds the shape; null for a static collider or without shape.
    Rigidbody* GetRigidbody() const;
    AABB GetBounds();
    physx::PxShape* GetShape() const { return m_Shape; }
    float GetContactOffset() const { return m_ContactOffset; }

    // The kinds build their geometry and call CreateShape.
    virtual void Create(Rigidbody* ignoredBody) = 0;
    virtual void ReleaseShape();
    void ReCreate();
    void CreateShapeIfNeeded();
    void ReCreateIfAttachedRigidbodyChanged();
    virtual void ScaleChanged() {}
    virtual void TransformChanged(int32_t flags) {}
    virtual PhysicsPose CalculateWorldPose(Transform& transform);
    virtual void UpdateStaticActorPose();

    void CreateShape(const physx::PxGeometryHolder& geometry, Rigidbody* ignoredBody);
    void SetupShape(const physx::PxGeometryHolder& geometry, physx::PxRigidActor& actor, int32_t collisionDetectionMode,
                    bool collisionsDisabled);
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignoredBody) const;

    // Kept sorted by pointer, without duplicates; ignoring itself does nothing.
    void SetIgnoreCollision(Collider& other, bool ignore);
    bool IsIgnoringCollision(const Collider& other) const;

    void ApplyDetectCollisions(bool disabled);
    void ApplyCollisionDetectionMode(int32_t mode);
    void UpdateAttachedBodyMass();
    // The collider's pose relative to the body's transform without its scale; false (logged)
    // when it is not finite.
    bool CalculateLocalPoseInBody(Transform& bodyTransform, PhysicsPose& localPose);
    void ApplyLocalPose(const PhysicsPose& localPose);
    // The layer byte of both filter data from the game object, the other bits kept.
    void ApplyLayer();

    bool IsTransformInterestRegistered() const { return m_Registered; }

  protected:
    // With a shape: a static actor takes the pose, a shape on a body its local pose in the body;
    // the body's mass follows when the body sits elsewhere or the flags are not zero.
    void ApplyTransformChange(int32_t flags);
    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsIsTrigger() const { return true; }
    // Flags for a non-trigger: scene query on, trigger off, simulation except for concave
    // geometry on a dynamic, non-kinematic actor.
    uint32_t NonTriggerFlags(uint32_t flags) const;
    physx::PxMaterial* ResolveKitMaterial() const;

  private:
    template <typename TransferFunction> friend void TransferColliderLayout(Collider&, TransferFunction&);

    void RegisterInterest();
    void UnregisterInterest();

    InstanceID m_Material = kInstanceIDNone;
    physx::PxShape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    dynamic_array<Collider*> m_IgnoredColliders{kMemDynamicArray};
    // Colliders whose ignore list holds this one, sorted: cleanup takes this one out of their lists too,
    // so that a collider ignored in one direction leaves no dangling pointer behind.
    dynamic_array<Collider*> m_IgnoredBy{kMemDynamicArray};
    float m_ContactOffset = 0.0f;
    bool m_Registered = false;
};

// The collider a shape's filter words name.
Collider* ColliderFromFilterData(const physx::PxFilterData& data);

void RegisterColliderClass(TypeRegistry& registry);
