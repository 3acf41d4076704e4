/*
 * Checks the counted references from the collector's side. The fixture builds a collector state by
 * hand, runs the registered root callbacks over it and reads the mark flags back as ids. The
 * counts belong to the whole process and not to the fixture, so a test has to give back what it
 * acquires.
 */
#include "Runtime/Misc/ObjectLifetime/AssetReference.h"

#include "Runtime/Misc/ObjectLifetime/GarbageCollectSharedAssets.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// A collection's candidates by id, none of them marked, with the registered roots run over them.
class CollectorRoots : public testing::Test
{
  protected:
    void AddCandidates(std::initializer_list<InstanceID> ids)
    {
        for (InstanceID id : ids)
        {
            // The map takes the index the entry is about to get, so the insert has to come before
            // the push_back: 100, 200 and 300 map to 0, 1 and 2.
            m_State.idMap.insert(id, uint32_t(m_State.entries.size()));
            m_State.entries.push_back({nullptr, 0});
        }
    }

    // The ids the roots marked, sorted.
    std::vector<InstanceID> MarkRoots()
    {
        // Marks from an earlier run are cleared so that one test can run the roots again after the
        // counts have changed.
        for (GarbageCollectorEntry& entry : m_State.entries)
            entry.flags &= ~GarbageCollectorEntry::kMarked;
        GenericSlowGarbageCollector collector(m_State);
        GlobalCallbacks::Get().extraUnusedAssetRoots.Invoke(collector);
        std::vector<InstanceID> marked;
        for (const auto& bucket : m_State.idMap)
        {
            if ((m_State.entries[bucket.value].flags & GarbageCollectorEntry::kMarked) != 0)
                marked.push_back(bucket.key);
        }
        std::sort(marked.begin(), marked.end());
        // An entry queued twice, or marked without being queued, would make the two sizes differ.
        EXPECT_EQ(marked.size(), collector.GetPendingEntries().size());
        return marked;
    }

    GarbageCollectorState m_State;
};

TEST_F(CollectorRoots, ReferencedIdsAreMarkedWhileTheirCountIsAboveZero)
{
    AddCandidates({100, 200, 300});
    AssetReference first(100);
    AssetReference second(100);
    AssetReference other(200);
    AssetReference none;
    EXPECT_EQ(2, GetAssetReferenceCount(100));
    EXPECT_EQ((std::vector<InstanceID>{100, 200}), MarkRoots());

    {
        // The move takes over the count of `second` without adding one, so the end of the block
        // lowers the count from 2 to 1.
        AssetReference released = std::move(second);
    }
    EXPECT_EQ(1, GetAssetReferenceCount(100));
    other = AssetReference();
    EXPECT_EQ(0, GetAssetReferenceCount(200));
    EXPECT_EQ((std::vector<InstanceID>{100}), MarkRoots());

    // This takes away the count `first` still stands for, so its destructor later finds no entry
    // and changes nothing.
    ReleaseAssetReference(100);
    EXPECT_EQ(0, GetAssetReferenceCount(100));
    EXPECT_TRUE(MarkRoots().empty());
    // Releasing what is not held changes nothing, the holder's own release included.
    ReleaseAssetReference(100);
    ReleaseAssetReference(kInstanceIDNone);
    AcquireAssetReference(kInstanceIDNone);
    EXPECT_EQ(0, GetAssetReferenceCount(kInstanceIDNone));
}

TEST_F(CollectorRoots, MarkingIgnoresNoneUnknownAndAlreadyMarkedIds)
{
    AddCandidates({5, 6});
    GenericSlowGarbageCollector collector(m_State);
    // Id 5 is entry 0 and id 6 is entry 1. Ids 0 and 7 are no candidates and the second 5 is
    // already marked, so 0 and 1 are queued once each.
    for (InstanceID id : {kInstanceIDNone, 7, 5, 5, 6})
        MarkInstanceIDReachable(id, collector);
    EXPECT_EQ((std::vector<uint32_t>{0, 1}),
              std::vector<uint32_t>(collector.GetPendingEntries().begin(), collector.GetPendingEntries().end()));
    EXPECT_NE(0u, m_State.entries[0].flags & GarbageCollectorEntry::kMarked);
    EXPECT_NE(0u, m_State.entries[1].flags & GarbageCollectorEntry::kMarked);
}
} // namespace
