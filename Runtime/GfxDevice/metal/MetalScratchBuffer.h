#pragma once
// Bump allocation of CPU-writable regions of large shared Metal buffers, for data that lives one
// frame. A platform buffer serves one frame: at the first allocation of a new frame, or when full,
// it is retired to the free list and reused once the GPU finished the frames that used it. Free
// buffers beyond what recent frames needed are trimmed every 60 frames. Allocation is safe from
// any thread (one mutex); BeginFrame runs on the device's thread.
#include "Platform/Metal/MTLDevice.h"

#include <deque>
#include <list>
#include <mutex>

struct MetalScratchEntry
{
    int32_t kind;
    MetalRef<MTLBuffer> buffer;
    uint32_t frameIndex;
    uint32_t committedOffset;
    uint32_t usedOffset;
    uint32_t length;
    uint8_t* contents;
};

struct MetalScratchAllocation
{
    MetalRef<MTLBuffer> buffer;
    uint8_t* contents = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t frameIndex = 0;
};

// Entries of destroyed scratch buffers that the GPU may still read (held by the device).
using MetalRetiredScratchList = std::list<MetalScratchEntry*>;

class MetalScratchBuffer
{
  public:
    // Buffers are made on `device`; entries still in use at destruction go to `retired`.
    MetalScratchBuffer(MTLDevice* device, MetalRetiredScratchList* retired, int32_t kind, int32_t minimumSize,
                       int32_t maximumFree, int32_t minimumKept);
    virtual ~MetalScratchBuffer();
    MetalScratchBuffer(const MetalScratchBuffer&) = delete;
    MetalScratchBuffer& operator=(const MetalScratchBuffer&) = delete;

    void* Allocate(uint32_t size, MetalScratchAllocation* allocationOut, uint32_t alignment);
    void BeginFrame();
    void Commit();

    int32_t GetMinimumSize() const { return m_MinimumSize; }
    size_t FreeCount() const { return m_Free.size(); }
    int32_t ExpectedFree() const { return m_ExpectedFree; }
    const MetalScratchEntry* Current() const { return m_Current; }
    const std::deque<MetalScratchEntry*>& FreeList() const { return m_Free; }

  private:
    void NextBuffer(uint32_t size);
    bool CreatePlatformBuffer(MetalScratchEntry& entry, uint32_t size);
    void Reset();
    void Trim();
    static bool IsSafe(const MetalScratchEntry& entry);
    static void FreeEntry(MetalScratchEntry* entry);

    MetalRef<MTLDevice> m_Device;
    MetalRetiredScratchList* m_Retired;
    int32_t m_Kind;
    int32_t m_Serial = -1;
    int32_t m_LastFrame = -1;
    int32_t m_MinimumSize;
    int32_t m_MaximumFree;
    int32_t m_MinimumKept;
    int32_t m_ExpectedFree = 0;
    uint32_t m_WindowFrames = 0;
    uint32_t m_WindowSwitches = 0;
    uint32_t m_FrameSwitches = 0;
    uint32_t m_AverageSwitches = 0;
    double m_WindowStart;
    int32_t m_SmallestSafe;
    int32_t m_TrimFrames = 0;
    MetalScratchEntry* m_Current = nullptr;
    std::deque<MetalScratchEntry*> m_Free;
    // Not recursive: no locked member calls another; lighter than the engine mutex on this path.
    std::mutex m_Mutex;
};

// Frees retired entries: all when forced, else the safe ones, and only in frames whose index is
// a multiple of 10 unless forced.
void ReleaseRetiredScratchEntries(MetalRetiredScratchList& list, bool force);
