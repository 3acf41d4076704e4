/*
 * Tests the slot storage at two levels: directly on hierarchies made with Create, and through
 * transforms built by the fixture, whose storage is reached by GetTransformAccess. They pin the
 * scale flags, the free and depth-first chains, change marking, growth, and the passage of values
 * between storage and fields. The tests that read slots by number first detach and rebuild, so
 * that slot order equals depth-first order. The death test at the end covers slot arguments just
 * outside the storage.
 */
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"

#include "Runtime/BaseClasses/Transform/TransformTestFixture.h"
#include "Runtime/TestSupport/AssertDeathTest.h"

#include <gtest/gtest.h>

namespace
{
TEST(TransformHierarchy, TypeFlagsOfScales)
{
    // Flags are a scale class (0 none, 1 uniform, 2 non-uniform) plus 4 for an odd number of
    // negative components. {-1, 1, 1} gives 2 + 4 = 6, while {-1, -1, 1} has two negatives and
    // stays at 2. {-2, -2, -2} expects 6 and not 5, so equal negative components do not count as
    // uniform. Negative zero counts as negative, and a deviation of 0.00005 from one is tolerated
    // where 0.0002 is not.
    const struct
    {
        Vector3f scale;
        int32_t flags;
    } cases[] = {
        {{1, 1, 1}, 0},  {{2, 2, 2}, 1},    {{1, 1, 1.00005f}, 0}, {{1, 1, 1.0002f}, 2}, {{-1, -1, 1}, 2},
        {{-1, 1, 1}, 6}, {{-2, -2, -2}, 6}, {{0, 0, 0}, 1},        {{-0.0f, 1, 1}, 6},   {{1, 2, 1}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeTransformType(c.scale), c.flags) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST(TransformHierarchy, CreateChainsEverySlotAsFree)
{
    TransformHierarchy* h = TransformHierarchy::Create(3, kMemTransform);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->capacity, 3u);
    EXPECT_EQ(h->firstFreeIndex, 0);
    EXPECT_EQ(h->queueIndex, kHierarchyNotQueued);
    // Free slots are linked in ascending order in both directions, with -1 at either end.
    const int32_t next[] = {1, 2, -1}, prev[] = {-1, 0, 1};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(h->nextIndex[i], next[i]);
        EXPECT_EQ(h->prevIndex[i], prev[i]);
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h->trs) % 16, 0u);
    TransformHierarchy::Destroy(h);

