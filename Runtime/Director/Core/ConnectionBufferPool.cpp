/*
 * Recycles connection buffers through one free list per size class. A buffer moves from NewBuffer
 * to its user, back through ReleaseConnectionBuffer onto the list of its class, and out again
 * through AcquireConnectionBuffer. An acquire that finds its list empty allocates and sets a
 * shared flag, which PrewarmConnectionBuffers later reads to refill exhausted classes.
 * FreeConnectionBuffers deletes only what lies on the free lists, so buffers still in use are left
 * alone.
 */
#include "Runtime/Director/Core/ConnectionBufferPool.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicStack.h"

#include <atomic>

namespace
{
constexpr double kGrowthFactor = 1.0;

struct SizeClass
{
    AtomicStack freeList;
    std::atomic<int32_t> created{0};
    std::atomic<int32_t> inUse{0};
};

struct ConnectionBufferPool
{
    SizeClass classes[kConnectionSizeClassCount];
    std::atomic<bool> grew{false};
};

ConnectionBufferPool& Pool()
{
    static ConnectionBufferPool* pool = VORUN_NEW(ConnectionBufferPool, kMemDirector)();
    return *pool;
}

// The cast is valid only while the link is the first member, which the static_assert below
// enforces.
PlayableConnections* BufferOfLink(AtomicNode* link) { return reinterpret_cast<PlayableConnections*>(link); }

PlayableConnections* NewBuffer(int32_t sizeClass)
{
    PlayableConnections* buffer = VORUN_NEW(PlayableConnections, kMemDirector)();
    buffer->sizeClass = sizeClass;
    // Class 0 reserves 4 entries and each class doubles that: class 3 reserves 4 << 3 = 32.
    buffer->inputs.reserve(4u << sizeClass);
    buffer->outputs.reserve(4u << sizeClass);
    Pool().classes[sizeClass].created.fetch_add(1, std::memory_order_relaxed);
    return buffer;
}

int32_t CountFree(AtomicStack& stack)
{
    // Only for the counts report: pops everything and pushes it back.
    AtomicNode* first = stack.PopAll();
    // PushAll needs a first and a last node, so an empty stack returns early.
    if (first == nullptr)
        return 0;
    int32_t count = 1;
    AtomicNode* last = first;
    while (AtomicNode* next = last->next.load(std::memory_order_acquire))
    {
        last = next;
        ++count;
    }
    stack.PushAll(first, last);
    return count;
}
} // namespace

static_assert(offsetof(PlayableConnections, link) == 0);

PlayableConnections* AcquireConnectionBuffer(int32_t sizeClass)
{
    SizeClass& entry = Pool().classes[sizeClass];
    entry.inUse.fetch_add(1, std::memory_order_relaxed);
    if (AtomicNode* link = entry.freeList.Pop())
        return BufferOfLink(link);
    Pool().grew.store(true, std::memory_order_relaxed);
    return NewBuffer(sizeClass);
}

void ReleaseConnectionBuffer(PlayableConnections* buffer)
{
    buffer->inputs.clear();
    buffer->outputs.clear();
    SizeClass& entry = Pool().classes[buffer->sizeClass];
    entry.inUse.fetch_sub(1, std::memory_order_relaxed);
    // The push comes last: from here another thread may pop the buffer, so it must already be
    // emptied and counted out.
    entry.freeList.Push(&buffer->link);
}

PlayableConnections* GrowConnectionBuffer(PlayableConnections* buffer)
{
    // The buffer keeps its class number although it now holds more, so it returns to the top class
    // on release.
    if (buffer->sizeClass == kConnectionSizeClassCount - 1)
    {
        buffer->inputs.reserve(2 * buffer->inputs.capacity());
        buffer->outputs.reserve(2 * buffer->outputs.capacity());
        return buffer;
    }
    PlayableConnections* grown = AcquireConnectionBuffer(buffer->sizeClass + 1);
    grown->inputs.assign(buffer->inputs.begin(), buffer->inputs.end());
    grown->outputs.assign(buffer->outputs.begin(), buffer->outputs.end());
    // Release only after copying, because it clears the old arrays.
    ReleaseConnectionBuffer(buffer);
    return grown;
}

void PrewarmConnectionBuffers()
{
    ConnectionBufferPool& pool = Pool();
    if (!pool.grew.load(std::memory_order_relaxed))
        return;
    for (int32_t sizeClass = 0; sizeClass < kConnectionSizeClassCount; ++sizeClass)
    {
        SizeClass& entry = pool.classes[sizeClass];
        const int32_t created = entry.created.load(std::memory_order_relaxed);
        if (created < 1 || !entry.freeList.IsEmpty())
            continue;
        // The count is taken before NewBuffer raises the created counter, so the loop has a fixed
        // end. A class with 6 created and none free gets 6 more and then stands at 12.
        const int32_t count = static_cast<int32_t>(created * kGrowthFactor);
        for (int32_t i = 0; i < count; ++i)
            entry.freeList.Push(&NewBuffer(sizeClass)->link);
    }
    pool.grew.store(false, std::memory_order_relaxed);
}

void FreeConnectionBuffers()
{
    for (SizeClass& entry : Pool().classes)
    {
        AtomicNode* link = entry.freeList.PopAll();
        while (link != nullptr)
        {
            // The link lives inside the buffer, so the next one is read before the delete.
            AtomicNode* next = link->next.load(std::memory_order_acquire);
            PlayableConnections* buffer = BufferOfLink(link);
            VORUN_DELETE(buffer, kMemDirector);
            entry.created.fetch_sub(1, std::memory_order_relaxed);
            link = next;
        }
    }
}

ConnectionClassCounts GetConnectionClassCounts(int32_t sizeClass)
{
    SizeClass& entry = Pool().classes[sizeClass];
    return {entry.created.load(std::memory_order_relaxed), entry.inUse.load(std::memory_order_relaxed),
            CountFree(entry.freeList)};
}
