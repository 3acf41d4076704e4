/*
 * Moves real transforms and checks which systems receive the changes, how collection clears them,
 * and what happens when systems, components and hierarchies come and go. The usual sequence is to
 * register a system, create nodes, collect once so that creation's own changes are out of the way,
 * write again, and collect for the assertion. The dispatches and the access registry are
 * process-wide objects reached through getters, so a handle registered by hand has to be
 * unregistered before the test ends, or its bit stays taken for later tests.
 */
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"

#include "Runtime/BaseClasses/Transform/TransformAccessRegistry.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformTestFixture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace
{
class TransformChangeDispatchTest : public TransformTest
{
  protected:
    // Collection runs on real worker threads here.
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }
};

// The engine may already hold some bits, so the test registers until it is refused instead of
// expecting exactly 64 handles.
TEST_F(TransformChangeDispatchTest, SixtyFourSystemsAtMostAndFreedBitsAreReused)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    std::vector<int32_t> handles;
    for (;;)
    {
        // A new capture for each attempt ties the expected message to the call that was refused.
        LogCapture log;
        const int32_t handle = dispatch.RegisterSystem(kChangeWorldPosition);
        if (handle == -1)
        {
            EXPECT_TRUE(log.Contains("Only up to 64 systems are supported in TransformChangeDispatch"));
            break;
        }
        handles.push_back(handle);
        // Ends the otherwise unbounded loop if registration never returns -1.
        ASSERT_LE(handles.size(), 64u);
    }
    std::vector<int32_t> sorted = handles;
    std::sort(sorted.begin(), sorted.end());
    // The top handle is 63, so the last bit of the 64-bit masks is handed out too.
    EXPECT_EQ(sorted.back(), 63);
    ASSERT_NE(std::find(handles.begin(), handles.end(), 5), handles.end()) << "bit 5 taken by the engine";
    // UnregisterSystem resets the variable it is given, so a copy is passed and the list still
    // holds 5. As the other bits are taken, 5 is the only one the next registration can return,
    // and the loop below releases it through the list entry.
    int32_t five = 5;
    dispatch.UnregisterSystem(five);
    EXPECT_EQ(five, -1);
    EXPECT_EQ(dispatch.RegisterSystem(kChangeWorldPosition), 5);
    for (int32_t& handle : handles)
        dispatch.UnregisterSystem(handle);
    // A handle of -1 is accepted and stays -1, so an owner can unregister without checking whether
    // registration succeeded.
    int32_t none = -1;
    dispatch.UnregisterSystem(none);
    EXPECT_EQ(none, -1);
}

// Valid handles here run from 0 to 30, one less than the 32 bits of the per-slot
// hierarchyInterestMask.
TEST_F(TransformChangeDispatchTest, ThirtyOneHierarchySystemsAtMost)
{
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    std::vector<int32_t> handles;
    for (;;)
    {
        LogCapture log;
        // The callback is empty because this test makes no hierarchy change and only counts
        // handles.
        const int32_t handle =
            dispatch.RegisterSystem(kHierarchyChangeChildren, [](const TransformAccess*, uint32_t) {});
        if (handle == -1)
        {
            EXPECT_TRUE(log.Contains("TransformHierarchyChangeDispatch only supports up to 31 systems"));
            break;
        }
        EXPECT_LT(handle, 31);
        handles.push_back(handle);
        ASSERT_LE(handles.size(), 31u);
    }
    EXPECT_FALSE(handles.empty());
    for (int32_t& handle : handles)
        dispatch.UnregisterSystem(handle);
}

// Has-changed bits are polled through the transform and not collected by a system, so they alone
// must not put a hierarchy in the queue.
TEST_F(TransformChangeDispatchTest, OnlyHasChangedBitsNeverQueueAHierarchy)
{
    Transform& node = MakeNode("node");
    // The all-ones mask collects for all 64 systems at once, which takes the new node's hierarchy
    // out of the queue before the real check.
    GetTransformChangeDispatch().AnyChangedAndClear(~uint64_t(0));
    TransformHierarchy& h = *node.GetTransformAccess().hierarchy;
    EXPECT_EQ(h.queueIndex, kHierarchyNotQueued);
    node.SetHasChanged(true);
    node.QueueChanges();
    EXPECT_EQ(h.queueIndex, kHierarchyNotQueued);
}

