// The transform as a tree node: reparenting with its storage moves and messages, sibling order,
// removal, and the tree queries.
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// SetParent refuses to run while one of these bits is set on the old or the new parent.
constexpr uint32_t kActivationInProgress = kGameObjectActivatingChildren | kGameObjectActivatingComponents |
                                           kGameObjectDeactivatingChildren | kGameObjectDeactivatingComponents;

// A null transform, or one without a GameObject, counts as state 0, so two results can be combined
// without checking either.
uint32_t ActivationStateOf(const Transform* transform)
{
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetActivationState() : 0;
}

void SendToGameObject(Transform* transform, const MessageIdentifier& message)
{
    if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
        return;
    MessageData data;
    GameObject::SendMessageAny(transform->GetGameObject(), message, data);
}

// A slot index has meaning only together with the current hierarchy. MoveStorage can change both,
// so callers ask again after a move.
int32_t SlotOf(const Transform& transform) { return int32_t(transform.GetTransformAccessUnsynced().index); }
} // namespace

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root;
}

// Changes the child list only; m_Father and the slots are left for the caller to bring in line.
bool Transform::RemoveChildEntry(Transform* child)
{
    Transform** found = std::find(m_Children.begin(), m_Children.end(), child);
    if (found == m_Children.end())
        return false;
    m_Children.erase(found);
    return true;
}

// The walk begins at this transform, so a transform counts as its own child. SetParent uses that
// to refuse itself as well as its descendants.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* each = this; each != nullptr; each = each->m_Father)
    {
        if (each == &ancestor)
            return true;
    }
    return false;
}

uint32_t Transform::GetDepth() const
{
    uint32_t depth = 0;
    for (const Transform* each = m_Father; each != nullptr; each = each->m_Father)
        ++depth;
    return depth;
}

// Counts the transform itself, so a leaf gives 1. It goes by the child lists and does not read
// subtreeSize.
uint32_t Transform::CountTransformsInSubtree() const
{
    uint32_t count = 1;
    for (const Transform* child : m_Children)
        count += child->CountTransformsInSubtree();
    return count;
}

// Follows m_Children, not the slot links, so it can be used when the child lists are already
// changed and the slots are not. MoveStorage and SetSiblingIndex call it in that state. A leaf
// gives its own slot.
int32_t Transform::GetLastDescendantIndex()
{
    Transform* last = this;
    while (!last->m_Children.empty())
        last = last->m_Children.back();
    return SlotOf(*last);
}

