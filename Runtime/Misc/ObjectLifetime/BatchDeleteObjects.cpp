/*
 * Unregisters objects on the main thread and has a worker thread destroy them, with a ring buffer
 * carrying the batches between the two. BeginDeleteBatch writes a count and reserves places in the
 * ring, the caller fills them, and EndDeleteBatch unregisters the objects and submits the batch.
 * The worker loop reads the same layout back, deletes the objects and only then releases the ring
 * space. Without a worker the same calls use a static array and delete in EndDeleteBatch. At most
 * one batch may be open at a time, because both the ring's write position and the static array are
 * shared.
 */
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <atomic>

namespace
{
// With 8-byte pointers a full batch takes at most 4 + 4 + 2048 = 2056 bytes, so hundreds of them
// can wait in the ring.
constexpr uint32_t kStreamSize = 1048576;
// Between the minimum and the default: freeing may lag, it must not compete with the frame.
constexpr int32_t kWorkerPriority = 1;
// Writer and reader must pass the same alignment, or the reader would look for the places at
// another offset than the one they were written to.
constexpr uint32_t kPlaceAlignment = 8;
constexpr int32_t kStopCount = 0;

// Members are destroyed in reverse order, so the thread object goes before the stream its loop
// reads from.
struct BatchDeleteWorker
{
    BatchDeleteWorker() : stream(ThreadedStreamBuffer::kModeThreaded, kStreamSize, kMemGarbageCollector) {}

    ThreadedStreamBuffer stream;
    Thread thread;
};

BatchDeleteWorker* g_Worker = nullptr;
bool g_BatchOpen = false;
// The places of a batch while no worker runs; main thread.
Object* g_ImmediatePlaces[kMaxObjectsPerDeleteBatch];

// Written by the worker, read by anyone.
std::atomic<uint64_t> g_Batches{0};
std::atomic<uint64_t> g_Places{0};
std::atomic<uint64_t> g_DeletedObjects{0};

// Null places count as places but not as deleted objects: a batch of 10 places with 4 objects adds
// 10 and 4. Relaxed order is enough because no other data is published through these counters.
void DeletePlaces(Object* const* places, uint32_t count)
{
    uint64_t deleted = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (places[i] == nullptr)
            continue;
        Object::DeleteUnregistered(places[i]);
        ++deleted;
    }
    g_Batches.fetch_add(1, std::memory_order_relaxed);
    g_Places.fetch_add(count, std::memory_order_relaxed);
    g_DeletedObjects.fetch_add(deleted, std::memory_order_relaxed);
}

// The worker thread.
void* RunBatchDeleteLoop(void* userData)
{
    ThreadedStreamBuffer& stream = static_cast<BatchDeleteWorker*>(userData)->stream;
    for (;;)
    {
        const int32_t count = stream.ReadValueType<int32_t>();
        if (count == kStopCount)
            break;
        VORUN_ASSERT(count > 0 && count <= int32_t(kMaxObjectsPerDeleteBatch), "corrupt delete batch");
        // The pointer leads into the ring itself, so the space may be released only after
        // DeletePlaces is done with it; the writer could otherwise overwrite places not yet read.
        const auto* places = static_cast<Object* const*>(
            stream.GetReadDataPointer(uint32_t(count) * uint32_t(sizeof(Object*)), kPlaceAlignment));
        if (places != nullptr)
            DeletePlaces(places, uint32_t(count));
        stream.ReadReleaseData();
    }
    stream.ReadReleaseData();
    return nullptr;
}

// Hands the objects over in full batches; `fill` puts the object of position i into a place.
template <typename Fill> void DeleteInBatches(size_t count, Fill fill)
{
    // The remaining count is above 0 here, so each batch reserves at least one place and the loop
    // advances; 600 objects go as 256, 256 and 88. `fill` runs batch by batch, after the objects
    // of earlier batches have been unregistered.
    for (size_t first = 0; first < count;)
    {
        DeleteBatch batch;
        BeginDeleteBatch(batch, count - first);
        for (uint32_t i = 0; i < batch.capacity; ++i)
            batch.places[batch.size++] = fill(first + i);
        first += batch.capacity;
        EndDeleteBatch(batch);
    }
}
} // namespace

