/*
 * Keeps the registered sorting groups in a dense array, with their sort records in a second array
 * under the same indices and a linked list of the groups due for an update. Start-up creates the
 * one manager and hooks its update into the player loop; shutdown unhooks and destroys it. An
 * update first lets the dirty groups refresh themselves, then rewrites the records of groups
 * without a parent, and the snapshot callbacks copy the records into render data. Renderers find
 * their group by walking up the transform parents.
 */
#include "Runtime/Graphics/Renderer/SortingGroupManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <new>

namespace
{
SortingGroupManager* g_SortingGroupManager = nullptr;

void UpdateSortingGroups()
{
    if (g_SortingGroupManager != nullptr)
        g_SortingGroupManager->Update();
}

void ReleaseRenderDataRecords(RenderNodeData& data) { VORUN_DELETE(data.sortingGroupRecords, data.label); }

void FillRenderDataRecords(RenderNodeData& data)
{
    // The data may still hold the copy of an earlier fill, which would leak if the pointer were
    // just overwritten.
    ReleaseRenderDataRecords(data);
    data.sortingGroupRecords = VORUN_NEW(SortingGroupRecords, data.label)(data.label);
    // Without a manager the render data still gets a record object, with an empty array.
    if (g_SortingGroupManager != nullptr)
        g_SortingGroupManager->CopyRecords(data.sortingGroupRecords->records);
}

RegisterRuntimeInitializeAndCleanup g_SortingGroupManagerRegistration(
    [](void*)
    {
        // Initialization can run more than once; an existing manager is kept, with its groups and
        // their indices.
        if (g_SortingGroupManager == nullptr)
            g_SortingGroupManager =
                new (VORUN_MALLOC_ALIGNED(kMemManager, sizeof(SortingGroupManager), 16)) SortingGroupManager();
        GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateSortingGroupsUpdate] = &UpdateSortingGroups;
        // Stays after shutdown: render data taken before still releases its copy.
        SetRenderDataSnapshotStage(kSnapshotSortingGroups, {FillRenderDataRecords, ReleaseRenderDataRecords});
    },
    [](void*)
    {
        // Unhooked first, so the player loop holds no update for a manager that is being
        // destroyed.
        GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateSortingGroupsUpdate] = nullptr;
        if (g_SortingGroupManager == nullptr)
            return;
        // Built by placement new in memory from the memory manager, so the destructor and the free
        // are separate steps.
        g_SortingGroupManager->~SortingGroupManager();
        VORUN_FREE(kMemManager, g_SortingGroupManager);
        g_SortingGroupManager = nullptr;
    });

// The group registered on exactly this game object, if any.
SortingGroup* FindGroupOn(const SortingGroupManager& manager, const GameObject& gameObject)
{
    // A linear search, repeated for each ancestor that FindEnclosingSortingGroup visits. If
    // several groups share the object, the lowest index wins.
    for (uint32_t i = 0; i < manager.GetGroupCount(); ++i)
    {
        SortingGroup* group = manager.GetGroup(i);
        if (group->gameObject == &gameObject)
            return group;
    }
    return nullptr;
}

// Null for a game object without a transform or at the top of its hierarchy, which ends the walk
// up.
const GameObject* ParentGameObject(const GameObject& gameObject)
{
    const Transform* transform = gameObject.QueryTransform();
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}
} // namespace

SortingGroupManager::SortingGroupManager()
    : m_Groups(MemLabelId(kMemDynamicArray)), m_Records(MemLabelId(kMemDynamicArray))
{
    m_DirtyList.MakeEmptyHead();
}

SortingGroupManager::~SortingGroupManager()
{
    // The manager does not own the groups. They are unlinked so none keeps a link to the list
    // head, and their indices are reset so they count as unregistered.
    while (m_DirtyList.GetNext() != &m_DirtyList)
        m_DirtyList.GetNext()->RemoveFromList();
    for (SortingGroup* group : m_Groups)
        group->index = kSortingGroupNone;
}

uint32_t SortingGroupManager::SortKeyOf(int32_t packedSorting)
{
    // Adding 0x8000 maps -32768..32767 onto 0..65535, so unsigned comparison keeps the signed
    // order. Low 1 and high -1 become 0x8001 and 0x7FFF, giving 0x80017FFF.
    const auto low = static_cast<int16_t>(static_cast<uint32_t>(packedSorting) & 0xFFFF);
    const auto high = static_cast<int16_t>(static_cast<uint32_t>(packedSorting) >> 16);
    return (static_cast<uint32_t>(int32_t(low) + 0x8000) << 16) | static_cast<uint32_t>(int32_t(high) + 0x8000);
}