int32_t Transform::GetSiblingIndex() const
{
    if (m_Father == nullptr)
        return 0;
    const dynamic_array<Transform*>& siblings = m_Father->m_Children;
    return int32_t(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Reaches the transform's own object first, then each child's subtree in list order, all with the
// same MessageData.
void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        GameObject::SendMessageAny(*gameObject, message, data);
    // Receivers may reparent; the count is read at every step.
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->BroadcastMessageAny(message, data);
}

// The scene is kept at the top of a tree: a child asks its root and does not consult its own
// m_Scene.
SceneRecord* Transform::GetScene()
{
    if (IsInRootList())
        return m_Scene;
    return GetRoot()->m_Scene;
}

// Brings the slots in line with a parent change already made in m_Father and m_Children. Slots are
// linked in depth-first order, so a subtree is one run from slot to lastOld that moves as a whole.
// It gets a hierarchy of its own, is relinked in place, or goes into the new parent's hierarchy.
// When newParent is given, this transform must already be the last entry in its child list.
int32_t Transform::MoveStorage(Transform* oldParent, Transform* newParent)
{
    TransformHierarchy* source = m_Access.hierarchy;
    const int32_t slot = int32_t(m_Access.index);
    const int32_t size = int32_t(source->subtreeSize[slot]);
    const int32_t lastOld = source->GetLastInSubtree(slot);

    if (newParent == nullptr)
    {
        // A child becomes a root.
        TransformHierarchy* created = TransformHierarchy::Create(uint32_t(size), GetMemoryLabel());
        TransformHierarchy::CopySubtree(*source, slot, *created);
        // Read before the slots are unlinked and freed, as the sizes above the old parent still
        // have to shrink by the moved count.
        const int32_t oldParentSlot = source->parentIndex[slot];
        source->Unlink(slot, lastOld);
        source->PushFree(slot, lastOld);
        source->AddSubtreeSize(oldParentSlot, -size);
        // The copy starts at slot 0. SetParent goes on working through m_Access, so it has to name
        // the new storage by then.
        created->FixupAccess(0);
        GetTransformChangeDispatch().QueueHierarchyChanges(*source);
        return kHierarchyChangeMovedStorage;
    }

    TransformHierarchy* destination = newParent->m_Access.hierarchy;
    const int32_t newParentSlot = SlotOf(*newParent);
    // The moved subtree follows the new parent's previous last descendant.
    Transform* lastSibling =
        newParent->m_Children.size() >= 2 ? newParent->m_Children[newParent->m_Children.size() - 2] : nullptr;
    // The child list already ends with this transform, so the sibling before it sits at size - 2.
    // Without one, the run goes right behind the new parent's own slot.
    const int32_t insertAfter = lastSibling != nullptr ? lastSibling->GetLastDescendantIndex() : newParentSlot;

    // Within one hierarchy the slots keep their indices, and just links and sizes change. The run
    // must be unlinked before it is inserted again, or it would be linked in two places.
    if (destination == source)
    {
        const int32_t oldParentSlot = source->parentIndex[slot];
        source->Unlink(slot, lastOld);
        source->AddSubtreeSize(oldParentSlot, -size);
        source->InsertAfter(insertAfter, slot, lastOld);
        source->AddSubtreeSize(newParentSlot, size);
        source->FixupAccess(slot);
        return kHierarchyChangeReparented;
    }

    // Has to come before the old run is freed or its hierarchy destroyed, because source still
    // supplies the values.
    const TransformHierarchy::Run run = TransformHierarchy::MoveSubtree(*source, slot, *destination);
    if (oldParent == nullptr)
    {
        // A root's subtree is its entire hierarchy, so nothing else is left in it.
        TransformHierarchy::Destroy(source);
    }
    else
    {
        const int32_t oldParentSlot = source->parentIndex[slot];
        source->Unlink(slot, lastOld);
        source->AddSubtreeSize(oldParentSlot, -size);
        source->PushFree(slot, lastOld);
        GetTransformChangeDispatch().QueueHierarchyChanges(*source);
    }
    destination->InsertAfter(insertAfter, run.first, run.last);
    destination->AddSubtreeSize(newParentSlot, size);
    destination->FixupAccess(run.first);
    return kHierarchyChangeMovedStorage;
}

// Checks come first, then the before message, the capture of the world pose, the link change, the
// storage move, the restored pose, the change dispatch, the active state, the after messages and
// last the root list. An unchanged parent returns true without messages; a refusal returns false
// and leaves the tree as it was.
bool Transform::SetParent(Transform* newParent, uint32_t options)
{
    if (m_Access.hierarchy != nullptr)
    {
        CompleteFence(m_Access.hierarchy->fence);
        if (newParent != nullptr && newParent->m_Access.hierarchy != nullptr)
            CompleteFence(newParent->m_Access.hierarchy->fence);
    }
    if (newParent == m_Father)
        return true;
    if (((ActivationStateOf(this) | ActivationStateOf(newParent)) & kGameObjectBeingDestroyed) != 0)
        return false;
    if (((ActivationStateOf(m_Father) | ActivationStateOf(newParent)) & kActivationInProgress) != 0)
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                          GetInstanceID());
        return false;
    }
    if (newParent != nullptr && newParent->IsChildOf(*this))
        return false;

    // Both sides need slots from here on, because the code below dereferences m_Access.hierarchy.
    // Loose transforms get theirs now.
    EnsureHierarchy();
    if (newParent != nullptr)
        newParent->EnsureHierarchy();

    MessageData noData;
    BroadcastMessageAny(kOnBeforeTransformParentChanged, noData);

    const bool keepWorld = (options & kWorldPositionStays) != 0;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldScale;
    if (keepWorld)
    {
        // Must be read while the old parent chain is in place; after the move the same calls would
        // give the pose under the new parent.
        GetPositionAndRotation(worldPosition, worldRotation);
        worldScale = GetWorldScaleMatrix();
        CaptureLayoutBeforeReparent();
    }

    Transform* oldParent = m_Father;
    if (oldParent != nullptr)
        oldParent->RemoveChildEntry(this);
    if (newParent != nullptr)
    {
        // Room is needed only when the subtree comes from another hierarchy; otherwise its slots
        // are reused. MoveStorage reads the destination pointer after this call.
        if (oldParent == nullptr || oldParent->m_Access.hierarchy != newParent->m_Access.hierarchy)
            newParent->EnsureCapacity(m_Access.hierarchy->subtreeSize[m_Access.index]);
        newParent->m_Children.push_back(this);
    }
    m_Father = newParent;

    const int32_t kind = MoveStorage(oldParent, newParent);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Fetched after MoveStorage, which may have put this transform into another hierarchy.
    TransformHierarchy& h = *m_Access.hierarchy;
    const uint64_t moved = dispatch.GetSystemsInterestedIn(kChangeWorldPosition | kChangeWorldRotation |
                                                           kChangeWorldScale | kChangeParent);
    h.MarkChanged(SlotOf(*this), moved, moved);
    dispatch.QueueHierarchyChanges(h);

    if (keepWorld)
    {
        // Finds the local values that give the captured pose under the new parent. With a parent
        // at (10, 0, 0) and scale 2, world (4, 6, -8) becomes local (-3, 3, -4).
        TransformHierarchy::SetWorldPose(h, SlotOf(*this), worldPosition, worldRotation, worldScale);
        RestoreLayoutAfterReparent();
    }

    dispatch.QueueHierarchyChanges(*m_Access.hierarchy);
    TransformHierarchyChangeDispatch& hierarchyDispatch = GetTransformHierarchyChangeDispatch();
    hierarchyDispatch.DispatchSelfAndAllChildren(*m_Access.hierarchy, SlotOf(*this), kind);
    if (oldParent != nullptr)
        hierarchyDispatch.DispatchSelfAndParents(*oldParent->m_Access.hierarchy, SlotOf(*oldParent),
                                                 kHierarchyChangeChildren);
    if (newParent != nullptr)
        hierarchyDispatch.DispatchSelfAndParents(*newParent->m_Access.hierarchy, SlotOf(*newParent),
                                                 kHierarchyChangeChildren);

    // Runs before the after messages, so their receivers see the active state that follows from
    // the new parent.
    if (GameObject* gameObject = GetGameObjectPtr())
        GameObject::UpdateActiveStateAfterParentChange(*gameObject);

    BroadcastMessageAny(kOnTransformParentChanged, noData);
    SendToGameObject(oldParent, kOnTransformChildrenChanged);
    SendToGameObject(newParent, kOnTransformChildrenChanged);

    UpdateRootListAfterReparent(oldParent);
    return true;
}

