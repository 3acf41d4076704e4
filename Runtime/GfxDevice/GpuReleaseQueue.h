#pragma once
// Records whose release must wait until the GPU has passed a fence: queued on the main thread,
// released by frame maintenance (GfxDevice::SyncPendingJobsAndReleases) once the real device
// reports their fence passed. Made with the device when the capabilities report GPU fences.
#include <cstddef>
#include <cstdint>
#include <deque>

class GpuReleaseQueue
{
  public:
    using ReleaseFunction = void (*)(void* record);

    GpuReleaseQueue() = default;
    // The device is gone: nothing waits for it any more, so every record left is released.
    ~GpuReleaseQueue();
    GpuReleaseQueue(const GpuReleaseQueue&) = delete;
    GpuReleaseQueue& operator=(const GpuReleaseQueue&) = delete;

    void Enqueue(uint64_t fence, ReleaseFunction release, void* record);
    // Releases every record whose fence has passed on the real device; the others stay queued in
    // their order.
    void Process();
    size_t GetQueuedCount() const { return m_Entries.size(); }

  private:
    struct Entry
    {
        uint64_t fence;
        ReleaseFunction release;
        void* record;
    };
    std::deque<Entry> m_Entries;
};

void CreateGpuReleaseQueue();
void DestroyGpuReleaseQueue();
// Null when the device has no GPU fences (or no device exists).
GpuReleaseQueue* GetGpuReleaseQueue();
