/*
 * Exercises the sorting-group manager with groups made in code: key order, dirty marking, record
 * upkeep on removal, and the way from a renderer to its group. The manager is global and lives on
 * between tests, so the fixture's teardown unregisters its groups before they are destroyed. Tests
 * that call AddGroups start from an empty manager and get root, child and other at indices 0, 1
 * and 2. The order of updates is read from a log that the groups share.
 */
#include "Runtime/Graphics/Renderer/SortingGroupManager.h"

#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Renderer/RendererSortingGroup.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A group made in code whose update logs its name and leaves the dirty list.
class TestSortingGroup final : public SortingGroup
{
  public:
    TestSortingGroup(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
    void UpdateSortingGroup() override
    {
        // Logs and then unlinks, so a group appears once per marking however often the manager
        // updates.
        m_Log.push_back(m_Name);
        dirty = false;
        RemoveFromList();
    }

  private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

// The uint16_t casts stop sign extension: a low half of -1 gives 0xFFFF and leaves the high half's
// bits alone, so Pack(-1, 32767) is 0x7FFFFFFF.
int32_t Pack(int16_t low, int16_t high) { return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low)); }

class SortingGroupManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Creates the manager if there is none and keeps an existing one, so this can run before
        // each test.
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        ASSERT_NE(GetSortingGroupManager(), nullptr);
    }
    void TearDown() override
    {
        // The manager holds plain pointers to these members. Tests that never registered them, or
        // already removed them, are fine here because RemoveGroup ignores such groups.
        for (TestSortingGroup* group : {&root, &child, &other})
            Manager().RemoveGroup(*group);
    }
    static SortingGroupManager& Manager() { return *GetSortingGroupManager(); }
    // Registers the three groups: `root` and `other` at the top, `child` inside `root`.
    void AddGroups()
    {
        for (TestSortingGroup* group : {&root, &child, &other})
        {
            Manager().AddGroup(*group);
            // A group needs a registered root before marking it dirty links it into the list; a
            // top-level group is its own root.
            group->rootGroup = group == &child ? &root : group;
        }
        // Set after the loop, since root has no index until it is added.
        child.parentIndex = root.index;
    }

    // Declared before the groups, which keep a reference to it, so it is built first and destroyed
    // last.
    std::vector<std::string> log;
    TestSortingGroup root{"root", log};
    TestSortingGroup child{"child", log};
    TestSortingGroup other{"other", log};
    RendererTestObjects objects;
};

TEST(SortingGroupSortKey, OrdersByTheLowHalfThenTheHighHalf)
{
    struct Case
    {
        int16_t low, high;
        uint32_t key;
    };
    // Zero, both extremes and a mixed pair. Low -32768 maps to 0 and high 32767 to 0xFFFF, hence
    // 0x0000FFFF.
    const Case cases[] = {
        {0, 0, 0x80008000u}, {-32768, 32767, 0x0000FFFFu}, {32767, -32768, 0xFFFF0000u}, {1, -1, 0x80017FFFu}};
    for (const Case& c : cases)
        EXPECT_EQ(SortingGroupManager::SortKeyOf(Pack(c.low, c.high)), c.key) << c.low << " " << c.high;
    // One step in the low half outweighs the whole range of the high half: 0x7FFFFFFF against
    // 0x80000000.
    EXPECT_LT(SortingGroupManager::SortKeyOf(Pack(-1, 32767)), SortingGroupManager::SortKeyOf(Pack(0, -32768)));
}

TEST_F(SortingGroupManagerTest, WithoutGroupsTheUpdateDoesNothingAndTheCameraCopiesNoRecords)
{
    // Called through the player loop's slot, which also checks that start-up installed it.
    PlayerLoopUpdateFunction update = GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateSortingGroupsUpdate];
    ASSERT_NE(update, nullptr);
    update();
    dynamic_array<SortingGroupSortRecord> records{MemLabelId(kMemTempAlloc)};
    // Filled beforehand, so an empty result shows that the copy replaces old entries instead of
    // adding to them.
    records.resize_initialized(3);
    Manager().CopyRecords(records);
    EXPECT_TRUE(records.empty());
}