// A former root leaves its scene's list. A new root joins the scene of the tree it came from, or
// the active scene if that tree had none; a persistent one is not added.
void Transform::UpdateRootListAfterReparent(Transform* oldParent)
{
    if (oldParent == nullptr)
        SceneRecord::RemoveRootTransform(*this);
    if (m_Father != nullptr)
        return;
    SceneRecord* scene = nullptr;
    if (oldParent != nullptr)
    {
        Transform* source = oldParent->IsInRootList() ? oldParent : oldParent->GetRoot();
        scene = source->m_Scene;
    }
    if (scene == nullptr && GetSceneRootTargets().activeScene != nullptr)
        scene = GetSceneRootTargets().activeScene();
    if (scene != nullptr && !IsPersistent())
        SceneRecord::AddRootTransform(*scene, *this);
}

// Moves the transform in its father's list and moves its slots to match. The index is clamped, so
// with three children 5 becomes 2. Roots and unchanged positions return early, before any
// notification.
void Transform::SetSiblingIndex(int32_t index, bool notify)
{
    if (m_Access.hierarchy != nullptr)
        CompleteFence(m_Access.hierarchy->fence);
    if (m_Father == nullptr)
        return;
    dynamic_array<Transform*>& siblings = m_Father->m_Children;
    const int32_t count = int32_t(siblings.size());
    const int32_t current = GetSiblingIndex();
    const int32_t target = std::clamp(index, 0, count - 1);
    if (current == target)
        return;
    // After the erase, target is a place in the shortened list and also the final index: moving a
    // in (a, b, c) to 2 inserts it into (b, c) at 2 and gives (b, c, a).
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, this);

    if (TransformHierarchy* h = m_Access.hierarchy)
    {
        const int32_t slot = SlotOf(*this);
        const int32_t last = h->GetLastInSubtree(slot);
        h->Unlink(slot, last);
        // Works on the updated list: the run goes behind the entire subtree of the sibling now in
        // front, or behind the father if there is none. Subtree sizes stay the same because the
        // father does.
        const int32_t predecessor =
            target > 0 ? siblings[size_t(target) - 1]->GetLastDescendantIndex() : SlotOf(*m_Father);
        h->InsertAfter(predecessor, slot, last);
    }
    if (!notify)
        return;
    if (TransformHierarchy* h = m_Access.hierarchy)
    {
        GetTransformHierarchyChangeDispatch().DispatchSelfAndParents(*h, SlotOf(*m_Father), kHierarchyChangeChildren);
        const uint64_t mask = GetTransformChangeDispatch().GetSystemsInterestedIn(kChangeSiblingOrder);
        h->MarkChanged(SlotOf(*this), mask, mask);
        GetTransformChangeDispatch().QueueHierarchyChanges(*h);
    }
    SendToGameObject(m_Father, kOnTransformChildrenChanged);
}