TEST_F(TransformChangeDispatchTest, SecondCollectionFindsNothingAndOthersStayQueued)
{
    // Both systems ask for the same kind but own different bits, so one write sets two bits on the
    // node's slot.
    ScopedChangeSystem first(kChangeWorldPosition), second(kChangeWorldPosition);
    Transform& node = MakeNode("node");
    first.Collect();
    second.Collect();
    node.SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(first.Collect(), std::vector<std::string>{"node"});
    EXPECT_TRUE(first.Collect().empty());
    TransformHierarchy& h = *node.GetTransformAccess().hierarchy;
    EXPECT_GE(h.queueIndex, 0) << "the second system's bit keeps it queued";
    // queueIndex is the hierarchy's position in the dispatch's queue, and the two have to agree
    // for the hierarchy to be found again when it is removed.
    EXPECT_EQ(GetTransformChangeDispatch().GetQueuedHierarchy(size_t(h.queueIndex)), &h);
    EXPECT_EQ(second.Collect(), std::vector<std::string>{"node"});
    // With the second system's bit collected no bit is left on the hierarchy, so it leaves the
    // queue.
    EXPECT_EQ(h.queueIndex, kHierarchyNotQueued);
}

TEST_F(TransformChangeDispatchTest, PerTypeSystemsSeeOnlyTheirClass)
{
    // Both children live in the same hierarchy and make the same move, so this shows that interest
    // is decided per slot and not per hierarchy.
    ScopedChangeSystem rectOnly(RectTransform::GetClassType(), kChangeWorldPosition);
    Transform& root = MakeNode("root");
    RectTransform& rect = MakeRect("rect", &root);
    Transform& plain = MakeNode("plain", &root);
    rectOnly.Collect();
    rect.SetLocalPosition(Vector3f(0, 0, 3));
    plain.SetLocalPosition(Vector3f(0, 0, 3));
    EXPECT_EQ(rectOnly.Collect(), std::vector<std::string>{"rect"});
}

TEST_F(TransformChangeDispatchTest, ComponentsAddAndRemoveTypeInterest)
{
    ScopedChangeSystem watcher(TransformTestWatched::GetClassType(), kChangeWorldPosition);
    Transform& node = MakeNode("node");
    // The node has no watched component yet, so this move must leave no bit behind for the
    // watcher.
    node.SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_TRUE(watcher.Collect().empty());

    TransformTestWatched& watched = Make<TransformTestWatched>();
    ASSERT_TRUE(AddComponent(node.GetGameObject(), watched));
    node.SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(watcher.Collect(), std::vector<std::string>{"node"});

    // This move is deliberately left uncollected: the slot has a pending bit when the component
    // goes, and the removal has to drop that bit along with the interest.
    node.SetLocalPosition(Vector3f(3, 0, 0));
    GameObject::RemoveComponentAtIndex(node.GetGameObject(), size_t(node.GetGameObject().GetComponentIndex(&watched)));
    const TransformAccess access = node.GetTransformAccess();
    EXPECT_FALSE(TransformChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, watcher.handle));
    EXPECT_TRUE(watcher.Collect().empty()) << "the pending bit went with the interest";
}

// A system that takes over a freed bit must not inherit its predecessor's interest or changes.
TEST_F(TransformChangeDispatchTest, UnregisteringWithdrawsInterestAndPendingBits)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int32_t old = dispatch.RegisterSystemForType(Transform::GetClassType(), kChangeWorldPosition);
    ASSERT_NE(old, -1);
    // Only the type registration gives this node its interest; the later RegisterSystem call names
    // no type, so nothing should be interested through it by default.
    Transform& watched = MakeNode("watched");
    Transform& other = MakeNode("other");
    watched.SetLocalPosition(Vector3f(1, 0, 0));
    // UnregisterSystem sets the handle to -1, so the bit number is saved first for the comparison
    // with the reused one.
    const int32_t oldBit = old;
    dispatch.UnregisterSystem(old);

    const int32_t reused = dispatch.RegisterSystem(kChangeWorldPosition);
    // The remaining checks only mean something if the new system really got the same bit, hence an
    // assertion that stops the test.
    ASSERT_EQ(reused, oldBit);
    const TransformAccess access = watched.GetTransformAccess();
    EXPECT_FALSE(TransformChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, reused));
    EXPECT_EQ(access.hierarchy->changeMask[access.index] & (uint64_t(1) << reused), 0u);

    // Only where the new system asks does it get anything.
    const TransformAccess otherAccess = other.GetTransformAccess();
    // Interest is set on one slot by hand. Both nodes then move, and only this one may be
    // reported.
    dispatch.SetSystemInterested(*otherAccess.hierarchy, otherAccess.index, reused, true);
    watched.SetLocalPosition(Vector3f(2, 0, 0));
    other.SetLocalPosition(Vector3f(2, 0, 0));
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch.GetAndClearChangedTransforms(reused, changed);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].hierarchy->transforms[changed[0].index], &other);
    int32_t handle = reused;
    dispatch.UnregisterSystem(handle);
}

