#pragma once
// A game object's position, rotation and scale relative to its parent, and its place in the
// tree. The values live in the TransformHierarchy shared by the whole tree (the fields below are
// only the serialized copy); every access through a Transform completes the hierarchy's job
// fence first. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/EngineString.h"

class SceneRecord;

class Transform : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(Transform)
  public:
    // SetParent options.
    enum SetParentOption : uint32_t
    {
        kWorldPositionStays = 1,
        kLocalPositionStays = 2,
    };

    Transform(MemLabelId label, ObjectCreationMode mode);
    ~Transform() override;
    DECLARE_TRANSFER_FIELDS();

    void Reset() override;
    void CheckConsistency() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void CleanupOnMainThread() override;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // Access. Inline: the script API's world reads go through it straight to the hierarchy.
    TransformAccess GetTransformAccess()
    {
        CompleteOwnFence();
        return m_Access;
    }
    TransformAccess GetTransformAccessUnsynced() const { return m_Access; }
    void SetTransformAccessInternal(const TransformAccess& access) { m_Access = access; }
    bool HasHierarchy() const { return m_Access.hierarchy != nullptr; }
    void QueueChanges();

    // Local values.
    Vector3f GetLocalPosition();
    Quaternionf GetLocalRotation();
    Vector3f GetLocalScale();
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetLocalPositionExcluding(const Vector3f& position, uint64_t systemMask);
    void SetLocalPositionWithExtraBits(const Vector3f& position, uint64_t systemMask);
    void SetLocalRotationWithExtraBits(const Quaternionf& rotation, uint64_t systemMask);
    void SetLocalScaleWithExtraBits(const Vector3f& scale, uint64_t systemMask);

    // World values.
    Vector3f GetPosition();
    Quaternionf GetRotation();
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation);
    Vector3f GetWorldScaleLossy();
    Matrix3x3f GetWorldScaleMatrix();
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix();
    Matrix4x4f GetLocalToWorldMatrixNoScale();
    Matrix4x4f GetWorldToLocalMatrixNoScale();
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithoutQueue(const Vector3f& position);
    void SetRotationWithoutQueue(const Quaternionf& rotation);
    Vector3f TransformPoint(const Vector3f& point);
    Vector3f InverseTransformPoint(const Vector3f& point);
    Vector3f TransformDirection(const Vector3f& direction);
    Vector3f InverseTransformDirection(const Vector3f& direction);
    int32_t GetTransformType();
    bool GetHasChanged();
    void SetHasChanged(bool changed);

    // Hierarchy storage.
    void RebuildHierarchy();
    void EnsureHierarchy();
    void DetachHierarchy();
    void EnsureCapacity(uint32_t extra);
    void ResizeHierarchy(uint32_t capacity);
    void PushValuesToHierarchy();
    void PullValuesFromHierarchy();
    // Replacing a game object's transform by one of another class: this one takes the old one's
    // slot, which the old one leaves.
    void TakeOverHierarchySlot(Transform& old);
    // The per-class interest of this slot (change systems and the rect hierarchy system), after
    // the transform's class or its game object's components changed.
    void RefreshClassInterest();
    // Cloning: from `firstSlot` along the chain, each slot's transform takes its access, its
    // parent from parentIndex (none for -1) and, as children, the transforms at the copied slots
    // of its source's children, in the source's order. `sources` is indexed by slot of
    // `hierarchy`, `sourceToCopy` by slot of the sources' hierarchy.
    static void RebuildClonedTransforms(TransformHierarchy& hierarchy, Transform* const* sources,
                                        const int32_t* sourceToCopy, int32_t firstSlot);

    // The tree.
    Transform* GetParent() const { return m_Father; }
    size_t GetChildCount() const { return m_Children.size(); }
    Transform& GetChild(size_t index) const { return *m_Children[index]; }
    Transform* GetRoot();
    bool SetParent(Transform* newParent, uint32_t options = kWorldPositionStays);
    void SetSiblingIndex(int32_t index, bool notify = true);
    int32_t GetSiblingIndex() const;
    void RemoveFromParent();
    bool IsChildOf(const Transform& ancestor) const;
    uint32_t GetDepth() const;
    uint32_t CountTransformsInSubtree() const;
    int32_t GetLastDescendantIndex();
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);
    Transform* Find(const char* path, bool requireActive = false);

    // Scene root list membership.
    SceneRecord* GetScene();
    SceneRecord* GetSceneInternal() const { return m_Scene; }
    void SetSceneInternal(SceneRecord* scene) { m_Scene = scene; }
    bool IsInRootList() const { return m_RootListNode.next != nullptr; }
    struct RootListNode
    {
        RootListNode* next = nullptr;
        RootListNode* previous = nullptr;
        Transform* owner = nullptr;
    };
    RootListNode& GetRootListNode() { return m_RootListNode; }

    // The serialized copy, authoritative only while there is no hierarchy.
    const Vector3f& GetSerializedLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetSerializedLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetSerializedLocalScale() const { return m_LocalScale; }
    void SetSerializedValues(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
    {
        m_LocalPosition = position;
        m_LocalRotation = rotation;
        m_LocalScale = scale;
    }

    // Raw link edits for game-object repairs and loading; no notifications.
    dynamic_array<Transform*>& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* parent) { m_Father = parent; }
    bool RemoveChildEntry(Transform* child);

    // Runs after this transform replaced the game object's previous one.
    virtual void OnReplacedTransform() {}

  protected:
    // Keep-world reparenting of rect transforms also keeps their rectangle.
    virtual void CaptureLayoutBeforeReparent() {}
    virtual void RestoreLayoutAfterReparent() {}

  private:
    TransformTRS& TRS() { return m_Access.hierarchy->trs[m_Access.index]; }
    // Most accesses find storage and no pending work: one test, no call.
    void CompleteOwnFence()
    {
        if (m_Access.hierarchy == nullptr || !m_Access.hierarchy->fence.IsEmpty())
            CompleteOwnFenceSlow();
    }
    void CompleteOwnFenceSlow();
    // Stores and marks; false when nothing changed.
    bool WriteLocalPosition(const Vector3f& position, uint64_t selfMask, uint64_t descendantsMask);
    bool WriteLocalRotation(const Quaternionf& rotation, uint64_t selfMask, uint64_t descendantsMask);
    bool WriteLocalScale(const Vector3f& scale, uint64_t selfMask, uint64_t descendantsMask);
    void FillRebuiltHierarchy(TransformHierarchy& hierarchy, uint32_t& counter, int32_t parentSlot);
    // The four storage cases of a reparent; returns the hierarchy-change kind.
    int32_t MoveStorage(Transform* oldParent, Transform* newParent);
    void DetachChildrenForDestruction();
    void UpdateRootListAfterReparent(Transform* oldParent);

    TransformAccess m_Access;
    Quaternionf m_LocalRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f m_LocalPosition{0.0f, 0.0f, 0.0f};
    Vector3f m_LocalScale{1.0f, 1.0f, 1.0f};
    dynamic_array<Transform*> m_Children;
    Transform* m_Father = nullptr;
    RootListNode m_RootListNode;
    SceneRecord* m_Scene = nullptr;
};

// Lookup from the active game objects; "/A" only matches roots.
Transform* FindGameObjectByPath(const char* path);
// Names from just below `root` down to `transform`, joined by "/".
EngineString CalculateTransformPath(const Transform& transform, const Transform* root);
