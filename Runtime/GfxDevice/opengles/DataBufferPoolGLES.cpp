/*
 * Moves GL buffers between callers, a pending list and free lists ordered by size. Acquire takes a
 * buffer from a free list or makes one, Release parks it in m_Pending while its last used frame is
 * not completed, and AdvanceFrame ends a frame: it moves m_CompletedFrame forward, frees what has
 * finished and prunes on frames divisible by ten. These decisions rest on m_CurrentFrame and
 * m_CompletedFrame, which start at 4 and 0. A buffer out with a caller is in no container, so
 * neither ReleaseAll nor the pool's destructor reaches it.
 */
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
DataBufferPoolGLES* g_DataBufferPool = nullptr;
constexpr uint32_t kPruneInterval = 10;
constexpr float kIdleFramesLimit = 59.0f;
constexpr float kSizeWeight = 0.00016666666f;
constexpr float kSizeWeightCap = 50.0f;
} // namespace

DataBufferPoolGLES& DataBufferPoolGLES::Get()
{
    if (g_DataBufferPool == nullptr)
        g_DataBufferPool = VORUN_NEW(DataBufferPoolGLES, kMemGfxDevice)();
    return *g_DataBufferPool;
}

DataBufferPoolGLES* DataBufferPoolGLES::GetIfExists() { return g_DataBufferPool; }

void DataBufferPoolGLES::Destroy()
{
    if (g_DataBufferPool != nullptr)
        VORUN_DELETE(g_DataBufferPool, kMemGfxDevice);
    g_DataBufferPool = nullptr;
}

DataBufferPoolGLES::DataBufferPoolGLES() : m_Pending(kMemGfxDevice) {}

DataBufferPoolGLES::~DataBufferPoolGLES()
{
    for (DataBufferGLES* buffer : m_Pending)
        DestroyBuffer(buffer);
    m_Pending.clear();
    for (auto& list : m_Free)
    {
        for (auto& entry : list)
            DestroyBuffer(entry.second);
        list.clear();
    }
    // The sync objects go with the context when it is gone already.
    if (gCallLayerGLES != nullptr && gCallLayerGLES->GetCurrentContext() != kEGLNoContextId)
    {
        for (Fence& fence : m_Fences)
            gCallLayerGLES->GL().glDeleteSync(fence.sync);
    }
    m_Fences.clear();
}

void DataBufferPoolGLES::DestroyBuffer(DataBufferGLES* buffer) { VORUN_DELETE(buffer, kMemGfxDevice); }

bool DataBufferPoolGLES::IsInFlight(uint32_t usedFrame) const
{
    // A buffer that was never used has frame 0 and is not in flight, since m_CompletedFrame cannot
    // be below 0. One used in the first frame, 4, is in flight until m_CompletedFrame reaches 4.
    return m_CompletedFrame < usedFrame && usedFrame <= m_CurrentFrame;
}

size_t DataBufferPoolGLES::GetFreeCount(int32_t usage) const
{
    return usage >= 0 && usage < DataBufferGLES::kUsageCount ? m_Free[usage].size() : 0;
}

DataBufferGLES* DataBufferPoolGLES::Acquire(int64_t size, int32_t usage, bool zeroFill)
{
    if (usage >= 0 && usage < DataBufferGLES::kUsageCount)
    {
        std::multimap<int64_t, DataBufferGLES*>& list = m_Free[usage];
        auto found = list.lower_bound(size);
        // The smallest free buffer that fits is taken unless it is too large: for 50 bytes the
        // limit is 75, or minBufferSize if that is more. Usage 9 accepts only an exact match.
        const int64_t limit = usage == 9 ? size : std::max((size * 3) >> 1, GetGraphicsCaps().gles.minBufferSize);
        if (found != list.end() && found->first <= limit)
        {
            DataBufferGLES* buffer = found->second;
            list.erase(found);
            if (zeroFill)
            {
                // Only the requested bytes are zeroed, though a reused buffer may be larger.
                // Without zeroFill it can still hold its previous user's data.
                if (void* mapped = buffer->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT))
                    std::fill_n(static_cast<uint8_t*>(mapped), static_cast<size_t>(size), uint8_t{0});
                buffer->Unmap();
            }
            return buffer;
        }
    }
    const int64_t allocated = usage == 9 ? size : std::max<int64_t>(size, 64);
    return VORUN_NEW(DataBufferGLES, kMemGfxDevice)(*this, allocated, usage, zeroFill);
}

void DataBufferPoolGLES::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    const int32_t usage = buffer->GetUsage();
    if (usage < 0 || usage >= DataBufferGLES::kUsageCount)
    {
        // No free list takes it; it goes once the GPU is done.
        m_Pending.push_back(buffer);
        return;
    }
    if (buffer->IsInFlight())
        m_Pending.push_back(buffer);
    else
        m_Free[usage].emplace(buffer->GetSize(), buffer);
}

void DataBufferPoolGLES::AdvanceFrame()
{
    if (GetGraphicsCaps().gles.atLeastES3 && gCallLayerGLES != nullptr)
    {
        const GLEntryPointsGLES& gl = gCallLayerGLES->GL();
        // Fences signal in the order they were made, so the first one not yet signalled ends the
        // scan. The zero timeout makes this a poll that does not block.
        while (!m_Fences.empty())
        {
            Fence& oldest = m_Fences.front();
            if (gl.glClientWaitSync(oldest.sync, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            m_CompletedFrame = oldest.frame;
            gl.glDeleteSync(oldest.sync);
            m_Fences.pop_front();
        }
        // The fence carries the number of the frame ending here, so it is made before
        // m_CurrentFrame steps. The scan has already run, so the next call is the first to look at
        // it.
        m_Fences.push_back(Fence{gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame});
    }
    else
        ++m_CompletedFrame;
    ++m_CurrentFrame;

    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (buffer->IsInFlight())
        {
            ++i;
            continue;
        }
        // The last entry fills the gap, so i stays put to test that entry next; the list's order
        // is not kept.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
        const int32_t usage = buffer->GetUsage();
        if (usage >= 0 && usage < DataBufferGLES::kUsageCount)
            m_Free[usage].emplace(buffer->GetSize(), buffer);
        else
            DestroyBuffer(buffer);
    }
    if (m_CurrentFrame % kPruneInterval == 0)
        Prune();
}

void DataBufferPoolGLES::Prune()
{
    for (auto& list : m_Free)
    {
        for (auto it = list.begin(); it != list.end();)
        {
            DataBufferGLES* buffer = it->second;
            const float idle = static_cast<float>(m_CurrentFrame - buffer->GetUsedFrame());
            // Large buffers go sooner. Above roughly 300,000 bytes the weight is capped at 50, so
            // 9 idle frames are enough; a 64-byte buffer weighs about 0.01 and needs 59.
            const float weight = std::min(static_cast<float>(buffer->GetSize()) * kSizeWeight, kSizeWeightCap);
            if (idle + weight >= kIdleFramesLimit && !buffer->IsInFlight())
            {
                DestroyBuffer(buffer);
                it = list.erase(it);
            }
            else
                ++it;
        }
    }
}

void DataBufferPoolGLES::ReleaseAll()
{
    for (DataBufferGLES* buffer : m_Pending)
    {
        // The destructor deletes a nonzero name, and in a new context that number could belong to
        // another buffer, so it is cleared first.
        buffer->ForgetName();
        DestroyBuffer(buffer);
    }
    m_Pending.clear();
    for (auto& list : m_Free)
    {
        for (auto& entry : list)
        {
            entry.second->ForgetName();
            DestroyBuffer(entry.second);
        }
        list.clear();
    }
}
