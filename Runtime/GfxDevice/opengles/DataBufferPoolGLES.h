#pragma once
// The process-wide pool of GL buffer objects. Released buffers wait until the GPU can no longer
// read them (frame fences where the context has sync objects, else four frames), then serve later
// requests of a similar size from a free list per usage; idle buffers are deleted. Used by the
// thread that owns the device; created on first use and destroyed with the device.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

#include <cstdint>
#include <deque>
#include <map>

class DataBufferPoolGLES
{
  public:
    static DataBufferPoolGLES& Get();
    // Null until Get made the pool.
    static DataBufferPoolGLES* GetIfExists();
    static void Destroy();

    DataBufferPoolGLES();
    ~DataBufferPoolGLES();
    DataBufferPoolGLES(const DataBufferPoolGLES&) = delete;
    DataBufferPoolGLES& operator=(const DataBufferPoolGLES&) = delete;

    DataBufferGLES* Acquire(int64_t size, int32_t usage, bool zeroFill);
    // DataBufferGLES::Release's half.
    void Release(DataBufferGLES* buffer);
    void AdvanceFrame();
    // Context loss: every pooled buffer is destroyed without deleting its dead GL name.
    void ReleaseAll();

    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetCompletedFrame() const { return m_CompletedFrame; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int32_t usage) const;
    size_t GetFenceCount() const { return m_Fences.size(); }
    // GL buffers this pool has made since it was created (for statistics and benchmarks).
    uint64_t GetCreatedBufferCount() const { return m_CreatedBuffers; }
    void CountCreatedBuffer() { ++m_CreatedBuffers; }

  private:
    struct Fence
    {
        GLsync sync;
        uint32_t frame;
    };
    bool IsInFlight(uint32_t usedFrame) const;
    void Prune();
    void DestroyBuffer(DataBufferGLES* buffer);

    uint32_t m_CurrentFrame = 4;
    uint32_t m_CompletedFrame = 0;
    dynamic_array<DataBufferGLES*> m_Pending;
    std::multimap<int64_t, DataBufferGLES*> m_Free[DataBufferGLES::kUsageCount];
    std::deque<Fence> m_Fences;
    uint64_t m_CreatedBuffers = 0;

    friend class DataBufferGLES;
};
