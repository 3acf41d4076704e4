#pragma once
// The box kind of collider: a centre and a full size in the game object's local space. The
// half extents carry the transform's lossy world scale; the centre reaches the kit through the
// static actor's pose or the shape's local pose in its body. Main thread.
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Math/Vector3.h"

class BoxCollider : public Collider
{
    DECLARE_OBJECT_CLASS(BoxCollider)
  public:
    static constexpr PersistentTypeID kClassID = 65;
    static constexpr int32_t kVersion = 2;

    BoxCollider(MemLabelId label, ObjectCreationMode mode);
    ~BoxCollider() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void Reset() override;
    void ContextualReset() override;

    void Create(Rigidbody* ignoredBody) override;
    void ReleaseShape() override;
    void ScaleChanged() override;
    void TransformChanged(int32_t flags) override;
    PhysicsPose CalculateWorldPose(Transform& transform) override;
    void UpdateStaticActorPose() override;

    const Vector3f& GetSize() const { return m_Size; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetSize(const Vector3f& size);
    void SetCenter(const Vector3f& center);
    // World half extents: |size x scale x multiplier| / 2, each at least the float epsilon. A
    // negative axis queues the negative-size warning when the collider has a shape.
    Vector3f GetGlobalExtents(const Vector3f& multiplier);
    Vector3f GetGlobalCenter();

  private:
    template <typename TransferFunction> friend void TransferBoxColliderLayout(BoxCollider&, TransferFunction&);

    void UnlinkWarnings();

    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    Vector3f m_Size{1.0f, 1.0f, 1.0f};
    PendingPhysicsWarning m_NegativeSizeWarning;
    PendingPhysicsWarning m_StaticCombinedWarning;
};

void RegisterBoxColliderClass(TypeRegistry& registry);
