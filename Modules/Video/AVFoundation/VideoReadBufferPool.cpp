/*
 * Lends out read buffers by size class and frees those left idle. Take pops a class's newest free
 * buffer or allocates one; Return queues it at age 0, and the return that raises the free count
 * from 0 makes sure the timer runs. Sweep runs on that timer, frees old buffers from the front of
 * the queues and stops the timer once the count is 0. Each class has its own lock, and a separate
 * one guards the timer.
 */
#include "Modules/Video/AVFoundation/VideoReadBufferPool.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>

namespace
{
VideoReadBufferPool* g_VideoReadBufferPool = nullptr;

const RegisterRuntimeInitializeAndCleanup s_Pool([](void*) { g_VideoReadBufferPool = new VideoReadBufferPool(); },
                                                 [](void*)
                                                 {
                                                     delete g_VideoReadBufferPool;
                                                     g_VideoReadBufferPool = nullptr;
                                                 });
} // namespace

VideoReadBufferPool* GetVideoReadBufferPool() { return g_VideoReadBufferPool; }

int32_t VideoReadBufferPool::ClassOf(uint64_t bytes)
{
    int32_t bits = 0;
    // Finds the smallest power of two that holds the request: 131073 bytes gives bits 18 and class
    // 1, 131072 gives 17 and class 0. The bound on bits ends the loop before a shift by 64, which
    // is undefined.
    while (bits < 64 && (uint64_t{1} << bits) < bytes)
        ++bits;
    const int32_t sizeClass = std::max(0, bits - 17);
    return sizeClass < kVideoReadBufferClasses ? sizeClass : -1;
}

VideoReadBufferPool::~VideoReadBufferPool()
{
    {
        SimpleLock::AutoLock lock(m_TimerLock);
        m_Timer.reset();
    }
    // A sweep the timer queued before it stopped still runs on the serial queue: wait for it.
    DispatchQueue::Global(DispatchQueuePriority::Low).Sync([] {});
    for (SizeClass& sizeClass : m_Classes)
        for (const Entry& entry : sizeClass.free)
            VORUN_FREE(kMemVideo, entry.buffer);
}

uint8_t* VideoReadBufferPool::Take(uint64_t bytes)
{
    const int32_t index = ClassOf(bytes);
    if (index < 0)
        return static_cast<uint8_t*>(VORUN_MALLOC(kMemVideo, bytes));
    SizeClass& sizeClass = m_Classes[index];
    {
        ReadWriteSpinLock::AutoWriteLock lock(sizeClass.lock);
        if (!sizeClass.free.empty())
        {
            uint8_t* buffer = sizeClass.free.back().buffer;
            sizeClass.free.pop_back();
            m_FreeCount.fetch_sub(1);
            return buffer;
        }
    }
    return static_cast<uint8_t*>(VORUN_MALLOC(kMemVideo, ClassSize(index)));
}

void VideoReadBufferPool::Return(uint8_t* buffer, uint64_t bytes)
{
    if (buffer == nullptr)
        return;
    const int32_t index = ClassOf(bytes);
    if (index < 0)
    {
        VORUN_FREE(kMemVideo, buffer);
        return;
    }
    {
        ReadWriteSpinLock::AutoWriteLock lock(m_Classes[index].lock);
        m_Classes[index].free.push_back({buffer, 0});
    }
    // The count goes up before the timer lock is taken. If a sweep has just stopped the timer,
    // this call finds none and starts another; if the sweep gets the lock later, it sees the
    // raised count.
    if (m_FreeCount.fetch_add(1) != 0)
        return;
    SimpleLock::AutoLock lock(m_TimerLock);
    if (m_Timer)
        return;
    m_Timer = std::make_unique<DispatchTimer>(DispatchQueue::Global(DispatchQueuePriority::Low), m_SweepInterval,
                                              [this] { Sweep(); });
    m_Timer->Resume();
}

void VideoReadBufferPool::Sweep()
{
    for (SizeClass& sizeClass : m_Classes)
    {
        ReadWriteSpinLock::AutoWriteLock lock(sizeClass.lock);
        int64_t j = 10 - static_cast<int64_t>(sizeClass.free.size());
        // Buffers enter at age 0 and age together, so the front is the oldest and the loop can end
        // at the first one kept. A lone buffer has j = 9 and goes at age 10; with 12 of age 2, j
        // starts at -2 and four go before j = 2 ends the loop.
        while (!sizeClass.free.empty() && sizeClass.free.front().age > std::max<int64_t>(j, 1))
        {
            VORUN_FREE(kMemVideo, sizeClass.free.front().buffer);
            sizeClass.free.pop_front();
            m_FreeCount.fetch_sub(1);
            ++j;
        }
        for (Entry& entry : sizeClass.free)
            ++entry.age;
    }
    std::unique_ptr<DispatchTimer> stopped;
    {
        SimpleLock::AutoLock lock(m_TimerLock);
        if (m_FreeCount.load() == 0)
            stopped = std::move(m_Timer);
    }
    // Cancelled outside the lock: a sweep running on the timer's queue does not wait for itself.
    stopped.reset();
}

uint32_t VideoReadBufferPool::FreeCount(int32_t sizeClass) const
{
    if (sizeClass < 0 || sizeClass >= kVideoReadBufferClasses)
        return 0;
    ReadWriteSpinLock::AutoReadLock lock(m_Classes[sizeClass].lock);
    return static_cast<uint32_t>(m_Classes[sizeClass].free.size());
}

bool VideoReadBufferPool::IsSweeping() const
{
    SimpleLock::AutoLock lock(m_TimerLock);
    return m_Timer != nullptr;
}
