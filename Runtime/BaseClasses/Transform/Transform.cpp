/*
 * Gives transforms their values, world-space conversions and place in a TransformHierarchy, the
 * slot storage shared by a tree. While m_Access names a slot, position, rotation and scale are
 * read and written there; the m_Local fields feed the storage when a slot is first filled or the
 * object loads, and take the values back when the hierarchy is detached. Accessors complete the
 * hierarchy's fence before touching a slot; writes then set change bits per slot, and QueueChanges
 * hands the hierarchy to the change dispatch. Rebuilding and resizing make new storage, repoint
 * the transforms to it and then destroy the old.
 */
#include "Runtime/BaseClasses/Transform/Transform.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformLayout.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

IMPLEMENT_OBJECT_CLASS_FULL(Transform, Vorun::Component, "Transform", "", "Core", 4, kClassFlagsNone,
                            (TypeCallbacks{&Transform::InitializeClass, nullptr, &Transform::CleanupClass}))
IMPLEMENT_TRANSFER_FIELDS(Transform, Vorun::Component, TransferTransformLayout)

namespace
{
int32_t g_HasChangedSystem = -1;

// An added component can only add interest, so its bits are ORed into the slot and the
// hierarchy-wide mask. Without storage there is nothing to update: the slot's interest is worked
// out when FillRebuiltHierarchy creates it.
void OnDidAddComponent(Object* receiver, int32_t, MessageData& data)
{
    Transform& transform = *static_cast<Transform*>(receiver);
    Object* added = data.GetData<Object*>();
    if (added == nullptr || !transform.HasHierarchy())
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    const uint64_t interest = dispatch.GetTypeInterest(added->GetRuntimeTypeIndex());
    if (interest == 0)
        return;
    const TransformAccess access = transform.GetTransformAccess();
    access.hierarchy->interestMask[access.index] |= interest;
    access.hierarchy->combinedInterestMask |= interest;
}

// The bits can't simply be cleared, since another component on the object may want the same ones;
// the slot's interest is recomputed instead.
void OnDidRemoveComponent(Object* receiver, int32_t, MessageData& data)
{
    Transform& transform = *static_cast<Transform*>(receiver);
    Object* removed = data.GetData<Object*>();
    if (removed == nullptr || !transform.HasHierarchy())
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    if (dispatch.GetTypeInterest(removed->GetRuntimeTypeIndex()) == 0)
        return;
    const TransformAccess access = transform.GetTransformAccess();
    dispatch.RecomputeInterest(*access.hierarchy, access.index);
}
} // namespace

void Transform::InitializeClass()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    g_HasChangedSystem =
        dispatch.RegisterSystemForType(GetClassType(), kChangeWorldPosition | kChangeWorldRotation | kChangeWorldScale);
    // The system index becomes a single bit: system 5 gives mask 0x20. The sign test keeps a
    // negative index out of the shift, which would be undefined.
    dispatch.SetHasChangedMask(g_HasChangedSystem >= 0 ? uint64_t(1) << g_HasChangedSystem : 0);
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(GetClassType(), kOnDidAddComponent, &OnDidAddComponent,
                               Vorun::Component::GetClassType());
    handler.SetMessageCallback(GetClassType(), kOnDidRemoveComponent, &OnDidRemoveComponent,
                               Vorun::Component::GetClassType());
}

void Transform::CleanupClass()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
    {
        dispatch->UnregisterSystem(g_HasChangedSystem);
        dispatch->SetHasChangedMask(0);
    }
}

Transform::Transform(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode), m_Children(label)
{
    m_RootListNode.owner = this;
}

Transform::~Transform()
{
    // Destruction without the main-thread cleanup still leaves no dangling link.
    if (m_Access.hierarchy != nullptr || m_Father != nullptr || !m_Children.empty() || IsInRootList())
        CleanupOnMainThread();
}

// Sets the m_Local fields only. An existing slot keeps its values until PushValuesToHierarchy
// copies these over, as OnCreatedOrLoaded does in its default mode.
void Transform::Reset()
{
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
}