// Unlike SetParent(nullptr), this leaves the subtree without storage and sends no parent-changed
// messages. With storage present, the destroying notice goes out even for a root, which then
// returns early.
void Transform::RemoveFromParent()
{
    TransformHierarchy* h = m_Access.hierarchy;
    if (h != nullptr)
    {
        CompleteFence(h->fence);
        GetTransformHierarchyChangeDispatch().DispatchSelfAndAllChildren(*h, SlotOf(*this), kHierarchyChangeDestroying);
    }
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    parent->RemoveChildEntry(this);
    m_Father = nullptr;
    if (h != nullptr)
    {
        // These values are read before the loop resets m_Access, which SlotOf depends on, and
        // before the run is unlinked and freed.
        const int32_t slot = SlotOf(*this);
        const int32_t last = h->GetLastInSubtree(slot);
        const int32_t size = int32_t(h->subtreeSize[slot]);
        const int32_t parentSlot = h->parentIndex[slot];
        // The subtree keeps its values in its own fields and has no storage from here on.
        int32_t each = slot;
        for (int32_t i = 0; i < size; ++i, each = h->nextIndex[each])
        {
            Transform* transform = h->transforms[each];
            // Pulled before m_Access is reset, while the transform still names its slot.
            transform->PullValuesFromHierarchy();
            transform->m_Access = TransformAccess();
        }
        h->Unlink(slot, last);
        h->PushFree(slot, last);
        h->AddSubtreeSize(parentSlot, -size);
        GetTransformHierarchyChangeDispatch().DispatchSelfAndParents(*h, parentSlot, kHierarchyChangeChildren);
    }
    SendToGameObject(parent, kOnTransformChildrenChanged);
}

// Makes each child the root of its own tree, descendants included. Children are taken from the
// back so that no entries shift. One without storage, or with storage in another hierarchy, just
// loses its link.
void Transform::DetachChildrenForDestruction()
{
    while (!m_Children.empty())
    {
        Transform* child = m_Children.back();
        m_Children.pop_back();
        child->m_Father = nullptr;
        if (child->m_Access.hierarchy != nullptr && child->m_Access.hierarchy == m_Access.hierarchy)
            child->MoveStorage(this, nullptr);
    }
}
