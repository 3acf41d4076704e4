/*
 * Collects nodes and the fences of jobs that read them, and takes the nodes' side records from
 * pages owned by the queue. Nodes are appended during a frame and dropped together by
 * ReleaseNodes, which does not wait for fences, so CompleteFences has to run before it.
 */
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"

#include "Runtime/Jobs/JobSystem.h"

namespace
{
RenderNodeDrawCallback g_SpriteRenderNodeDrawCallback = nullptr;
}

void SetSpriteRenderNodeDrawCallback(RenderNodeDrawCallback callback) { g_SpriteRenderNodeDrawCallback = callback; }

bool IsSpriteRenderNodeDrawCallback(RenderNodeDrawCallback callback)
{
    return callback != nullptr && callback == g_SpriteRenderNodeDrawCallback;
}

RenderNodeQueue::RenderNodeQueue(MemLabelId label)
    : m_Nodes(label), m_Fences(MemLabelId(kMemDynamicArray)), m_FramePages("RenderNodeQueue", label)
{
}

RenderNodeQueue::~RenderNodeQueue()
{
    CompleteFences();
    ReleaseNodes();
}

RenderNodeFrameAllocator& RenderNodeQueue::GetFrameAllocator()
{
    // m_FrameAllocator keeps a pointer to m_FrameCursor, so assigning the cursor in place is
    // enough to bind it to the pages.
    if (m_FrameCursor.allocator == nullptr)
        m_FrameCursor = PageAllocationCursor(m_FramePages);
    return m_FrameAllocator;
}

void RenderNodeQueue::ReleaseNode(uint32_t index)
{
    if (m_Nodes[index].releaseCallback != nullptr)
        m_Nodes[index].releaseCallback(*this, index);
    if (m_Nodes[index].baseReleaseCallback != nullptr)
        m_Nodes[index].baseReleaseCallback(*this, index);
}

void RenderNodeQueue::ReleaseNodes()
{
    // The callbacks run while the nodes and their pages still exist, since they may read records
    // that the nodes point to.
    for (uint32_t i = 0; i < GetNodeCount(); ++i)
        ReleaseNode(i);
    m_Nodes.clear();
    m_PreparedCount = 0;
    m_ExtraCount = 0;
    m_FrameCursor.Clear();
    m_FramePages.Reset();
}

RenderNode& RenderNodeQueue::AddNode() { return m_Nodes.emplace_back(); }

void RenderNodeQueue::AddFence(const JobFence& fence) { m_Fences.push_back(fence); }

void RenderNodeQueue::CompleteFences()
{
    if (m_Fences.empty())
        return;
    ::CompleteFences(m_Fences.data(), static_cast<uint32_t>(m_Fences.size()));
    m_Fences.clear();
}