// Creates the storage on demand, then waits for jobs still using it. Accessors rely on both: they
// dereference m_Access.hierarchy unchecked after completing the fence.
void Transform::CompleteOwnFenceSlow()
{
    if (m_Access.hierarchy == nullptr)
        EnsureHierarchy();
    CompleteFence(m_Access.hierarchy->fence);
}

void Transform::QueueChanges()
{
    if (m_Access.hierarchy != nullptr)
        GetTransformChangeDispatch().QueueHierarchyChanges(*m_Access.hierarchy);
}

// Values.

Vector3f Transform::GetLocalPosition()
{
    CompleteOwnFence();
    return TRS().localPosition;
}

Quaternionf Transform::GetLocalRotation()
{
    CompleteOwnFence();
    return TRS().localRotation;
}

Vector3f Transform::GetLocalScale()
{
    CompleteOwnFence();
    return TRS().localScale;
}

bool Transform::WriteLocalPosition(const Vector3f& position, uint64_t selfMask, uint64_t descendantsMask)
{
    return m_Access.hierarchy->WriteLocalPosition(int32_t(m_Access.index), position, selfMask, descendantsMask);
}

bool Transform::WriteLocalRotation(const Quaternionf& rotation, uint64_t selfMask, uint64_t descendantsMask)
{
    return m_Access.hierarchy->WriteLocalRotation(int32_t(m_Access.index), NormalizeRotationSafe(rotation), selfMask,
                                                  descendantsMask);
}

bool Transform::WriteLocalScale(const Vector3f& scale, uint64_t selfMask, uint64_t descendantsMask)
{
    return m_Access.hierarchy->WriteLocalScale(int32_t(m_Access.index), scale, selfMask, descendantsMask);
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    CompleteOwnFence();
    const TransformHierarchy& h = *m_Access.hierarchy;
    // Moving a transform changes its own local value and world position; descendants keep their
    // local values and change only in world position.
    if (WriteLocalPosition(position, h.kindMaskLocal | h.kindMaskPosition, h.kindMaskPosition))
        QueueChanges();
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    CompleteOwnFence();
    const TransformHierarchy& h = *m_Access.hierarchy;
    // Turning a parent swings its descendants around it, so they get the position bits as well as
    // the rotation bits; the transform itself stays in place.
    if (WriteLocalRotation(rotation, h.kindMaskLocal | h.kindMaskRotation, h.kindMaskPosition | h.kindMaskRotation))
        QueueChanges();
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    CompleteOwnFence();
    const TransformHierarchy& h = *m_Access.hierarchy;
    // Descendants are marked for position too, since their offsets from this transform are scaled:
    // a child at local x 2 goes from offset 2 to 6 when the scale goes from 1 to 3.
    if (WriteLocalScale(scale, h.kindMaskLocal | h.kindMaskScale,
                        h.kindMaskPosition | h.kindMaskRotation | h.kindMaskScale))
        QueueChanges();
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    CompleteOwnFence();
    const TransformHierarchy& h = *m_Access.hierarchy;
    // The results are gathered with |= so that each write runs; a short-circuiting || would skip
    // those after the first change. One queue call then serves all three.
    bool changed = WriteLocalPosition(position, h.kindMaskLocal | h.kindMaskPosition, h.kindMaskPosition);
    changed |=
        WriteLocalRotation(rotation, h.kindMaskLocal | h.kindMaskRotation, h.kindMaskPosition | h.kindMaskRotation);
    changed |= WriteLocalScale(scale, h.kindMaskLocal | h.kindMaskScale,
                               h.kindMaskPosition | h.kindMaskRotation | h.kindMaskScale);
    if (changed)
        QueueChanges();
}

void Transform::SetLocalPositionExcluding(const Vector3f& position, uint64_t systemMask)
{
    CompleteOwnFence();
    const TransformHierarchy& h = *m_Access.hierarchy;
    // Systems in systemMask are not told of this move: with own bits 0110 and systemMask 0010,
    // just 0100 is marked. Nothing is queued here.
    WriteLocalPosition(position, (h.kindMaskLocal | h.kindMaskPosition) & ~systemMask,
                       h.kindMaskPosition & ~systemMask);
}