void StartBatchDelete()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_Worker != nullptr)
        return;
    // The counters are reset before the new thread exists, so the reset cannot wipe out anything
    // it adds.
    g_Batches.store(0, std::memory_order_relaxed);
    g_Places.store(0, std::memory_order_relaxed);
    g_DeletedObjects.store(0, std::memory_order_relaxed);
    g_Worker = VORUN_NEW(BatchDeleteWorker, kMemGarbageCollector)();
    g_Worker->thread.SetName("BatchDeleteObjects");
    g_Worker->thread.SetPriority(kWorkerPriority);
    if (!g_Worker->thread.Run(&RunBatchDeleteLoop, g_Worker))
    {
        // Deletion still works, on the main thread.
        ErrorString("The object deletion thread could not be started.");
        VORUN_DELETE(g_Worker, kMemGarbageCollector);
        g_Worker = nullptr;
    }
}

void StopBatchDelete()
{
    VORUN_ASSERT_MAIN_THREAD();
    VORUN_ASSERT(!g_BatchOpen, "a delete batch is still open");
    if (g_Worker == nullptr)
        return;
    // The stop count queues behind the batches already submitted, so the worker gets to it only
    // after freeing them.
    g_Worker->stream.WriteValueType<int32_t>(kStopCount);
    g_Worker->stream.WriteSubmitData(true);
    // The stream belongs to the worker object, so the thread must have ended before that object is
    // deleted.
    g_Worker->thread.WaitForExit();
    VORUN_DELETE(g_Worker, kMemGarbageCollector);
    g_Worker = nullptr;
}

bool IsBatchDeleteRunning() { return g_Worker != nullptr; }

void BeginDeleteBatch(DeleteBatch& batch, size_t count)
{
    VORUN_ASSERT_MAIN_THREAD();
    VORUN_ASSERT(!g_BatchOpen, "one delete batch at a time");
    batch = DeleteBatch();
    // A count of 0 in the stream would stop the worker.
    if (count == 0)
        return;
    batch.capacity = uint32_t(std::min<size_t>(count, kMaxObjectsPerDeleteBatch));
    g_BatchOpen = true;
    if (g_Worker == nullptr)
    {
        batch.places = g_ImmediatePlaces;
        return;
    }
    ThreadedStreamBuffer& stream = g_Worker->stream;
    // The count is written before the caller has filled anything, so it is the capacity and not
    // the number of objects. The worker will therefore walk every reserved place.
    stream.WriteValueType<int32_t>(int32_t(batch.capacity));
    batch.places =
        static_cast<Object**>(stream.GetWriteDataPointer(batch.capacity * uint32_t(sizeof(Object*)), kPlaceAlignment));
    VORUN_ASSERT(batch.places != nullptr, "a delete batch always fits the ring");
}

void EndDeleteBatch(DeleteBatch& batch)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (batch.capacity == 0)
        return;
    VORUN_ASSERT(batch.size <= batch.capacity, "delete batch overfilled");
    LockObjectCreation();
    for (uint32_t i = 0; i < batch.size; ++i)
    {
        // Nothing in this batch is freed before the hand-over below, so an object listed twice can
        // still be asked for its id the second time.
        Object* object = batch.places[i];
        if (object == nullptr)
            continue;
        // An unregistered object has no id: an earlier place of this batch holds it.
        if (object->GetInstanceID() == kInstanceIDNone)
            batch.places[i] = nullptr;
        else
            Object::UnregisterForDestroy(object);
    }
    UnlockObjectCreation();
    // The worker goes by the capacity, and the unfilled places may still hold pointers from
    // earlier batches, so they have to be nulled before the batch is submitted.
    std::fill(batch.places + batch.size, batch.places + batch.capacity, nullptr);
    g_BatchOpen = false;

    if (g_Worker != nullptr)
        g_Worker->stream.WriteSubmitData(true);
    else
        DeletePlaces(batch.places, batch.capacity);
    // After the hand-over the places belong to the worker. Clearing the handle drops the pointer,
    // and a second EndDeleteBatch on it returns at the capacity check.
    batch = DeleteBatch();
}

void DeleteObjects(Object* const* objects, size_t count)
{
    DeleteInBatches(count, [objects](size_t i) { return objects[i]; });
}

void DeleteObjectsByInstanceID(const InstanceID* ids, size_t count)
{
    // Ids are looked up as each batch is filled, so an id repeated in a later batch finds no
    // object and leaves a null place.
    DeleteInBatches(count, [ids](size_t i) { return LookUpRegistered(ids[i]); });
}

BatchDeleteCounters GetBatchDeleteCounters()
{
    // The three loads are separate, so while the worker runs the values may come from different
    // moments.
    BatchDeleteCounters counters;
    counters.batches = g_Batches.load(std::memory_order_relaxed);
    counters.places = g_Places.load(std::memory_order_relaxed);
    counters.deletedObjects = g_DeletedObjects.load(std::memory_order_relaxed);
    return counters;
}
