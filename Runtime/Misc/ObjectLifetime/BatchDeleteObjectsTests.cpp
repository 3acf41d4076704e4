/*
 * Runs batch deletion with probe objects whose destruction is noted in a shared record, along with
 * the thread it happened on. The fixture clears the record and starts the worker for each test.
 * Tests that check the worker's results stop it first, because the stop waits for the thread and
 * makes both the record and the counters final. The counters survive a stop and go back to zero at
 * the next start.
 */
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/ObjectLifetime/ObjectLifetimeTestClasses.h"
#include "Runtime/Threads/Semaphore.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class BatchDeleteObjects : public testing::Test
{
  protected:
    void SetUp() override
    {
        GetDeletionRecord().destroyed = 0;
        GetDeletionRecord().destroyedOnMainThread = 0;
        StartBatchDelete();
    }
    // Does nothing when the test has already stopped the worker itself.
    void TearDown() override { StopBatchDelete(); }

    static DeletionProbe& MakeProbe()
    {
        return *static_cast<DeletionProbe*>(Object::Produce(
            DeletionProbe::GetClassType(), DeletionProbe::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    }
};

TEST_F(BatchDeleteObjects, SixHundredIdsGoInBatchesOf256AndIdsWithoutObjectsLeaveNullPlaces)
{
    // Every other id names no live object.
    std::vector<InstanceID> ids;
    for (int i = 0; i < 300; ++i)
    {
        ids.push_back(MakeProbe().GetInstanceID());
        ids.push_back(2000000 + i);
    }
    DeleteObjectsByInstanceID(ids.data(), ids.size());
    // Unregistered on the main thread before the call returns.
    for (InstanceID id : ids)
        EXPECT_EQ(nullptr, LookUpRegistered(id));

    StopBatchDelete();
    const BatchDeleteCounters counters = GetBatchDeleteCounters();
    // The 600 ids split into 256 + 256 + 88 places, and half of those places are null.
    EXPECT_EQ(3u, counters.batches);
    EXPECT_EQ(600u, counters.places);
    EXPECT_EQ(300u, counters.deletedObjects);
    EXPECT_EQ(300, GetDeletionRecord().destroyed);
    EXPECT_EQ(0, GetDeletionRecord().destroyedOnMainThread);
}

TEST_F(BatchDeleteObjects, ABatchReservesAtMost256PlacesAndNullsThoseLeftUnfilled)
{
    struct Case
    {
        size_t requested;
        uint32_t capacity;
    };
    // Five of the six requests reserve places and so make a batch, even though no place is filled;
    // the request for 0 makes none.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{10, 10}, Case{256, 256}, Case{257, 256}, Case{100000, 256}})
    {
        DeleteBatch batch;
        BeginDeleteBatch(batch, c.requested);
        EXPECT_EQ(c.capacity, batch.capacity) << c.requested;
        EXPECT_EQ(0u, batch.size);
        EndDeleteBatch(batch);
    }
    StopBatchDelete();
    // The empty batch wrote nothing: a zero count would have stopped the worker.
    EXPECT_EQ(5u, GetBatchDeleteCounters().batches);
    StartBatchDelete();

    std::vector<InstanceID> ids;
    DeleteBatch batch;
    // Reserves 10 places and fills 4, so the worker must see 6 nulls: 10 places counted, 4 objects
    // deleted.
    BeginDeleteBatch(batch, 10);
    for (int i = 0; i < 4; ++i)
    {
        DeletionProbe& probe = MakeProbe();
        ids.push_back(probe.GetInstanceID());
        batch.places[batch.size++] = &probe;
    }
    EndDeleteBatch(batch);
    for (InstanceID id : ids)
        EXPECT_EQ(nullptr, LookUpRegistered(id));
    StopBatchDelete();
    EXPECT_EQ(1u, GetBatchDeleteCounters().batches);
    EXPECT_EQ(10u, GetBatchDeleteCounters().places);
    EXPECT_EQ(4u, GetBatchDeleteCounters().deletedObjects);
}

TEST_F(BatchDeleteObjects, StopLetsTheWorkerFinishBatchesStillQueued)
{
    // The worker waits inside the first batch while two more are queued behind it.
    Semaphore gate;
    DeletionProbe& blocker = MakeProbe();
    // The gate is set before the hand-over, since the worker may destroy the probe as soon as the
    // batch is submitted.
    blocker.gate = &gate;
    Object* first[] = {&blocker};
    DeleteObjects(first, 1);
    std::vector<Object*> queued;
    for (int i = 0; i < 300; ++i)
        queued.push_back(&MakeProbe());
    DeleteObjects(queued.data(), queued.size());

    // The signal has to come before the stop: StopBatchDelete waits for the worker, which would
    // still be waiting at the gate.
    gate.Signal();
    StopBatchDelete();
    EXPECT_EQ(301, GetDeletionRecord().destroyed);
    // One batch for the blocker, then 256 and 44 places for the 300 queued objects.
    EXPECT_EQ(3u, GetBatchDeleteCounters().batches);
}

TEST_F(BatchDeleteObjects, AnObjectListedTwiceIsFreedOnce)
{
    DeletionProbe& inOneBatch = MakeProbe();
    DeletionProbe& acrossBatches = MakeProbe();
    // Both pointers land in one batch. The first place unregisters the object, and the second then
    // sees it without an id and is nulled.
    Object* objects[] = {&inOneBatch, &inOneBatch};
    DeleteObjects(objects, 2);

    std::vector<InstanceID> ids(300, kInstanceIDNone);
    ids[0] = acrossBatches.GetInstanceID();
    // Position 299 falls into the second batch, which covers 256 to 299. By the time it is filled
    // the first batch has unregistered the object, so the lookup gives null.
    ids[299] = acrossBatches.GetInstanceID();
    DeleteObjectsByInstanceID(ids.data(), ids.size());

    StopBatchDelete();
    EXPECT_EQ(2, GetDeletionRecord().destroyed);
    EXPECT_EQ(2u, GetBatchDeleteCounters().deletedObjects);
}

TEST_F(BatchDeleteObjects, WithoutTheWorkerBatchesAreFreedAtOnce)
{
    StopBatchDelete();
    EXPECT_FALSE(IsBatchDeleteRunning());
    Object* objects[] = {&MakeProbe(), nullptr, &MakeProbe()};
    DeleteObjects(objects, 3);
    // No stop is needed before reading the record, as the objects were destroyed on this thread
    // inside DeleteObjects.
    EXPECT_EQ(2, GetDeletionRecord().destroyed);
    EXPECT_EQ(2, GetDeletionRecord().destroyedOnMainThread);

    StartBatchDelete();
    // The second start must leave the running worker in place; TearDown stops just one.
    StartBatchDelete();
    EXPECT_TRUE(IsBatchDeleteRunning());
}
} // namespace