void Transform::SetLocalPositionWithExtraBits(const Vector3f& position, uint64_t systemMask)
{
    CompleteOwnFence();
    const TransformHierarchy& h = *m_Access.hierarchy;
    // Marks the given systems besides the usual ones, on the transform and its descendants, and
    // leaves queueing to the caller.
    WriteLocalPosition(position, h.kindMaskLocal | h.kindMaskPosition | systemMask, h.kindMaskPosition | systemMask);
}

void Transform::SetLocalRotationWithExtraBits(const Quaternionf& rotation, uint64_t systemMask)
{
    CompleteOwnFence();
    const TransformHierarchy& h = *m_Access.hierarchy;
    WriteLocalRotation(rotation, h.kindMaskLocal | h.kindMaskRotation | systemMask,
                       h.kindMaskPosition | h.kindMaskRotation | systemMask);
}

void Transform::SetLocalScaleWithExtraBits(const Vector3f& scale, uint64_t systemMask)
{
    CompleteOwnFence();
    const TransformHierarchy& h = *m_Access.hierarchy;
    WriteLocalScale(scale, h.kindMaskLocal | h.kindMaskScale | systemMask,
                    h.kindMaskPosition | h.kindMaskRotation | h.kindMaskScale | systemMask);
}

Vector3f Transform::GetPosition()
{
    CompleteOwnFence();
    return CalculateGlobalPosition(*m_Access.hierarchy, int32_t(m_Access.index));
}

Quaternionf Transform::GetRotation()
{
    CompleteOwnFence();
    return CalculateGlobalRotation(*m_Access.hierarchy, int32_t(m_Access.index));
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    CompleteOwnFence();
    CalculateGlobalPositionAndRotation(*m_Access.hierarchy, int32_t(m_Access.index), position, rotation);
}

Matrix3x3f Transform::GetWorldScaleMatrix()
{
    CompleteOwnFence();
    return CalculateGlobalScaleMatrix(*m_Access.hierarchy, int32_t(m_Access.index));
}

Vector3f Transform::GetWorldScaleLossy()
{
    const Matrix3x3f m = GetWorldScaleMatrix();
    // Only the diagonal is kept. For a rotated child of a non-uniformly scaled parent the matrix
    // also has off-diagonal skew terms, which a vector can't hold.
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    CompleteOwnFence();
    return CalculateLocalToWorldMatrix(*m_Access.hierarchy, int32_t(m_Access.index));
}

