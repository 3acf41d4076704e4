/*
 * Keeps a scene's roots in a circular doubly linked list whose head is a member of the record, and
 * its level managers as an array of instance IDs. Roots enter and leave through AddRootTransform
 * and RemoveRootTransform, which also set and clear the transform's scene pointer. On load,
 * CollectLevelManagers fills the IDs and InstallLevelManagers then publishes the objects in the
 * shared manager context; DestroyLevelManagers withdraws and destroys them. Installing before
 * collecting would find no IDs and write nothing.
 */
#include "Runtime/BaseClasses/Transform/SceneRecord.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
SceneRootTargets g_SceneRootTargets;

int32_t LevelManagerSlot(int32_t index) { return kOcclusionCullingSettings + index; }

// A manager made because the scene brought none: created as a new object, named after its class.
GameManager* ProduceLevelManager(const RuntimeType* type)
{
    Object* object = Object::Produce(nullptr, type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    object->OnCreatedOrLoaded(0);
    object->SetName(type->className);
    return static_cast<GameManager*>(object);
}
} // namespace

SceneRootTargets& GetSceneRootTargets() { return g_SceneRootTargets; }

SceneRecord::SceneRecord(MemLabelId label) : ThreadSharedObject<SceneRecord>(label)
{
    // An empty list is the head linked to itself, so inserting and unlinking need no null checks;
    // a null next is left to mean a node in no list.
    m_Roots.next = &m_Roots;
    m_Roots.previous = &m_Roots;
}

SceneRecord::~SceneRecord() { UnlinkAllRoots(); }

void SceneRecord::SetPath(const EngineString& path)
{
    m_Path = path;
    // The folders go first, then the extension: "Levels/Cave.unity" gives "Cave.unity", then
    // "Cave".
    m_Name = PathWithoutExtension(PathLastComponent(path));
}

GameManager* SceneRecord::GetLevelManager(int32_t index) const
{
    if (index < 0 || index >= kLevelManagerCount || m_LevelManagers[index] == kInstanceIDNone)
        return nullptr;
    Object* object = ResolvePPtr(m_LevelManagers[index]);
    // The ID may resolve to an object of another class, so the cast is made only after a check
    // against the class registered for this slot.
    const RuntimeType* type = GetManagerContext().types[LevelManagerSlot(index)];
    return object != nullptr && type != nullptr && object->Is(type) ? static_cast<GameManager*>(object) : nullptr;
}

void SceneRecord::CollectLevelManagers(SceneRecord& scene, const PostLoadQueue& queue)
{
    const ManagerContext& context = GetManagerContext();
    for (int32_t index = 0; index < kLevelManagerCount; ++index)
    {
        scene.m_LevelManagers[index] = kInstanceIDNone;
        const RuntimeType* type = context.types[LevelManagerSlot(index)];
        if (type == nullptr)
            continue;
        Object* found = nullptr;
        for (const PostLoadItem& item : queue.GetBucket(PostLoadQueue::kGameManagerBucket))
        {
            if (item.object == nullptr || !item.object->Is(type) || !item.object->Is(LevelGameManager::GetClassType()))
                continue;
            // The first match in queue order keeps the slot; a later one is reported and passed
            // over, so its ID is not stored.
            if (found != nullptr)
            {
                ErrorString(FormatString("Multiple managers are loaded of type: %s", type->className).c_str());
                continue;
            }
            found = item.object;
            scene.m_LevelManagers[index] = item.instanceID;
        }
        if (found == nullptr)
            if (GameManager* made = ProduceLevelManager(type))
                scene.m_LevelManagers[index] = made->GetInstanceID();
    }
}

void SceneRecord::InstallLevelManagers() const
{
    for (int32_t index = 0; index < kLevelManagerCount; ++index)
        if (GameManager* manager = GetLevelManager(index))
            SetManagerPtrInContext(LevelManagerSlot(index), manager);
}

void SceneRecord::DestroyLevelManagers()
{
    for (int32_t index = 0; index < kLevelManagerCount; ++index)
    {
        if (Object* manager = LookUpRegistered(m_LevelManagers[index]))
        {
            // The context may by now hold another scene's manager, which must stay. This scene's
            // own is taken out before its destruction, or the context would keep a dangling
            // pointer.
            if (GetManagerFromContext(LevelManagerSlot(index)) == manager)
                SetManagerPtrInContext(LevelManagerSlot(index), nullptr);
            DestroySingleObject(manager);
        }
        m_LevelManagers[index] = kInstanceIDNone;
    }
}

Transform* SceneRecord::GetFirstRoot() const { return HasRoots() ? m_Roots.next->owner : nullptr; }

Transform* SceneRecord::GetNextRoot(const Transform& root)
{
    Transform& mutableRoot = const_cast<Transform&>(root);
    Transform::RootListNode* next = mutableRoot.GetRootListNode().next;
    return next != nullptr ? next->owner : nullptr;
}

size_t SceneRecord::GetRootCount() const
{
    size_t count = 0;
    for (const Transform::RootListNode* node = m_Roots.next; node != &m_Roots; node = node->next)
        ++count;
    return count;
}

void SceneRecord::AddRootTransform(SceneRecord& scene, Transform& transform)
{
    // A transform still linked is left where it is, even in another scene's list; moving it takes
    // RemoveRootTransform first, as in TakeRootsFrom.
    if (transform.IsInRootList())
        return;
    Transform::RootListNode& head = scene.m_Roots;
    Transform::RootListNode& node = transform.GetRootListNode();
    // The new node goes between the old tail and the head. In an empty list head.previous is the
    // head itself, so both of its links end up on the node.
    node.next = &head;
    node.previous = head.previous;
    head.previous->next = &node;
    head.previous = &node;
    transform.SetSceneInternal(&scene);
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        GlobalCallbacks::Get().hierarchyAttachedToScene.Invoke(*gameObject);
}

void SceneRecord::RemoveRootTransform(Transform& transform)
{
    Transform::RootListNode& node = transform.GetRootListNode();
    // The links are reset to null as the mark of an unlisted node, so a second call skips the
    // unlinking and just clears the scene.
    if (node.next != nullptr)
    {
        node.previous->next = node.next;
        node.next->previous = node.previous;
        node.next = nullptr;
        node.previous = nullptr;
    }
    transform.SetSceneInternal(nullptr);
}

void SceneRecord::UnlinkAllRoots()
{
    while (HasRoots())
        RemoveRootTransform(*m_Roots.next->owner);
}

void SceneRecord::TakeRootsFrom(SceneRecord& source)
{
    while (source.HasRoots())
    {
        Transform& root = *source.m_Roots.next->owner;
        RemoveRootTransform(root);
        AddRootTransform(*this, root);
    }
}
