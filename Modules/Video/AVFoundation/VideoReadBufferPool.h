#pragma once
// The read buffers of the video backend's custom-scheme reads, shared by every loader: 8 size
// classes of 128 KiB x 2^k bytes (k = 0..7, up to 16 MiB); a request of n bytes takes class
// max(0, ceil(log2 n) - 17). Each class keeps a queue of free buffers, oldest first, each with an
// age, under its own read-write spin lock; the count of free buffers changes atomically. While
// buffers are free, a one-second repeating timer on the low-priority global queue sweeps: in a
// class of n free buffers, starting with j = 10 - n at the oldest, buffers are freed while their
// age exceeds max(j, 1), j rising by one a buffer freed; every buffer kept then ages by one. A
// sweep that finds the pool empty stops the timer. The process's pool lives from runtime start-up
// to its clean-up. Any thread.
#include "Platform/Dispatch/DispatchTimer.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Threads/SimpleLock.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

inline constexpr int32_t kVideoReadBufferClasses = 8;
inline constexpr uint64_t kVideoReadBufferSmallest = 131072;

class VideoReadBufferPool
{
  public:
    // The class of a request; -1 past the largest class.
    static int32_t ClassOf(uint64_t bytes);
    static uint64_t ClassSize(int32_t sizeClass) { return kVideoReadBufferSmallest << sizeClass; }

    // The process's pool sweeps every second.
    explicit VideoReadBufferPool(double sweepInterval = 1.0) : m_SweepInterval(sweepInterval) {}
    ~VideoReadBufferPool();
    VideoReadBufferPool(const VideoReadBufferPool&) = delete;
    VideoReadBufferPool& operator=(const VideoReadBufferPool&) = delete;

    // A free buffer of the request's class, or a new one of the class size (of the request's
    // size past the largest class); give it back with `Return` and the same size.
    uint8_t* Take(uint64_t bytes);
    // Into its class's queue with age 0 (freed at once past the largest class).
    void Return(uint8_t* buffer, uint64_t bytes);
    void Sweep();

    uint32_t FreeCount() const { return m_FreeCount.load(); }
    uint32_t FreeCount(int32_t sizeClass) const;
    // True while the sweep timer runs.
    bool IsSweeping() const;

  private:
    struct Entry
    {
        uint8_t* buffer;
        uint32_t age;
    };
    struct SizeClass
    {
        mutable ReadWriteSpinLock lock;
        std::deque<Entry> free;
    };

    double m_SweepInterval;
    SizeClass m_Classes[kVideoReadBufferClasses];
    std::atomic<uint32_t> m_FreeCount{0};
    // Guards the timer's start and stop.
    mutable SimpleLock m_TimerLock;
    std::unique_ptr<DispatchTimer> m_Timer;
};

// The process's pool; null before runtime start-up and after its clean-up.
VideoReadBufferPool* GetVideoReadBufferPool();