Matrix4x4f Transform::GetWorldToLocalMatrix()
{
    CompleteOwnFence();
    return CalculateWorldToLocalMatrix(*m_Access.hierarchy, int32_t(m_Access.index));
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale()
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale()
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

void Transform::SetPositionWithoutQueue(const Vector3f& position)
{
    CompleteOwnFence();
    const TransformHierarchy& h = *m_Access.hierarchy;
    const int32_t parent = h.parentIndex[m_Access.index];
    // A parent index of -1 marks a root, whose world and local position are the same. Otherwise
    // the point is taken into the parent's space: with an unrotated, unscaled parent at (10, 0,
    // 0), world (12, 0, 0) becomes local (2, 0, 0).
    const Vector3f local = parent == -1 ? position : InverseTransformPointThrough(h, parent, position);
    WriteLocalPosition(local, h.kindMaskLocal | h.kindMaskPosition, h.kindMaskPosition);
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutQueue(position);
    QueueChanges();
}

void Transform::SetRotationWithoutQueue(const Quaternionf& rotation)
{
    CompleteOwnFence();
    const TransformHierarchy& h = *m_Access.hierarchy;
    const Quaternionf local = WorldToLocalRotation(h, h.parentIndex[m_Access.index], rotation);
    WriteLocalRotation(local, h.kindMaskLocal | h.kindMaskRotation, h.kindMaskPosition | h.kindMaskRotation);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationWithoutQueue(rotation);
    QueueChanges();
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    CompleteOwnFence();
    TransformHierarchy& h = *m_Access.hierarchy;
    const int32_t slot = int32_t(m_Access.index);
    const int32_t parent = h.parentIndex[slot];
    const Vector3f localPosition = parent == -1 ? position : InverseTransformPointThrough(h, parent, position);
    const Quaternionf localRotation = NormalizeRotationSafe(WorldToLocalRotation(h, parent, rotation));
    TransformTRS& trs = h.trs[slot];
    const bool positionChanged = !(trs.localPosition == localPosition);
    const bool rotationChanged = !(trs.localRotation == localRotation);
    if (!positionChanged && !rotationChanged)
        return;
    trs.localPosition = localPosition;
    trs.localRotation = localRotation;
    const uint64_t changed = (positionChanged ? h.kindMaskPosition : 0) | (rotationChanged ? h.kindMaskRotation : 0);
    // One mark covers both values. With just the rotation changed, the transform gets local and
    // rotation bits and its descendants rotation and position; with just the position changed, it
    // gets local and position bits and they get position alone.
    h.MarkChanged(slot, h.kindMaskLocal | changed, changed | (rotationChanged ? h.kindMaskPosition : 0));
    QueueChanges();
}

Vector3f Transform::TransformPoint(const Vector3f& point)
{
    CompleteOwnFence();
    return TransformPointThrough(*m_Access.hierarchy, int32_t(m_Access.index), point);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point)
{
    CompleteOwnFence();
    return InverseTransformPointThrough(*m_Access.hierarchy, int32_t(m_Access.index), point);
}

Vector3f Transform::TransformDirection(const Vector3f& direction)
{
    CompleteOwnFence();
    return TransformDirectionThrough(*m_Access.hierarchy, int32_t(m_Access.index), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction)
{
    CompleteOwnFence();
    return InverseTransformDirectionThrough(*m_Access.hierarchy, int32_t(m_Access.index), direction);
}

int32_t Transform::GetTransformType()
{
    CompleteOwnFence();
    return m_Access.hierarchy->GetWorldTransformType(int32_t(m_Access.index));
}

bool Transform::GetHasChanged()
{
    CompleteOwnFence();
    return (m_Access.hierarchy->changeMask[m_Access.index] & GetTransformChangeDispatch().GetHasChangedMask()) != 0;
}

void Transform::SetHasChanged(bool changed)
{
    CompleteOwnFence();
    const uint64_t bit = GetTransformChangeDispatch().GetHasChangedMask();
    TransformHierarchy& h = *m_Access.hierarchy;
    if (changed)
    {
        h.changeMask[m_Access.index] |= bit;
        h.combinedChangeMask |= bit;
    }
    else
    {
        // The combined mask keeps the bit, because other slots may still have it set.
        h.changeMask[m_Access.index] &= ~bit;
    }
}

// Hierarchy storage.

void Transform::PushValuesToHierarchy()
{
    TransformTRS& trs = TRS();
    trs.localPosition = m_LocalPosition;
    trs.localRotation = m_LocalRotation;
    trs.localScale = m_LocalScale;
    // The values went in directly, past the Write methods, so the type kept beside them has to be
    // refreshed here.
    m_Access.hierarchy->UpdateTransformType(int32_t(m_Access.index));
}

void Transform::PullValuesFromHierarchy()
{
    const TransformTRS& trs = TRS();
    m_LocalPosition = trs.localPosition;
    m_LocalRotation = trs.localRotation;
    m_LocalScale = trs.localScale;
}

namespace
{
// Old hierarchies whose root was refilled into a new one; destroyed once the copy is done.
struct ReplacedHierarchies
{
    dynamic_array<TransformHierarchy*> list{MemLabelId(kMemTempAlloc)};
};
} // namespace

// Fills one slot and recurses, handing out slots depth first. A root with children A and B, where
// A has child C, gets root 0, A 1, C 2, B 3, with subtree sizes 4, 2, 1, 1.
void Transform::FillRebuiltHierarchy(TransformHierarchy& h, uint32_t& counter, int32_t parentSlot)
{
    const int32_t n = int32_t(counter);
    // The old access is saved before m_Access is switched, because values are copied from the old
    // slot while PushValuesToHierarchy and RefreshClassInterest work through the new one.
    const TransformAccess old = m_Access;
    m_Access = TransformAccess{&h, uint32_t(n)};
    h.parentIndex[n] = parentSlot;
    h.transforms[n] = this;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    if (old.hierarchy != nullptr)
    {
        const TransformHierarchy& from = *old.hierarchy;
        h.trs[n] = from.trs[old.index];
        h.typeFlags[n] = from.typeFlags[old.index];
        h.changeMask[n] = from.changeMask[old.index];
        h.interestMask[n] = from.interestMask[old.index];
        h.hierarchyInterestMask[n] = from.hierarchyInterestMask[old.index];
        h.rendererEntry[n] = from.rendererEntry[old.index];
    }
    else
    {
        PushValuesToHierarchy();
        // A transform without earlier storage starts with its has-changed flag set. The interest
        // given here is a starting value, which RefreshClassInterest recomputes.
        h.changeMask[n] = h.interestMask[n] = dispatch.GetHasChangedMask();
        h.hierarchyInterestMask[n] = 0;
        h.rendererEntry[n] = 0;
        RefreshClassInterest();
    }
    h.combinedChangeMask |= h.changeMask[n];
    h.combinedInterestMask |= h.interestMask[n];
    ++counter;
    for (Transform* child : m_Children)
        child->FillRebuiltHierarchy(h, counter, n);
    // The counter has by now passed the whole subtree, so the difference counts this transform and
    // its descendants: for A above, 3 - 1 = 2.
    h.subtreeSize[n] = counter - uint32_t(n);
}

void Transform::RebuildHierarchy()
{
    Transform* root = GetRoot();
    const uint32_t count = root->CountTransformsInSubtree();
    // Every old hierarchy rooted inside this tree is replaced by the new one.
    ReplacedHierarchies replaced;
    dynamic_array<Transform*> pending(kMemTempAlloc);
    pending.push_back(root);
    while (!pending.empty())
    {
        Transform* each = pending.back();
        pending.pop_back();
        if (TransformHierarchy* old = each->m_Access.hierarchy)
        {
            CompleteFence(old->fence);
            // Just the transform in slot 0 lists its hierarchy, so storage shared by several
            // transforms is listed once and destroyed once.
            if (old->transforms[each->m_Access.index] == each && each->m_Access.index == 0)
                replaced.list.push_back(old);
        }
        for (Transform* child : each->m_Children)
            pending.push_back(child);
    }

    TransformHierarchy* h = TransformHierarchy::Create(count, root->GetMemoryLabel());
    h->SplitFreeAfter(int32_t(count) - 1);
    uint32_t counter = 0;
    root->FillRebuiltHierarchy(*h, counter, -1);
    GetTransformChangeDispatch().QueueHierarchyChanges(*h);
    // Destruction waits until the slots have been copied and the tree's transforms point to the
    // new storage; the rebuilt notice goes out afterwards, with slot numbers of the new hierarchy.
    for (TransformHierarchy* old : replaced.list)
        TransformHierarchy::Destroy(old);
    GetTransformHierarchyChangeDispatch().DispatchSelfAndAllChildren(*h, 0, kHierarchyChangeRebuilt);
}

// Puts this transform in the slot of another, keeping the values, masks and tree position stored
// there. It must not hold storage of its own, as m_Access is overwritten.
void Transform::TakeOverHierarchySlot(Transform& old)
{
    TransformHierarchy* h = old.m_Access.hierarchy;
    if (h == nullptr)
        return;
    CompleteFence(h->fence);
    m_Access = old.m_Access;
    h->transforms[m_Access.index] = this;
    h->rendererEntry[m_Access.index] = 0;
    // Without access, the old transform's cleanup leaves the hierarchy alone, which now serves
    // this one.
    old.m_Access = TransformAccess();
}

void Transform::RefreshClassInterest()
{
    if (m_Access.hierarchy == nullptr)
        return;
    CompleteFence(m_Access.hierarchy->fence);
    TransformHierarchy& h = *m_Access.hierarchy;
    GetTransformChangeDispatch().RecomputeInterest(h, m_Access.index);
    TransformHierarchyChangeDispatch::SetSystemInterested(h, m_Access.index, RectTransform::GetHierarchySystem(),
                                                          Is(RectTransform::GetClassType()));
}

void Transform::EnsureHierarchy()
{
    if (m_Access.hierarchy == nullptr)
        RebuildHierarchy();
}

// Dissolves the whole hierarchy, whichever of its transforms is asked. The walk follows nextIndex
// rather than counting slots up, and subtreeSize[0] gives the number of steps. Values are pulled
// before the access is cleared, since they are read through it.
void Transform::DetachHierarchy()
{
    TransformHierarchy* h = m_Access.hierarchy;
    if (h == nullptr)
        return;
    CompleteFence(h->fence);
    int32_t slot = 0;
    for (uint32_t i = 0; i < h->subtreeSize[0]; ++i, slot = h->nextIndex[slot])
    {
        Transform* each = h->transforms[slot];
        each->PullValuesFromHierarchy();
        each->m_Access = TransformAccess();
    }
    TransformHierarchy::Destroy(h);
}

void Transform::EnsureCapacity(uint32_t extra)
{
    CompleteOwnFence();
    // Growing to twice the need leaves room for later additions: 6 used and 3 extra need 9, so a
    // capacity of 8 becomes 18.
    const uint32_t needed = extra + m_Access.hierarchy->subtreeSize[0];
    if (m_Access.hierarchy->capacity < needed)
        ResizeHierarchy(needed * 2);
}

void Transform::ResizeHierarchy(uint32_t capacity)
{
    CompleteOwnFence();
    TransformHierarchy* old = m_Access.hierarchy;
    // A capacity below the number of transforms in use can't hold them, so such a request is
    // ignored, as is one for the present size.
    if (capacity == old->capacity || capacity < old->subtreeSize[0])
        return;
    TransformHierarchy* h = TransformHierarchy::Create(capacity, old->transforms[0]->GetMemoryLabel());
    TransformHierarchy::CopySubtree(*old, 0, *h);
    // The copied transforms still refer to the old slots until their access is fixed up, so this
    // must come before the old storage is destroyed.
    h->FixupAccess(0);
    TransformHierarchy::Destroy(old);
    GetTransformChangeDispatch().QueueHierarchyChanges(*h);
    GetTransformHierarchyChangeDispatch().DispatchSelfAndAllChildren(*h, 0, kHierarchyChangeRebuilt);
}

// Life cycle.

void Transform::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    EnsureHierarchy();
    CompleteFence(m_Access.hierarchy->fence);
    if (mode == kCreatedOrLoadedDefault)
    {
        // The storage may have been built before the fields got their loaded values, so they are
        // copied in again and position, rotation and scale are marked as changed for the subtree.
        // In other modes the slot's values stand.
        PushValuesToHierarchy();
        TransformHierarchy& h = *m_Access.hierarchy;
        const uint64_t moved = h.kindMaskPosition | h.kindMaskRotation | h.kindMaskScale;
        h.MarkChanged(int32_t(m_Access.index), h.kindMaskLocal | moved, moved);
        QueueChanges();
    }
    // Parentless, non-persistent transforms join a scene here. With no query installed, or no
    // scene answered, the transform stays unlisted.
    if (!IsInRootList() && m_Father == nullptr && !IsPersistent())
    {
        SceneRootTargets& targets = GetSceneRootTargets();
        if (SceneRecord* scene = targets.sceneForLoadedRoots != nullptr ? targets.sceneForLoadedRoots() : nullptr)
            SceneRecord::AddRootTransform(*scene, *this);
    }
}

void Transform::CleanupOnMainThread()
{
    SceneRecord::RemoveRootTransform(*this);
    if (m_Father != nullptr)
        RemoveFromParent();
    DetachChildrenForDestruction();
    if (TransformHierarchy* h = m_Access.hierarchy)
    {
        // Storage is freed by the transform in its root slot; one in any other slot just drops its
        // access, since the hierarchy serves others too.
        if (m_Access.index == 0 && h->transforms[0] == this)
            TransformHierarchy::Destroy(h);
        m_Access = TransformAccess();
    }
    Vorun::Component::CleanupOnMainThread();
}