TEST_F(SortingGroupManagerTest, MarkDirtyMovesGroupsToTheFrontAndTheUpdateWritesTopLevelRecords)
{
    AddGroups();
    GameObject& gameObject = objects.MakeGameObject("group");
    gameObject.QueryTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    root.gameObject = &gameObject;
    root.packedSorting = Pack(-32768, 32767);

    Manager().MarkDirty(kSortingGroupNone);
    // With three groups, 3 is the first index past the end.
    Manager().MarkDirty(3);
    EXPECT_FALSE(root.dirty || child.dirty || other.dirty);

    Manager().MarkDirty(root.index);
    Manager().MarkDirty(other.index);
    // The repeated mark finds the group already in front. The list is now other, root, the reverse
    // of the order in which they were first marked.
    Manager().MarkDirty(other.index);
    EXPECT_TRUE(Manager().IsFirstDirty(other));
    // A group whose root is not registered is only flagged.
    TestSortingGroup loose{"loose", log};
    loose.rootGroup = &loose;
    Manager().MarkGroupDirty(loose);
    EXPECT_TRUE(loose.dirty);
    EXPECT_FALSE(loose.IsInList());

    // Would give sort key 0x80058005 if the child's record were written, so the 0 expected below
    // is telling.
    child.packedSorting = Pack(5, 5);
    Manager().Update();
    // The child was never marked, so its update does not run.
    EXPECT_EQ(log, (std::vector<std::string>{"other", "root"}));
    dynamic_array<SortingGroupSortRecord> records{MemLabelId(kMemTempAlloc)};
    Manager().CopyRecords(records);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[root.index].position, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(records[root.index].scale, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(records[root.index].sortKey, 0x0000FFFFu);
    // No game object and packedSorting 0: still a top-level group, so it gets a record, with both
    // halves at 0x8000.
    EXPECT_EQ(records[other.index].sortKey, 0x80008000u);
    // The child sorts inside its parent: its record is not written.
    EXPECT_EQ(records[child.index].sortKey, 0u);
}

TEST_F(SortingGroupManagerTest, ARemovedGroupTakesItsRecordAlongAndTheLastGroupKeepsItsOwn)
{
    AddGroups();
    // Gives key 0x80078009, which sets this record apart from root's 0x80008000.
    other.packedSorting = Pack(7, 9);
    Manager().Update();
    // Moves other from index 2 to 0. No update follows before the copy, so its record can only
    // have come along with the removal.
    Manager().RemoveGroup(root);
    dynamic_array<SortingGroupSortRecord> records{MemLabelId(kMemTempAlloc)};
    Manager().CopyRecords(records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(other.index, 0u);
    EXPECT_EQ(records[other.index].sortKey, SortingGroupManager::SortKeyOf(Pack(7, 9)));

    Manager().RemoveGroup(child);
    Manager().RemoveGroup(other);
    // Returns at once with no groups left; the records were already dropped by the removals.
    Manager().Update();
    Manager().CopyRecords(records);
    EXPECT_TRUE(records.empty());
}

TEST_F(SortingGroupManagerTest, ARenderersChangedSortingReachesItsGroupOrTheNearestEnclosingOne)
{
    AddGroups();
    GameObject& top = objects.MakeGameObject("top");
    GameObject& middle = objects.MakeGameObject("middle");
    GameObject& leaf = objects.MakeGameObject("leaf");
    middle.QueryTransform()->SetParent(top.QueryTransform());
    leaf.QueryTransform()->SetParent(middle.QueryTransform());
    PlainTestRenderer& renderer = objects.Add<PlainTestRenderer>(leaf);
    // Groups sit on top and middle, while child has no game object and so cannot be found by the
    // walk up from leaf.
    root.gameObject = &top;
    other.gameObject = &middle;

    // Its own group, by index.
    renderer.SetSortingGroupID(root.index);
    OnRendererSortingChanged(renderer);
    EXPECT_TRUE(root.dirty);

    // Without an index: the nearest enabled group; a disabled one is passed over.
    root.dirty = false;
    renderer.SetSortingGroupID(kSortingGroupNone);
    EXPECT_EQ(FindEnclosingSortingGroup(renderer), &other);
    // The walk passes middle's disabled group and goes on to root on top.
    other.enabled = false;
    EXPECT_EQ(FindEnclosingSortingGroup(renderer), &root);
    OnRendererSortingChanged(renderer);
    EXPECT_TRUE(root.dirty);
    EXPECT_TRUE(Manager().IsFirstDirty(root));
    FindRendererSortingGroup(renderer);
    // The lookup stores the index of the group it found in the renderer.
    EXPECT_EQ(renderer.GetSortingGroupID(), root.index);

    // None found: the renderer's index is cleared.
    root.enabled = false;
    renderer.SetSortingGroupID(kSortingGroupNone);
    EXPECT_EQ(FindEnclosingSortingGroup(renderer), nullptr);
    // A nonzero order, so the 0 expected below shows that it is cleared together with the index.
    renderer.SetSortingGroupOrder(7);
    FindRendererSortingGroup(renderer);
    EXPECT_EQ(renderer.GetSortingGroupID(), kSortingGroupNone);
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 0u);
}
} // namespace
