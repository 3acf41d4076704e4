#pragma once
// Background deletion. The main thread unregisters objects and hands them over in batches to the
// "BatchDeleteObjects" thread, which runs their destructors and frees their memory, so freeing
// large assets costs the main thread nothing. A batch travels through a 1 MiB ring as an int32
// count (1 to 256; 0 stops the worker), padding to 8 bytes and count object pointers, null
// places allowed.
//
// Threads: every function here belongs to the main thread. Objects of a handed-over batch are
// already out of the instance-id map and the per-type sets, with no instance id, when the worker
// frees them. While no worker runs (before StartBatchDelete, after StopBatchDelete), a batch is
// deleted at once on the calling thread.
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>

class Object;

constexpr uint32_t kMaxObjectsPerDeleteBatch = 256;

// The writer's handle on one batch: `capacity` places reserved, of which the first `size` are
// filled.
struct DeleteBatch
{
    uint32_t capacity = 0;
    uint32_t size = 0;
    Object** places = nullptr;
};

// Starts the worker; once at player start-up. A second call changes nothing.
void StartBatchDelete();
// Lets the worker free every batch handed over so far, then ends and frees it.
void StopBatchDelete();
bool IsBatchDeleteRunning();

// Reserves min(count, 256) places; a count of 0 reserves none. One batch at a time.
void BeginDeleteBatch(DeleteBatch& batch, size_t count);
// Unregisters the objects of the filled places under the object-creation lock, nulls the unfilled
// places and hands the batch over. A place whose object an earlier place already unregistered
// is nulled, so an object listed twice is freed once.
void EndDeleteBatch(DeleteBatch& batch);

// Both in batches of up to 256. By id: ids without a live object leave null places.
void DeleteObjects(Object* const* objects, size_t count);
void DeleteObjectsByInstanceID(const InstanceID* ids, size_t count);

// What batch deletion has freed since the worker last started; exact once StopBatchDelete has
// returned.
struct BatchDeleteCounters
{
    uint64_t batches = 0;
    uint64_t places = 0;
    uint64_t deletedObjects = 0;
};
BatchDeleteCounters GetBatchDeleteCounters();
