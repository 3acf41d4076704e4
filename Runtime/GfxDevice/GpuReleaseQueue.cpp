/*
 * Keeps fence-tagged records in one process-wide queue and frees each through its own function
 * pointer. Process does so once the real device reports the fence passed; the destructor does so
 * whatever the fence. Creating twice keeps the first queue and its records.
 */
#include "Runtime/GfxDevice/GpuReleaseQueue.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <memory>

namespace
{
std::unique_ptr<GpuReleaseQueue> g_GpuReleaseQueue;
} // namespace

GpuReleaseQueue::~GpuReleaseQueue()
{
    for (const Entry& entry : m_Entries)
        entry.release(entry.record);
}

void GpuReleaseQueue::Enqueue(uint64_t fence, ReleaseFunction release, void* record)
{
    // A null release queues nothing, so both loops can call entry.release unchecked.
    if (release != nullptr)
        m_Entries.push_back({fence, release, record});
}

void GpuReleaseQueue::Process()
{
    if (m_Entries.empty())
        return;
    std::deque<Entry> waiting;
    // A release may queue again: it goes after the records that still wait.
    std::deque<Entry> due;
    // Leaves m_Entries empty, so an Enqueue made inside a release cannot disturb this iteration.
    due.swap(m_Entries);
    for (const Entry& entry : due)
    {
        if (HasGPUFencePassedOnRealDevice(entry.fence))
            entry.release(entry.record);
        else
            waiting.push_back(entry);
    }
    waiting.insert(waiting.end(), m_Entries.begin(), m_Entries.end());
    m_Entries.swap(waiting);
}

void CreateGpuReleaseQueue()
{
    if (!g_GpuReleaseQueue)
        g_GpuReleaseQueue = std::make_unique<GpuReleaseQueue>();
}

void DestroyGpuReleaseQueue() { g_GpuReleaseQueue.reset(); }

GpuReleaseQueue* GetGpuReleaseQueue() { return g_GpuReleaseQueue.get(); }
