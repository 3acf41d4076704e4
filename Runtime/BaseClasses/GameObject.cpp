/*
 * Implements game objects: a component list with a name, tag, layer and active state. Adding or
 * removing components refreshes a mask of handled messages, and SendMessageAny delivers to
 * components whose class has a callback. Activation changes walk down the transform tree, turning
 * components off at once but queueing awake calls until the walk is done. Active objects sit in
 * one of two intrusive lists, chosen by whether they have a tag, which InitializeClass must set up
 * first. CheckConsistency repairs the component list: duplicates, missing entries, owners, then
 * transforms.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS_FULL(GameObject, EditorExtension, "GameObject", "", "Core", 1, kClassFlagsNone,
                            (TypeCallbacks{&GameObject::InitializeClass, nullptr, &GameObject::CleanupClass}))

namespace
{
// Heads of the two circular lists of active game objects; unlinked (null) outside the class's
// initialise and cleanup callbacks.
GameObject::ActiveListNode g_TaggedActiveList;
GameObject::ActiveListNode g_UntaggedActiveList;

GameObjectDestroyHook g_DestroyHook = nullptr;

constexpr uint32_t kMaxLayer = 31;
// Any of these bits means a walk is under way in the object, which ActivationWalkStep refuses to
// enter again.
constexpr uint32_t kActivationInProgressMask = kGameObjectActivatingChildren | kGameObjectActivatingComponents |
                                               kGameObjectDeactivatingChildren | kGameObjectDeactivatingComponents;

// An empty circular list is a head that points at itself, so linking and unlinking need no null
// checks on the neighbours.
void InitializeListHead(GameObject::ActiveListNode& head)
{
    head.next = &head;
    head.previous = &head;
}

// Gives every remaining node null links, so that an object outliving the lists counts as unlinked
// and its destructor leaves the heads alone. A second call does nothing.
void ReleaseListHead(GameObject::ActiveListNode& head)
{
    if (head.next == nullptr)
        return;
    GameObject::ActiveListNode* node = head.next;
    while (node != &head)
    {
        GameObject::ActiveListNode* next = node->next;
        node->next = nullptr;
        node->previous = nullptr;
        node = next;
    }
    head.next = nullptr;
    head.previous = nullptr;
}

const char* ClassNameOf(const Object& object) { return object.GetTypeDescriptor()->className; }

// Packs the component pointer as an integer. The type sent is the base component type and not the
// component's own class, so a receiver may only cast back to Vorun::Component.
MessageData ComponentMessageData(Vorun::Component& component)
{
    MessageData data;
    data.type = Vorun::Component::GetClassType();
    data.data = reinterpret_cast<intptr_t>(&component);
    return data;
}
} // namespace

// Stores the runtime type index beside the pointer, so that exact-type searches and message
// lookups need not touch the component. Null gives a default pair.
ComponentPair ComponentPair::FromComponent(Vorun::Component* component)
{
    if (component == nullptr)
        return ComponentPair{};
    return ComponentPair{static_cast<int32_t>(component->GetTypeDescriptor()->runtimeTypeIndex), component};
}

GameObject::GameObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(label), m_Name(label)
{
}

GameObject::~GameObject()
{
    // A delivery further up the stack would otherwise go on reading this object; SendMessageAny
    // checks the flag after each handler. Nested deliveries each have a frame, so the whole chain
    // is marked.
    for (DeliveryFrame* frame = m_Delivery; frame != nullptr; frame = frame->outer)
        frame->destroyed = true;
    UnlinkFromActiveList();
    // Corrupt data can list a component that another game object owns, so the back pointer is
    // cleared only when it leads here.
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component != nullptr && pair.component->GetGameObjectPtr() == this)
            pair.component->SetGameObjectInternal(nullptr);
    }
}

void GameObject::CleanupOnMainThread()
{
    // Everything the destructor would otherwise reach on the deletion thread: deliveries in
    // progress on the main thread, the active lists, the components still attached.
    for (DeliveryFrame* frame = m_Delivery; frame != nullptr; frame = frame->outer)
        frame->destroyed = true;
    // The frames live on the main thread's stack and may have returned by the time the destructor
    // runs, so the chain must not be left for it to follow.
    m_Delivery = nullptr;
    UnlinkFromActiveList();
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component != nullptr && pair.component->GetGameObjectPtr() == this)
            pair.component->SetGameObjectInternal(nullptr);
    }
    m_Component.clear();
}

void GameObject::InitializeClass()
{
    InitializeListHead(g_TaggedActiveList);
    InitializeListHead(g_UntaggedActiveList);
}

void GameObject::CleanupClass()
{
    ReleaseListHead(g_TaggedActiveList);
    ReleaseListHead(g_UntaggedActiveList);
}

void GameObject::Reset()
{
    m_Layer = 0;
    // Set through SetTag and not the field, because an active object has to move to the untagged
    // list.
    SetTag(0);
}

void GameObject::SetName(const char* name) { m_Name.assign(name, std::strlen(name)); }

// Components carry the flags of their game object: those present are updated here, later ones in
// AttachComponent.
void GameObject::SetHideFlags(int32_t flags)
{
    Object::SetHideFlags(flags);
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component != nullptr)
            pair.component->SetHideFlags(flags);
    }
}

Vorun::Component* GameObject::QueryComponentByType(const GameObject& gameObject, const RuntimeType* type)
{
    return QueryComponentByTypeInline(gameObject, type);
}

// Looks on the object itself first, then climbs through the transforms. The walk ends with null at
// a root, at an object without a transform, or at a parent transform that has no game object.
Vorun::Component* GameObject::FindComponentInParents(const GameObject& gameObject, const RuntimeType* type)
{
    for (const GameObject* current = &gameObject; current != nullptr;)
    {
        if (Vorun::Component* found = QueryComponentByType(*current, type))
            return found;
        const Transform* transform = current->QueryTransform();
        const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

// Compares stored type indices for equality, so derived classes do not match: asking for Transform
// does not find a RectTransform. The type must not be null.
Vorun::Component* GameObject::QueryComponentExactType(const GameObject& gameObject, const RuntimeType* type)
{
    const int32_t wanted = static_cast<int32_t>(type->runtimeTypeIndex);
    for (const ComponentPair& pair : gameObject.m_Component)
    {
        if (pair.typeIndex == wanted)
            return pair.component;
    }
    return nullptr;
}

Transform* GameObject::QueryTransform() const
{
    return static_cast<Transform*>(QueryComponentByType(*this, Transform::GetClassType()));
}

int32_t GameObject::GetComponentIndex(const Vorun::Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Expects the component's pair to be in the list already, since the message mask is computed from
// the list. Owner, flags and mask are set before OnCreatedOrLoaded, so that the component's own
// start-up code finds them in place.
void GameObject::AttachComponent(Vorun::Component& component)
{
    component.SetGameObjectInternal(this);
    component.SetHideFlags(GetHideFlags());
    UpdateSupportedMessages();
    component.OnCreatedOrLoaded(IsActive(*this) ? kActivateAwake : kCreatedOrLoadedDefault);
}

void GameObject::AddComponentInternal(GameObject& gameObject, Vorun::Component& component)
{
    gameObject.m_Component.push_back(ComponentPair::FromComponent(&component));
    gameObject.AttachComponent(component);
}

// The transform belongs at index 0: ReplaceTransform looks for it only there.
void GameObject::InsertTransformAtFront(GameObject& gameObject, Transform& transform)
{
    gameObject.m_Component.insert(gameObject.m_Component.begin(), ComponentPair::FromComponent(&transform));
    gameObject.AttachComponent(transform);
}

// Stores just the pair and the owner. Unlike AddComponentInternal it leaves out hide flags,
// message mask and awake call; the mask is computed when OnCreatedOrLoaded runs on the game
// object.
void GameObject::AppendComponentUnattached(GameObject& gameObject, Vorun::Component& component)
{
    gameObject.m_Component.push_back(ComponentPair::FromComponent(&component));
    component.SetGameObjectInternal(&gameObject);
}

// Takes the pair out without destroying the component, which is left to the caller. An index past
// the end does nothing, and that includes a -1 converted to size_t.
void GameObject::RemoveComponentAtIndex(GameObject& gameObject, size_t index)
{
    if (index >= gameObject.m_Component.size())
        return;
    Vorun::Component* removed = gameObject.m_Component[index].component;
    gameObject.m_Component.erase(gameObject.m_Component.begin() + index);
    if (removed != nullptr)
    {
        if (removed->GetGameObjectPtr() == &gameObject)
            removed->SetGameObjectInternal(nullptr);
        // Sent after the pair is gone, so the message reaches the components that remain. The
        // removed one is still alive and travels in the data.
        MessageData data = ComponentMessageData(*removed);
        SendMessageAny(gameObject, kOnDidRemoveComponent, data);
    }
    gameObject.UpdateSupportedMessages();
}

void GameObject::DetachDestroyedComponent(Vorun::Component& component)
{
    const size_t oldCount = m_Component.size();
    // Kept pairs are packed to the front and the resize cuts the tail, so repeated entries go in
    // one pass: A, X, B, X with X destroyed becomes A, B and size 2.
    ComponentPair* end = std::remove_if(m_Component.begin(), m_Component.end(),
                                        [&](const ComponentPair& pair) { return pair.component == &component; });
    m_Component.resize_uninitialized(static_cast<size_t>(end - m_Component.begin()));
    if (m_Component.size() != oldCount)
        UpdateSupportedMessages();
}

// Puts the new transform exactly where the old one was: same parent or scene, same children, same
// hierarchy slot, same pair 0. Under a parent the sibling order is kept, because the pointer is
// replaced in the list and not removed and appended. If pair 0 is no transform, the new one is
// simply inserted.
void GameObject::ReplaceTransform(GameObject& gameObject, Transform& newTransform)
{
    Transform* oldTransform = nullptr;
    if (!gameObject.m_Component.empty() && gameObject.m_Component[0].IsOfType(Transform::GetClassType()))
        oldTransform = static_cast<Transform*>(gameObject.m_Component[0].component);
    if (oldTransform == nullptr)
    {
        InsertTransformAtFront(gameObject, newTransform);
        return;
    }
    // The old transform needs a hierarchy slot of its own at this point, because the new one takes
    // that slot over below.
    oldTransform->EnsureHierarchy();
    // The new transform's own storage, if any, gives way to the old one's slot.
    newTransform.DetachHierarchy();

    if (Transform* parent = oldTransform->GetParent())
    {
        dynamic_array<Transform*>& siblings = parent->GetChildrenInternal();
        std::replace(siblings.begin(), siblings.end(), oldTransform, &newTransform);
        newTransform.SetParentInternal(parent);
        oldTransform->SetParentInternal(nullptr);
    }
    else if (SceneRecord* scene = oldTransform->IsInRootList() ? oldTransform->GetSceneInternal() : nullptr)
    {
        SceneRecord::RemoveRootTransform(*oldTransform);
        SceneRecord::AddRootTransform(*scene, newTransform);
    }
    // After the swap the children still name their former parent, so both lists are walked to
    // correct the back pointers.
    std::swap(oldTransform->GetChildrenInternal(), newTransform.GetChildrenInternal());
    for (Transform* child : newTransform.GetChildrenInternal())
        child->SetParentInternal(&newTransform);
    for (Transform* child : oldTransform->GetChildrenInternal())
        child->SetParentInternal(oldTransform);
    newTransform.TakeOverHierarchySlot(*oldTransform);

    // The pair is switched before AttachComponent, which builds the message mask from the list and
    // must not count the old transform.
    gameObject.m_Component[0] = ComponentPair::FromComponent(&newTransform);
    oldTransform->SetGameObjectInternal(nullptr);
    // Has to follow the slot takeover and precede the anchored position, which is set from the x
    // and y of the serialized local position.
    newTransform.PullValuesFromHierarchy();
    if (newTransform.Is(RectTransform::GetClassType()))
    {
        const Vector3f& local = newTransform.GetSerializedLocalPosition();
        static_cast<RectTransform&>(newTransform).SetAnchoredPositionDirect(Vector2f(local.x, local.y));
    }
    gameObject.AttachComponent(newTransform);
    // Destroyed only after its parent, slot and owner have passed on, so that its end does not
    // disturb the live tree.
    DestroySingleObject(oldTransform);
    newTransform.RefreshClassInterest();
}

// An object is active when its own flag is set, it is not persistent and its parent is active,
// which in turn asks the parent's parent. The result replaces the unknown value 255 in the cache:
// with the flag set under an inactive parent, 1 is stored first and then 0.
bool GameObject::ComputeIsActive() const
{
    bool active = m_IsActive != 0 && !IsPersistent();
    StoreActiveCache(active ? 1 : 0);
    if (!active)
        return false;
    const Transform* transform = QueryTransform();
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    if (parent != nullptr && parent->GetGameObjectPtr() != nullptr)
    {
        active = IsActive(*parent->GetGameObjectPtr());
        StoreActiveCache(active ? 1 : 0);
    }
    return active;
}

// Recomputes the state of this object and its subtree, children before own components. Deactivate
// runs during the walk, while components to be woken only enter the queue, so no awake call sees a
// half-switched tree.
void GameObject::ActivationWalkStep(int32_t deactivationMode, PostLoadQueue& awakeQueue)
{
    // A component's callback may try to switch the same object in the middle of a walk; that inner
    // request ends here with an error.
    if ((m_ActivationState & kActivationInProgressMask) != 0)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }

    bool changed = true;
    bool active;
    // With the cache at 255 there is no old state to compare, so the object counts as changed.
    // Otherwise the cache is emptied to force a fresh answer: 1 before and 0 now is a change, 1
    // and 1 is none.
    if (m_IsActiveCached == 255)
    {
        active = IsActive(*this);
    }
    else
    {
        const bool wasActive = m_IsActiveCached != 0;
        StoreActiveCache(255);
        active = IsActive(*this);
        changed = active != wasActive;
    }

    // The destruction bit survives the walk.
    const uint32_t keptState = m_ActivationState & kGameObjectBeingDestroyed;
    m_ActivationState = keptState | (active ? kGameObjectActivatingChildren : kGameObjectDeactivatingChildren);
    if (Transform* transform = QueryTransform())
    {
        // Re-read: a child's components may reparent during the walk.
        for (size_t i = 0; i < transform->GetChildCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                child->ActivationWalkStep(deactivationMode, awakeQueue);
        }
    }

    // An unchanged object leaves its components and its list link alone, though its children have
    // been walked all the same.
    if (changed)
    {
        m_ActivationState = keptState | (active ? kGameObjectActivatingComponents : kGameObjectDeactivatingComponents);
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Vorun::Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (active)
            {
                component->SetGameObjectInternal(this);
                awakeQueue.Add(*component);
            }
            else
            {
                component->Deactivate(deactivationMode);
            }
        }
        if (active)
            LinkIntoActiveList();
        else
            UnlinkFromActiveList();
    }
    m_ActivationState = keptState;
}

void GameObject::RunActivationWalk(int32_t deactivationMode)
{
    PostLoadQueue awakeQueue(kMemTempAlloc);
    ActivationWalkStep(deactivationMode, awakeQueue);
    // The queue keeps ids: an awake call may destroy a component queued behind it.
    awakeQueue.RunAllOrdered(kActivateAwake);
}

void GameObject::Activate()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (IsActive(*this))
        return;
    if ((m_ActivationState & kGameObjectBeingDestroyed) != 0)
    {
        ErrorStringObject("GameObjects can not be made active when they are being destroyed.", GetInstanceID());
        return;
    }
    // Under an inactive parent the walk finds the state still 0 and wakes nothing; the flag is
    // simply kept for when the parent becomes active.
    m_IsActive = 1;
    RunActivationWalk(0);
}

void GameObject::Deactivate(int32_t deactivationMode)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Read before the flag is cleared. This also fills the cache, so the walk can compare 1 with
    // 0; an object already inactive through its parent needs only the flag changed.
    const bool wasActive = IsActive(*this);
    m_IsActive = 0;
    if (wasActive)
        RunActivationWalk(deactivationMode);
}

void GameObject::SetActive(bool active)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::UpdateActiveStateAfterParentChange(GameObject& gameObject)
{
    // An unknown state will be computed from the new parent when it is next asked for, so there is
    // nothing to compare or switch now.
    if (gameObject.m_IsActiveCached == 255)
        return;
    gameObject.RunActivationWalk(0);
}

void GameObject::LinkIntoActiveList()
{
    VORUN_ASSERT_MAIN_THREAD();
    ActiveListNode& head = m_Tag != 0 ? g_TaggedActiveList : g_UntaggedActiveList;
    // Unlinking first makes a repeated call, or one after a tag change, move the object instead of
    // linking it twice.
    UnlinkFromActiveList();
    // The heads are null before InitializeClass and after CleanupClass; the object then stays
    // unlinked.
    if (head.next == nullptr)
        return;
    m_ActiveListNode.owner = this;
    // New nodes go directly behind the head, and VisitActiveGameObjects walks backwards, so
    // objects are visited in the order they were linked.
    m_ActiveListNode.previous = &head;
    m_ActiveListNode.next = head.next;
    head.next->previous = &m_ActiveListNode;
    head.next = &m_ActiveListNode;
}

// Changes only the neighbours and so needs no knowledge of which list the node is in, which lets
// SetTag store the new tag before relinking.
void GameObject::UnlinkFromActiveList()
{
    // The deletion thread's destructor finds the node already unlinked by CleanupOnMainThread.
    if (m_ActiveListNode.next == nullptr)
        return;
    VORUN_ASSERT_MAIN_THREAD();
    m_ActiveListNode.previous->next = m_ActiveListNode.next;
    m_ActiveListNode.next->previous = m_ActiveListNode.previous;
    m_ActiveListNode.next = nullptr;
    m_ActiveListNode.previous = nullptr;
}

// Goes on until the visitor returns false. The following node is read before the call, so the
// visitor may unlink the object it is given but must not unlink the one due next.
void GameObject::VisitActiveGameObjects(bool tagged, ActiveGameObjectVisitor visitor, void* userData)
{
    VORUN_ASSERT_MAIN_THREAD();
    ActiveListNode& head = tagged ? g_TaggedActiveList : g_UntaggedActiveList;
    if (head.next == nullptr)
        return;
    for (ActiveListNode* node = head.previous; node != &head;)
    {
        // The visitor may deactivate the game object it is given.
        ActiveListNode* previous = node->previous;
        if (!visitor(*node->owner, userData))
            return;
        node = previous;
    }
}

void GameObject::SetTag(uint16_t tag)
{
    const bool linked = IsInActiveList();
    m_Tag = tag;
    // The new tag has to be stored by now, because LinkIntoActiveList picks the list from it. A
    // change from 3 to 5 stays in the same list but moves the object to the end of the visiting
    // order.
    if (linked)
        LinkIntoActiveList();
}

// A layer above 31 is refused and the old one stays. The components are told after the new value
// is stored, even when it equals the old one.
void GameObject::SetLayer(uint32_t layer)
{
    if (layer > kMaxLayer)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageAny(*this, kOnLayersChanged, data);
}

// Takes the mask of the object's own scene, else that of the active scene if a query for it is
// installed; with neither, all 64 bits are set.
uint64_t GameObject::GetSceneCullingMask() const
{
    Transform* transform = QueryTransform();
    SceneRecord* scene = transform != nullptr ? transform->GetScene() : nullptr;
    if (scene == nullptr && GetSceneRootTargets().activeScene != nullptr)
        scene = GetSceneRootTargets().activeScene();
    return scene != nullptr ? scene->GetSceneCullingMask() : ~uint64_t(0);
}

// Same range as SetLayer but silent: no error text and no message to the components, only false
// for 32 and above.
bool GameObject::SetLayerForLoading(uint32_t layer)
{
    if (layer > kMaxLayer)
        return false;
    m_Layer = layer;
    return true;
}

// Builds the mask as the union of the components' masks and tells the components when it changed.
// Masks 1 and 4 give 5; once the second component is removed the result is 1, and the remaining
// ones are notified.
void GameObject::UpdateSupportedMessages()
{
    const uint32_t oldMask = m_SupportedMessages;
    m_SupportedMessages = 0;
    // During destruction the mask stays 0 and no component is notified.
    if ((m_ActivationState & kGameObjectBeingDestroyed) != 0)
        return;
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component != nullptr)
            m_SupportedMessages |= pair.component->GetHandledMessageMask();
    }
    if (m_SupportedMessages == oldMask)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Vorun::Component* component = m_Component[i].component)
            component->OnHandledMessagesChanged(m_SupportedMessages);
    }
}

// Delivers in list order to the components whose class has a callback for the message. The
// supported-message mask is not consulted here.
void GameObject::SendMessageAny(GameObject& gameObject, const MessageIdentifier& message, MessageData& data)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Only a warning: the message is still delivered.
    if ((GetExecutionRestrictions() & kExecutionRestrictionSendMessageWarns) != 0)
        WarningString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate");
    const MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr)
        return;
    const int32_t messageIndex = message.GetMessageIndex();

    // The frame lives on this call's stack and points to the delivery around it, so nested
    // messages to one object form a chain that its destruction can mark.
    DeliveryFrame frame{gameObject.m_Delivery, false};
    gameObject.m_Delivery = &frame;
    // Receivers may add or remove components: the count is read at every step.
    for (size_t i = 0; i < gameObject.m_Component.size(); ++i)
    {
        const ComponentPair pair = gameObject.m_Component[i];
        if (pair.component == nullptr ||
            !handler->HasMessageCallback(static_cast<RuntimeTypeIndex>(pair.typeIndex), messageIndex))
            continue;
        handler->HandleMessage(pair.component, static_cast<RuntimeTypeIndex>(pair.typeIndex), messageIndex, data);
        // The game object is gone, so nothing of it may be touched, not even to put back
        // m_Delivery.
        if (frame.destroyed)
            return;
    }
    gameObject.m_Delivery = frame.outer;
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message) const
{
    const MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr)
        return false;
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component == nullptr)
            continue;
        const RuntimeType* type = RuntimeType::GetTypeByIndex(static_cast<RuntimeTypeIndex>(pair.typeIndex));
        if (type != nullptr && handler->WillHandleMessage(type, pair.component, message))
            return true;
    }
    return false;
}

// Empty entries are reported too, as kInstanceIDNone, so the collector gets one call per pair.
void GameObject::MarkDependencies(GenerateIDFunctor& collector) const
{
    for (const ComponentPair& pair : m_Component)
        collector.MapInstanceID(pair.component != nullptr ? pair.component->GetInstanceID() : kInstanceIDNone, 0);
}

// There is one hook for the process: a new one replaces the old, and null turns it off.
void SetGameObjectDestroyHook(GameObjectDestroyHook hook) { g_DestroyHook = hook; }

void GameObject::PrepareForDestruction()
{
    // Runs first, while the object still has its activation state and its components have not yet
    // been told.
    if (g_DestroyHook != nullptr)
        g_DestroyHook(*this);
    // Set before the components are called, so that none of them can activate the object again.
    // From here on Activate refuses and the message mask is computed as 0.
    m_ActivationState = kGameObjectBeingDestroyed;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Vorun::Component* component = m_Component[i].component)
            component->OnBeforeDestroy();
    }
}

void GameObject::CopyLayerTagActiveAndName(const GameObject& source, GameObject& destination)
{
    destination.m_Layer = source.m_Layer;
    // Goes through SetTag so that a destination in an active list moves to the right one; a plain
    // copy would leave it in the old list.
    destination.SetTag(source.m_Tag);
    destination.m_IsActive = source.m_IsActive;
    // The cached state belonged to the old flag. It is only dropped here: no walk runs, so no
    // component is woken or turned off.
    destination.StoreActiveCache(255);
    destination.m_Name = source.m_Name;
}

void GameObject::OnCreatedOrLoaded(int32_t mode)
{
    // A state cached before the load need not match the flag and parent that were read, so it must
    // be computed again.
    if (mode == kDidLoadFromDisk)
        StoreActiveCache(255);
    UpdateSupportedMessages();
    if (IsActive(*this))
        LinkIntoActiveList();
}

// Keeps the first entry of each component and erases later ones with the same pointer; two
// different components of one class both stay. After an erase j stands still, because the next
// pair has moved there: A, B, A, A ends as A, B with two errors. Null entries are left to
// RemoveMissingComponents.
void GameObject::RemoveDuplicateComponents()
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Vorun::Component* component = m_Component[i].component;
        if (component == nullptr)
            continue;
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (m_Component[j].component != component)
            {
                ++j;
                continue;
            }
            ErrorStringObject(FormatString("Object %s (named '%s') has multiple entries of the same %s component. "
                                           "Removing it!",
                                           "GameObject", GetName(), ClassNameOf(*component))
                                  .c_str(),
                              GetInstanceID());
            m_Component.erase(m_Component.begin() + j);
        }
    }
}

// The index advances only past entries that are kept, since an erase moves the next pair into the
// same place.
void GameObject::RemoveMissingComponents()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        Vorun::Component* component = m_Component[i].component;
        if (component != nullptr && IsInstanceIDAvailable(component->GetInstanceID()))
        {
            ++i;
            continue;
        }
        ErrorStringObject("Component could not be loaded when loading game object. Cleaning up!", GetInstanceID());
        m_Component.erase(m_Component.begin() + i);
    }
}

// Reads the owner of every entry without a null check, so RemoveMissingComponents has to run
// first. A component without an owner is adopted by this object.
void GameObject::RepairComponentOwnership()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        Vorun::Component* component = m_Component[i].component;
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (owner == nullptr)
        {
            component->SetGameObjectInternal(this);
            ErrorStringObject(
                FormatString("Component (%s) has a broken GameObject reference. Fixing!", ClassNameOf(*component))
                    .c_str(),
                GetInstanceID());
            ++i;
            continue;
        }
        // Another game object owns this component, so only the entry here is given up and the
        // owner pointer is left as it is.
        ErrorStringObject(FormatString("Failed to load component (%s)! Removing it!", ClassNameOf(*component)).c_str(),
                          GetInstanceID());
        component->SetHideFlags(kHideFlagsOfRejectedComponent);
        m_Component.erase(m_Component.begin() + i);
    }
}

// The order of the steps matters: the owner check needs a list without null entries, and the
// transform step may merge, destroy or add components, so it comes last, on a repaired list.
void GameObject::CheckConsistency()
{
    RemoveDuplicateComponents();
    RemoveMissingComponents();
    for (ComponentPair& pair : m_Component)
        pair.SetComponent(pair.component);
    RepairComponentOwnership();
    ReportTransformRepair(EnsureUniqueTransform(*this));
}

// Only reports. By now EnsureUniqueTransform has merged the transforms of a scene object and left
// those of a persistent one as they were.
void GameObject::ReportTransformRepair(bool uniqueTransform)
{
    if (uniqueTransform)
        return;
    if (IsPersistent())
        ErrorStringObject("Prefab has multiple Transform components! Removing them automatically would not be safe.",
                          GetInstanceID());
    else
        ErrorStringObject("GameObject has multiple Transform components! Merged into single one.", GetInstanceID());
}

// Hands the tree position and children of one transform to the other, with copyValues also its
// local values, and leaves the source without parent or children for the caller to destroy. Both
// are detached from their hierarchy storage first and it is rebuilt near the end, after the parent
// and child pointers have settled.
void GameObject::MergeTransform(Transform& from, Transform& into, bool copyValues)
{
    // The roots are noted before any parent changes, so that the surrounding trees can be seen to
    // at the end. A transform that is itself a root gives null.
    Transform* fromRoot = from.GetParent() != nullptr ? from.GetRoot() : nullptr;
    Transform* intoRoot = into.GetParent() != nullptr ? into.GetRoot() : nullptr;
    from.DetachHierarchy();
    into.DetachHierarchy();
    const Vector3f position = from.GetSerializedLocalPosition();
    const Quaternionf rotation = from.GetSerializedLocalRotation();
    const Vector3f scale = from.GetSerializedLocalScale();

    SceneRecord* fromScene = from.GetScene();
    // The surviving transform first joins the roots of the other's scene; if the other has a
    // parent, the next block takes it out of the roots again.
    if (fromScene != nullptr && fromScene != into.GetScene())
    {
        SceneRecord::RemoveRootTransform(into);
        SceneRecord::AddRootTransform(*fromScene, into);
    }
    if (Transform* parent = from.GetParent())
    {
        from.SetParentInternal(nullptr);
        // A transform that has a parent keeps it, and one that is itself the parent in question
        // cannot become its own child. In both cases the source just leaves the child list.
        // Otherwise the survivor takes its place among the siblings: A, from, B becomes A, into,
        // B.
        if (into.GetParent() != nullptr || parent == &into)
        {
            parent->RemoveChildEntry(&from);
        }
        else
        {
            SceneRecord::RemoveRootTransform(into);
            dynamic_array<Transform*>& siblings = parent->GetChildrenInternal();
            std::replace(siblings.begin(), siblings.end(), &from, &into);
            into.SetParentInternal(parent);
        }
    }
    dynamic_array<Transform*>& intoChildren = into.GetChildrenInternal();
    for (Transform* child : from.GetChildrenInternal())
    {
        // Corrupt data may have made one transform of the game object a child of the other.
        if (child == &into)
        {
            child->SetParentInternal(nullptr);
            continue;
        }
        // Corrupt data may list a child under both transforms; a second entry would make walks
        // over the children visit it twice.
        if (std::find(intoChildren.begin(), intoChildren.end(), child) == intoChildren.end())
            intoChildren.push_back(child);
        child->SetParentInternal(&into);
    }
    from.GetChildrenInternal().clear_dealloc();

    into.RebuildHierarchy();
    for (Transform* root : {fromRoot, intoRoot})
    {
        // The noted root can be the source itself, when the survivor hung below it; that one is
        // about to be destroyed and is skipped.
        if (root != nullptr && root != &from)
            root->EnsureHierarchy();
    }
    if (!copyValues)
        return;
    into.SetLocalPositionWithExtraBits(position, 0);
    into.SetLocalRotationWithExtraBits(rotation, 0);
    into.SetLocalScaleWithExtraBits(scale, 0);
    if (into.Is(RectTransform::GetClassType()))
        static_cast<RectTransform&>(into).SetAnchoredPositionDirect(Vector2f(position.x, position.y));
}

// Leaves a scene object with one transform at index 0: extra ones are merged into the kept one and
// destroyed, a missing one is added. Returns false when more than one was found, even if the merge
// succeeded. A persistent object with several is left unchanged.
bool GameObject::EnsureUniqueTransform(GameObject& gameObject)
{
    const RuntimeType* transformType = Transform::GetClassType();
    Container& pairs = gameObject.m_Component;
    Transform* kept = nullptr;
    size_t foundCount = 0;
    bool mergedAcrossClasses = false;
    for (size_t i = 0; i < pairs.size();)
    {
        if (pairs[i].component == nullptr || !pairs[i].IsOfType(transformType))
        {
            ++i;
            continue;
        }
        Transform* found = static_cast<Transform*>(pairs[i].component);
        ++foundCount;
        if (kept == nullptr)
        {
            kept = found;
            ++i;
            continue;
        }
        if (gameObject.IsPersistent())
            return false;

        const bool sameClass = found->GetTypeDescriptor() == kept->GetTypeDescriptor();
        // The earlier transform survives unless it is a plain Transform and the later one is of a
        // derived class, so Transform and RectTransform end as the RectTransform in either order.
        // With Transform, RectTransform, Transform the first hands over its values and the third
        // does not, since a merge across classes has already happened.
        if (sameClass || mergedAcrossClasses || kept->GetTypeDescriptor() != transformType)
        {
            // A duplicate gives up its place and keeps none of its values; a plain transform
            // absorbed by a derived one (a rect transform) hands over its local values.
            const bool copyValues = !sameClass && !mergedAcrossClasses;
            mergedAcrossClasses = mergedAcrossClasses || !sameClass;
            MergeTransform(*found, *kept, copyValues);
            // The pair goes before the object is destroyed, so the list holds no dangling pointer.
            // The index i stays, because the next pair has moved into its place.
            RemoveComponentAtIndex(gameObject, i);
            DestroySingleObject(found);
            continue;
        }
        mergedAcrossClasses = true;
        MergeTransform(*kept, *found, true);
        // With pairs Transform, X, RectTransform and i = 2, removing index 0 leaves the
        // RectTransform at 1, so i already stands on the next pair.
        const int32_t keptIndex = gameObject.GetComponentIndex(kept);
        RemoveComponentAtIndex(gameObject, static_cast<size_t>(keptIndex));
        DestroySingleObject(kept);
        kept = found;
        // The found transform moved down by one.
    }

    if (kept == nullptr)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!",
                          gameObject.GetInstanceID());
        AddComponentUnchecked(gameObject, transformType);
        // The result speaks of duplicates only; a missing transform has been reported above and
        // counts as unique.
        return true;
    }

    const int32_t keptIndex = gameObject.GetComponentIndex(kept);
    if (keptIndex > 0)
    {
        // Copied out, because the erase overwrites or drops its place in the list. The others keep
        // their order: X, T, Y becomes T, X, Y.
        const ComponentPair pair = pairs[keptIndex];
        pairs.erase(pairs.begin() + keptIndex);
        pairs.insert(pairs.begin(), pair);
    }
    return foundCount <= 1;
}
