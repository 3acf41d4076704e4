/*
 * Hands out aligned slices of one current buffer and swaps that buffer when the frame changes or a
 * slice does not fit. The swapped-out entry joins the back of a queue that therefore runs from
 * oldest to newest frame, and NextBuffer looks for a replacement at its front. BeginFrame measures
 * how many swaps recent frames made, which steers both how soon entries are reused and how far
 * Trim may shrink the queue. Allocate, Commit, Trim and Reset lock the mutex themselves, while
 * NextBuffer relies on Allocate holding it.
 */
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <algorithm>
#include <bit>
#include <cstdio>

MetalScratchBuffer::MetalScratchBuffer(MTLDevice* device, MetalRetiredScratchList* retired, int32_t kind,
                                       int32_t minimumSize, int32_t maximumFree, int32_t minimumKept)
    : m_Device(device), m_Retired(retired), m_Kind(kind), m_MinimumSize(minimumSize), m_MaximumFree(maximumFree),
      m_MinimumKept(minimumKept), m_WindowStart(GetTimeSinceStartup()), m_SmallestSafe(maximumFree)
{
    Reset();
}

MetalScratchBuffer::~MetalScratchBuffer() { Reset(); }

bool MetalScratchBuffer::IsSafe(const MetalScratchEntry& entry)
{
    // The comparison is strict: with completed frame 2, an entry of frame 1 is safe and one of
    // frame 2 is not.
    return static_cast<int32_t>(entry.frameIndex) < GetMetalCompletedFrame();
}

void MetalScratchBuffer::FreeEntry(MetalScratchEntry* entry) { VORUN_DELETE(entry, kMemGfxDevice); }

void MetalScratchBuffer::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (MetalScratchEntry* entry : m_Free)
        FreeEntry(entry);
    m_Free.clear();
    if (m_Current != nullptr)
    {
        // The GPU may still read the current entry, so ownership passes to the retired list unless
        // the entry is safe; with no list it is freed at once.
        if (IsSafe(*m_Current) || m_Retired == nullptr)
            FreeEntry(m_Current);
        else
            m_Retired->push_back(m_Current);
        m_Current = nullptr;
    }
    m_SmallestSafe = m_MaximumFree;
    m_TrimFrames = 0;
}

bool MetalScratchBuffer::CreatePlatformBuffer(MetalScratchEntry& entry, uint32_t size)
{
    const uint32_t minimum = static_cast<uint32_t>(m_MinimumSize);
    // Sizes above the minimum round up to a power of two: with a minimum of 4194304, a request for
    // 5000000 gets 8388608.
    const uint32_t length = minimum >= size ? minimum : std::bit_ceil(size);
    entry.buffer = m_Device ? m_Device->newBufferWithLength(length, 0) : nullptr;
    entry.contents = entry.buffer ? static_cast<uint8_t*>(entry.buffer->contents()) : nullptr;
    entry.length = entry.buffer ? static_cast<uint32_t>(entry.buffer->length()) : 0;
    ++m_Serial;
    if (entry.buffer)
    {
        char label[48];
        std::snprintf(label, sizeof(label), "ScratchBuffer%d_%i", m_Kind, m_Serial);
        entry.buffer->setLabel(label);
    }
    return static_cast<bool>(entry.buffer);
}

void MetalScratchBuffer::NextBuffer(uint32_t size)
{
    if (m_Current != nullptr)
    {
        m_Current->committedOffset = m_Current->usedOffset;
        m_Free.push_back(m_Current);
        m_Current = nullptr;
    }
    const int32_t freeCount = static_cast<int32_t>(m_Free.size());
    MetalScratchEntry* taken = nullptr;
    // Reuse waits until the queue holds the expected number: with 3 expected, 2 free and a maximum
    // of 16, a new entry is made even if the front one is safe. Testing the front is enough, since
    // entries behind it carry the same or a later frame.
    if ((m_ExpectedFree == 0 || freeCount >= m_ExpectedFree) && !m_Free.empty() && IsSafe(*m_Free.front()))
    {
        taken = m_Free.front();
        m_Free.pop_front();
        taken->committedOffset = 0;
        taken->usedOffset = 0;
        if (taken->length < size)
            CreatePlatformBuffer(*taken, size);
    }
    else if (freeCount < m_MaximumFree)
    {
        taken = VORUN_NEW(MetalScratchEntry, kMemGfxDevice)();
        taken->kind = m_Kind;
        CreatePlatformBuffer(*taken, size);
    }
    else
    {
        // The free list is full and its oldest entry may still be read: it gets a new buffer.
        taken = m_Free.front();
        m_Free.pop_front();
        CreatePlatformBuffer(*taken, size);
    }
    m_Current = taken;
    m_Current->usedOffset = 0;
    m_Current->committedOffset = 0;
    // This stamp restarts the entry's wait for the GPU and is what Allocate compares to detect a
    // new frame.
    m_Current->frameIndex = static_cast<uint32_t>(GetMetalCurrentFrame());
    ++m_FrameSwitches;
}