    // A request for zero slots is raised to one.
    TransformHierarchy* minimal = TransformHierarchy::Create(0, kMemTransform);
    EXPECT_EQ(minimal->capacity, 1u);
    TransformHierarchy::Destroy(minimal);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class TransformHierarchyTree : public TransformTest
{
};

TEST_F(TransformHierarchyTree, RebuildLaysTheTreeOutDepthFirst)
{
    Transform& root = MakeNode("root");
    Transform& a = MakeNode("A", &root);
    MakeNode("C", &a);
    Transform& b = MakeNode("B", &root);
    // A fresh rebuild of the whole tree, as loading does.
    root.DetachHierarchy();
    // Called on a child on purpose: the rebuild has to start from the root and cover the whole
    // tree whichever transform asks for it.
    b.RebuildHierarchy();

    const TransformHierarchy& h = *root.GetTransformAccess().hierarchy;
    EXPECT_EQ(NamesInSlotOrder(root), (std::vector<std::string>{"root", "A", "C", "B"}));
    // Sizes include the slot itself: root 4, A with C 2, and the leaves C and B 1 each. C's parent
    // is slot 1, and B, in slot 3, points back to slot 0.
    const uint32_t sizes[] = {4, 2, 1, 1};
    const int32_t parents[] = {-1, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(h.subtreeSize[i], sizes[i]);
        EXPECT_EQ(h.parentIndex[i], parents[i]);
    }
    // A rebuild allocates exactly as many slots as there are transforms, so the free chain is
    // empty.
    EXPECT_EQ(h.capacity, 4u);
    EXPECT_EQ(h.firstFreeIndex, -1);
    ExpectConsistent(root);
}

TEST_F(TransformHierarchyTree, MarkChangedTouchesTheSubtreeOnly)
{
    Transform& root = MakeNode("root");
    Transform& a = MakeNode("A", &root);
    MakeNode("C", &a);
    MakeNode("B", &root);
    root.DetachHierarchy();
    root.RebuildHierarchy();
    TransformHierarchy& h = *root.GetTransformAccess().hierarchy;
    for (int i = 0; i < 4; ++i)
    {
        h.interestMask[i] = 0xF0;
        h.changeMask[i] = 0;
    }
    // Clears what building the tree may have marked, so that the final check sees the bits of this
    // one call.
    h.combinedChangeMask = 0;
    // The slots' interest was written directly, so the combined mask is widened by hand to keep
    // covering it.
    h.combinedInterestMask |= 0xF0;
    // Slot 1 is A. Its self mask 0x11 is cut by the interest 0xF0 to 0x10, its descendant C in
    // slot 2 gets 0x20, and the root and B stay at 0. The combined mask is 0x10 | 0x20 = 0x30.
    h.MarkChanged(1, 0x10 | 0x1, 0x20);
    const uint64_t expected[] = {0, 0x10, 0x20, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(h.changeMask[i], expected[i]) << i;
    EXPECT_EQ(h.combinedChangeMask, 0x30u);
}

TEST_F(TransformHierarchyTree, EnsureCapacityDoublesWhatIsNeeded)
{
    Transform& root = MakeNode("root");
    MakeNode("A", &root);
    MakeNode("B", &root);
    root.ResizeHierarchy(4);
    ASSERT_EQ(root.GetTransformAccess().hierarchy->capacity, 4u);
    // The argument is the number of extra slots: 3 used + 1 = 4 still fits.
    root.EnsureCapacity(1);
    EXPECT_EQ(root.GetTransformAccess().hierarchy->capacity, 4u);
    // 3 used + 3 = 6 exceeds 4, so the storage grows to twice the need, 12.
    root.EnsureCapacity(3);
    EXPECT_EQ(root.GetTransformAccess().hierarchy->capacity, 12u);
    ExpectConsistent(root);
}

TEST_F(TransformHierarchyTree, WorldTypeCombinesMirrorsByExclusiveOr)
{
    Transform& parent = MakeNode("parent");
    Transform& child = MakeNode("child", &parent);
    parent.SetLocalScale(Vector3f(-1, 1, 1));
    child.SetLocalScale(Vector3f(-1, 1, 1));
    // Both scales have flags 6. The two mirror bits cancel and the non-uniform class remains.
    EXPECT_EQ(child.GetTransformType(), 2);
    child.SetLocalScale(Vector3f(2, 2, 2));
    // The child is now uniform (1) under a parent with 6: one mirror is left, and non-uniform
    // outweighs uniform, giving 2 + 4.
    EXPECT_EQ(child.GetTransformType(), 6);
    parent.SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(child.GetTransformType(), 1);
}

TEST_F(TransformHierarchyTree, DetachKeepsTheValuesInTheFields)
{
    Transform& root = MakeNode("root");
    Transform& child = MakeNode("child", &root);
    child.SetLocalPosition(Vector3f(1, 2, 3));
    root.DetachHierarchy();
    EXPECT_FALSE(child.HasHierarchy());
    // Has to come before GetLocalPosition, which would create storage again and no longer show
    // what the detach left in the field.
    EXPECT_EQ(child.GetSerializedLocalPosition(), Vector3f(1, 2, 3));
    // Any access builds storage again from the fields.
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(1, 2, 3));
    ExpectConsistent(root);
}

TEST(TransformHierarchyDeathTest, SlotArgumentsOutsideTheStorageAssert)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // The threadsafe style runs each death statement in a freshly started process that repeats the
    // test up to that point.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* name;
        void (*call)(TransformHierarchy& h, int32_t slot);
    } cases[] = {
        {"MarkChanged", [](TransformHierarchy& h, int32_t slot) { h.MarkChanged(slot, 1, 1); }},
        {"WriteLocalPosition",
         [](TransformHierarchy& h, int32_t slot) {
             h.WriteLocalPosition(slot, {1, 2, 3}, 1, 1);
         }},
        {"UpdateTransformType", [](TransformHierarchy& h, int32_t slot) { h.UpdateTransformType(slot); }},
        {"GetWorldTransformType", [](TransformHierarchy& h, int32_t slot) { h.GetWorldTransformType(slot); }},
        {"InsertAfter", [](TransformHierarchy& h, int32_t slot) { h.InsertAfter(0, slot, slot); }},
        {"Unlink", [](TransformHierarchy& h, int32_t slot) { h.Unlink(slot, slot); }},
    };
    TransformHierarchy* h = TransformHierarchy::Create(3, kMemTransform);
    for (const auto& c : cases)
    {
        // The nearest invalid values on both sides of a capacity of 3. The crash happens in the
        // child process, so h stays usable for the next case.
        for (const int32_t slot : {-1, 3})
            EXPECT_DEATH(c.call(*h, slot), "IsSlot\\(") << c.name << " at slot " << slot;
    }
    TransformHierarchy::Destroy(h);
}
} // namespace