// Builds 40 hierarchies of four transforms and moves every second root. A child's world position
// changes with its root, so 20 hierarchies report 4 transforms each, 80 in total.
TEST_F(TransformChangeDispatchTest, CollectionOverManyHierarchiesReportsEachChangeOnce)
{
    ScopedChangeSystem system(kChangeWorldPosition);
    std::vector<Transform*> roots;
    for (int i = 0; i < 40; ++i)
    {
        Transform& root = MakeNode(("root" + std::to_string(i)).c_str());
        for (int j = 0; j < 3; ++j)
            MakeNode(("child" + std::to_string(i) + "_" + std::to_string(j)).c_str(), &root);
        roots.push_back(&root);
    }
    system.Collect();
    // Using i + 1 gives root 0 a nonzero position as well.
    for (size_t i = 0; i < roots.size(); i += 2)
        roots[i]->SetLocalPosition(Vector3f(float(i + 1), 0, 0));

    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // The bound counts the moved hierarchies only; the 20 untouched ones add nothing.
    EXPECT_EQ(dispatch.CountChangedUpperBound(system.Bit()), 20u * 4u);
    dynamic_array<TransformAccess> accesses(kMemTempAlloc);
    dynamic_array<uint64_t> bits(kMemTempAlloc);
    ASSERT_EQ(dispatch.GetAndClearChangedTransformsWithBits(system.Bit(), accesses, bits), 80u);
    std::vector<Transform*> seen;
    for (size_t i = 0; i < accesses.size(); ++i)
    {
        EXPECT_EQ(bits[i], system.Bit());
        seen.push_back(accesses[i].hierarchy->transforms[accesses[i].index]);
    }
    // Sorting puts equal pointers next to each other, so std::unique returns the end only if no
    // transform was reported twice.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(dispatch.CountChangedUpperBound(system.Bit()), 0u);
    EXPECT_FALSE(dispatch.AnyChangedAndClear(system.Bit()));
}

// A hierarchy that a job still holds among unfenced ones: the collection waits for that job
// and takes its fence over, leaving the others' alone.
TEST_F(TransformChangeDispatchTest, CollectionWaitsForAndTakesOverAHierarchysFence)
{
    ScopedChangeSystem system(kChangeWorldPosition);
    Transform& free = MakeNode("free");
    Transform& held = MakeNode("held");
    system.Collect();
    free.SetLocalPosition(Vector3f(1, 0, 0));
    held.SetLocalPosition(Vector3f(2, 0, 0));
    std::atomic<int> ran{0};
    TransformHierarchy& h = *held.GetTransformAccess().hierarchy;
    // The job writes to a local of this test, so it has to finish before the test returns. Storing
    // its fence in the hierarchy makes the hierarchy count as in use by that job.
    h.fence = ScheduleJobReturnFence([](void* flag) { static_cast<std::atomic<int>*>(flag)->store(1); }, &ran,
                                     kJobScheduleImmediately);
    // Collection empties h.fence, so a copy is kept to complete the job at the end of the test.
    const JobFence job = h.fence;
    EXPECT_TRUE(GetTransformChangeDispatch().AnyChangedAndClear(system.Bit()));
    EXPECT_TRUE(h.fence.IsEmpty());
    EXPECT_TRUE(free.GetTransformAccess().hierarchy->fence.IsEmpty());
    // The flag can only be 1 here if the collection waited for the job.
    EXPECT_EQ(ran.load(), 1);
    JobFence done = job;
    CompleteFence(done);
}