void* MetalScratchBuffer::Allocate(uint32_t size, MetalScratchAllocation* allocationOut, uint32_t alignment)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto alignedOffset = [alignment](uint32_t used)
    { return alignment != 0 ? (used + alignment - 1) / alignment * alignment : used; };
    const uint32_t frame = static_cast<uint32_t>(GetMetalCurrentFrame());
    // The 64-bit offset keeps offset + size from wrapping in the comparisons below.
    uint64_t offset = alignedOffset(m_Current != nullptr ? m_Current->usedOffset : 0);
    if (m_Current == nullptr || m_Current->frameIndex != frame || offset + size > m_Current->length)
    {
        NextBuffer(size);
        offset = alignedOffset(m_Current->usedOffset);
    }
    // A swapped-in buffer starts at offset 0 and is at least size long, so this fails only when
    // creating it failed and left length 0.
    if (offset + size > m_Current->length)
        return nullptr;
    uint8_t* result = m_Current->contents + offset;
    if (allocationOut != nullptr)
    {
        allocationOut->buffer = m_Current->buffer;
        allocationOut->contents = m_Current->contents;
        allocationOut->offset = static_cast<uint32_t>(offset);
        allocationOut->size = size;
        allocationOut->frameIndex = frame;
    }
    m_Current->usedOffset = static_cast<uint32_t>(offset + size);
    return result;
}

void MetalScratchBuffer::Commit()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Current != nullptr)
        m_Current->committedOffset = m_Current->usedOffset;
}

void MetalScratchBuffer::BeginFrame()
{
    const int32_t frame = GetMetalCurrentFrame();
    // Repeated calls within one frame must not count twice towards the window or the 60-frame
    // trim.
    if (m_LastFrame == frame)
        return;
    m_LastFrame = frame;
    const double now = GetTimeSinceStartup();
    if (now - m_WindowStart >= 10.0)
    {
        m_WindowStart = now;
        m_WindowFrames = 0;
        m_WindowSwitches = 0;
    }
    // Frames without a swap are left out of the average, which is an integer division: 5 swaps
    // over 2 frames give 2, so 6 free entries are expected. A window restart clears the sums but
    // keeps the last expectation until a frame with swaps replaces it.
    if (m_FrameSwitches != 0)
    {
        ++m_WindowFrames;
        m_WindowSwitches += m_FrameSwitches;
        m_AverageSwitches = m_WindowSwitches / m_WindowFrames;
        m_FrameSwitches = 0;
        m_ExpectedFree = static_cast<int32_t>(3 * m_AverageSwitches);
    }
    if (++m_TrimFrames >= 60)
        Trim();
}

void MetalScratchBuffer::Trim()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const int32_t safe = static_cast<int32_t>(
        std::count_if(m_Free.begin(), m_Free.end(), [](const MetalScratchEntry* entry) { return IsSafe(*entry); }));
    m_SmallestSafe = std::min(safe, m_SmallestSafe);
    if (m_SmallestSafe >= 2)
    {
        // A third of the safe entries beyond the first goes per pass, but at least one: 7 safe
        // give 2, 2 safe give 1.
        int32_t toRelease = std::max(1, (m_SmallestSafe - 1) / 3);
        for (auto it = m_Free.begin(); it != m_Free.end();)
        {
            const int32_t length = static_cast<int32_t>(m_Free.size());
            if (length <= m_MinimumKept || (m_ExpectedFree != 0 && length <= m_ExpectedFree) || toRelease <= 0)
                break;
            if (IsSafe(**it))
            {
                FreeEntry(*it);
                it = m_Free.erase(it);
                --toRelease;
            }
            else
                ++it;
        }
    }
    m_SmallestSafe = m_MaximumFree;
    m_TrimFrames = 0;
}

void ReleaseRetiredScratchEntries(MetalRetiredScratchList& list, bool force)
{
    if (!force && GetMetalCurrentFrame() % 10 != 0)
        return;
    for (auto it = list.begin(); it != list.end();)
    {
        // Same rule as IsSafe. The list holds raw pointers, so the entry is deleted before its
        // node is erased.
        if (force || static_cast<int32_t>((*it)->frameIndex) < GetMetalCompletedFrame())
        {
            MetalScratchEntry* entry = *it;
            VORUN_DELETE(entry, kMemGfxDevice);
            it = list.erase(it);
        }
        else
            ++it;
    }
}