void SortingGroupManager::Update()
{
    // The records are empty by then too, since RemoveGroup shrinks them along with the groups.
    if (m_Groups.empty())
        return;
    for (ListElement* element = m_DirtyList.GetNext(); element != &m_DirtyList;)
    {
        auto& group = static_cast<SortingGroup&>(*element);
        // Advanced before the call, because a group may unlink itself in its update. It must not
        // unlink the group after it, which the loop already holds. A group that stays linked is
        // updated again next time.
        element = element->GetNext();
        group.UpdateSortingGroup();
    }
    m_Records.resize_initialized(m_Groups.size(), SortingGroupSortRecord{});
    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
        const SortingGroup& group = *m_Groups[i];
        // A group inside another gets no record written; its entry keeps what it held, with sort
        // key 0 if newly added.
        if (group.parentIndex != kSortingGroupNone)
            continue;
        // Done for dirty and clean groups alike, so a moved transform or a new packedSorting needs
        // no mark to reach the record. A group without a game object or transform sorts at the
        // origin.
        Transform* transform = group.gameObject != nullptr ? group.gameObject->QueryTransform() : nullptr;
        m_Records[i].position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        m_Records[i].scale = Vector3f(1.0f, 1.0f, 1.0f);
        m_Records[i].sortKey = SortKeyOf(group.packedSorting);
    }
}

void SortingGroupManager::CopyRecords(dynamic_array<SortingGroupSortRecord>& destination) const
{
    // Replaces the destination's old contents; entry i belongs to the group with index i.
    destination.assign(m_Records.begin(), m_Records.end());
}

void SortingGroupManager::MarkDirty(uint32_t index)
{
    if (index == kSortingGroupNone || index >= m_Groups.size())
        return;
    MarkGroupDirty(*m_Groups[index]);
}

void SortingGroupManager::MarkGroupDirty(SortingGroup& group)
{
    group.dirty = true;
    // The flag is set in any case, but a group without a registered root stays out of the list,
    // and one already in front needs no relinking.
    if (group.rootGroup == nullptr || group.rootGroup->index == kSortingGroupNone || IsFirstDirty(group))
        return;
    group.RemoveFromList();
    // The front is read after the unlink. In an empty list it is the head itself, and inserting
    // before the head also makes the group first.
    m_DirtyList.GetNext()->InsertBefore(group);
}

void SortingGroupManager::AddGroup(SortingGroup& group)
{
    if (group.index != kSortingGroupNone)
        return;
    group.index = static_cast<uint32_t>(m_Groups.size());
    m_Groups.push_back(&group);
}

void SortingGroupManager::RemoveGroup(SortingGroup& group)
{
    // Tests both range and identity, so removing an unregistered group changes nothing.
    if (group.index >= m_Groups.size() || m_Groups[group.index] != &group)
        return;
    const size_t removed = group.index;
    const size_t lastIndex = m_Groups.size() - 1;
    SortingGroup* last = m_Groups.back();
    m_Groups[removed] = last;
    // Of groups 0, 1, 2, removing 0 puts group 2 at index 0. If the removed group is itself the
    // last, this changes nothing, and its index is cleared only further down, after its last use.
    last->index = group.index;
    m_Groups.pop_back();
    // Records keep the groups' indices, so a camera never copies the record of a group that is gone.
    if (lastIndex < m_Records.size())
    {
        m_Records[removed] = m_Records[lastIndex];
        m_Records.resize_uninitialized(lastIndex);
    }
    group.index = kSortingGroupNone;
    group.RemoveFromList();
}

SortingGroupManager* GetSortingGroupManager() { return g_SortingGroupManager; }

SortingGroup* FindEnclosingSortingGroup(const Renderer& renderer)
{
    const SortingGroupManager* manager = GetSortingGroupManager();
    if (manager == nullptr)
        return nullptr;
    for (const GameObject* gameObject = renderer.GetGameObjectPtr(); gameObject != nullptr;
         gameObject = ParentGameObject(*gameObject))
    {
        SortingGroup* group = FindGroupOn(*manager, *gameObject);
        // A disabled group or inactive object does not end the search; the walk goes on to the
        // next ancestor.
        if (group != nullptr && gameObject->IsActive() && group->enabled && group->index != kSortingGroupNone)
            return group;
    }
    return nullptr;
}
