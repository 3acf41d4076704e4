#pragma once
// The sorting groups, which let a sub-tree of 2D renderers sort as one unit: the registered
// groups, the list of groups whose renderers changed, and one sort record per group that the
// camera's culling set-up copies every frame. The update runs as the player-loop system
// "PostLateUpdate/SortingGroupsUpdate". This system has no sorting-group component: groups are
// the objects below, made in code, so without them the group array stays empty and the update
// returns at once. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/ListElement.h"

#include <cstdint>

class GameObject;
class Renderer;

// What the manager reads of a sorting group.
class SortingGroup : public ListElement
{
  public:
    SortingGroup() = default;
    virtual ~SortingGroup() = default;
    // The group update, called by the manager's update while the group is in the dirty list; it
    // may unlink the group.
    virtual void UpdateSortingGroup() = 0;

    GameObject* gameObject = nullptr;
    bool enabled = true;
    // Two signed 16-bit halves, low half first.
    int32_t packedSorting = 0;
    bool dirty = false;
    // The enclosing group's index, or kSortingGroupNone.
    uint32_t parentIndex = kSortingGroupNone;
    // The index in the manager's groups, or kSortingGroupNone while not registered.
    uint32_t index = kSortingGroupNone;
    SortingGroup* rootGroup = nullptr;
};

struct SortingGroupSortRecord
{
    Vector3f position;
    Vector3f scale;
    uint32_t sortKey;
};
static_assert(sizeof(SortingGroupSortRecord) == 28);

// The records as a culling pass copied them into its render data.
struct SortingGroupRecords
{
    explicit SortingGroupRecords(MemLabelId label) : records(label) {}
    dynamic_array<SortingGroupSortRecord> records;
};

class SortingGroupManager
{
  public:
    SortingGroupManager();
    ~SortingGroupManager();
    SortingGroupManager(const SortingGroupManager&) = delete;
    SortingGroupManager& operator=(const SortingGroupManager&) = delete;

    // ((low + 0x8000) << 16) | (high + 0x8000): unsigned order by the low half, then the high.
    static uint32_t SortKeyOf(int32_t packedSorting);

    // Runs the dirty groups' updates, then writes the records of the groups without a parent.
    void Update();
    void CopyRecords(dynamic_array<SortingGroupSortRecord>& destination) const;
    // Ignored for kSortingGroupNone and indices past the end.
    void MarkDirty(uint32_t index);
    // The group joins the dirty list's front when its root group is registered.
    void MarkGroupDirty(SortingGroup& group);

    // The group takes the next index; removal moves the last group into the freed index.
    void AddGroup(SortingGroup& group);
    void RemoveGroup(SortingGroup& group);
    uint32_t GetGroupCount() const { return static_cast<uint32_t>(m_Groups.size()); }
    SortingGroup* GetGroup(uint32_t index) const { return index < m_Groups.size() ? m_Groups[index] : nullptr; }
    bool IsFirstDirty(const SortingGroup& group) const { return m_DirtyList.GetNext() == &group; }

  private:
    dynamic_array<SortingGroup*> m_Groups;
    dynamic_array<SortingGroupSortRecord> m_Records;
    ListElement m_DirtyList;
};

// Null outside runtime start-up and shutdown.
SortingGroupManager* GetSortingGroupManager();

// The nearest registered group on the renderer's game object or its ancestors that is active,
// enabled and registered; null when none.
SortingGroup* FindEnclosingSortingGroup(const Renderer& renderer);