TEST_F(TransformChangeDispatchTest, JobRangesNeverSplitARunOfOneHierarchy)
{
    // These made-up addresses are only compared with each other and never dereferenced.
    TransformHierarchy* a = reinterpret_cast<TransformHierarchy*>(0x10);
    TransformHierarchy* b = reinterpret_cast<TransformHierarchy*>(0x20);
    TransformHierarchy* c = reinterpret_cast<TransformHierarchy*>(0x30);
    // Five entries {a, a, a, b, c} for two jobs become {0, 3} and {3, 2}, because a cut after the
    // second entry would split the run of a. Leading nulls are skipped, so {null, null, a, b}
    // starts at entry 2, and a list of nulls gives no range.
    const struct
    {
        std::vector<TransformHierarchy*> input;
        uint32_t maxJobs;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
    } cases[] = {
        {{a, a, b, b, c, c}, 3, {{0, 2}, {2, 2}, {4, 2}}},
        {{a, a, a, b, c}, 2, {{0, 3}, {3, 2}}},
        {{nullptr, nullptr, a, b}, 4, {{2, 1}, {3, 1}}},
        {{nullptr, nullptr}, 4, {}},
        {{a, b, c}, 1, {{0, 3}}},
    };
    for (const auto& c : cases)
    {
        HierarchyJobRange ranges[16];
        const uint32_t count = SplitIntoHierarchyJobRanges(c.input.data(), uint32_t(c.input.size()), c.maxJobs, ranges);
        ASSERT_EQ(count, c.ranges.size());
        for (uint32_t i = 0; i < count; ++i)
        {
            EXPECT_EQ(ranges[i].start, c.ranges[i].first);
            EXPECT_EQ(ranges[i].count, c.ranges[i].second);
            // Each range repeats the total number of ranges, which may be lower than maxJobs.
            EXPECT_EQ(ranges[i].rangeCount, count);
        }
    }
}

TEST_F(TransformChangeDispatchTest, HierarchyCallbacksGetOnlyInterestedTransforms)
{
    // Static because the callback is a plain function pointer, so its lambda cannot capture a
    // local. For the same reason it is cleared before use.
    static std::vector<std::string> received;
    received.clear();
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    int32_t handle = dispatch.RegisterSystem(
        kHierarchyChangeChildren | kHierarchyChangeReparented,
        [](const TransformAccess* accesses, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
                received.push_back(accesses[i].hierarchy->transforms[accesses[i].index]->GetName());
        });
    ASSERT_NE(handle, -1);
    Transform& root = MakeNode("root");
    Transform& a = MakeNode("a", &root);
    Transform& b = MakeNode("b", &root);
    Transform& leaf = MakeNode("leaf", &a);
    // b is left out on purpose: it gains a child but must not appear in the list. root is expected
    // twice, since the old chain a, root and the new chain b, root both reach it.
    for (Transform* each : {&root, &a, &leaf})
    {
        const TransformAccess access = each->GetTransformAccess();
        TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, handle, true);
    }
    leaf.SetParent(&b);
    // The moved subtree, then the old parent's chain, then the new parent's chain.
    EXPECT_EQ(received, (std::vector<std::string>{"leaf", "a", "root", "root"}));
    dispatch.UnregisterSystem(handle);
}
} // namespace

namespace
{
TEST_F(TransformChangeDispatchTest, AccessHoldersFollowMovesAndLetGoOnDestruction)
{
    TransformAccessRegistry* registry = GetTransformAccessRegistryPtr();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->GetEntryCount(), 0u);
    Transform& root = MakeNode("root");
    Transform& held = MakeNode("held", &root);
    TransformAccess access = held.GetTransformAccess();
    bool dirty = false;
    // The registry keeps the addresses of these two locals and writes through them, so they must
    // stay alive as long as the entry does.
    registry->Add(held.GetInstanceID(), &access, &dirty);

    // Resizing moves the transforms to other storage, so the held access has to be rewritten and
    // its dirty flag raised.
    root.ResizeHierarchy(64);
    EXPECT_TRUE(dirty);
    EXPECT_EQ(access, held.GetTransformAccess());

    // Here the holder is not moved along: its access becomes null and its entry goes, so the
    // registry no longer points at the locals above.
    held.RemoveFromParent();
    EXPECT_EQ(access.hierarchy, nullptr);
    EXPECT_EQ(registry->GetEntryCount(), 0u);
}
} // namespace
