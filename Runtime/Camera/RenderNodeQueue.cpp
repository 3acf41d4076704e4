/*
 * Nodes and job fences collect in two arrays, and destroying the queue waits on the fences first,
 * so that the attached jobs are done before the node array is freed.
 */
#include "Runtime/Camera/RenderNodeQueue.h"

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

RenderNodeQueue::RenderNodeQueue(MemLabelId label) : m_Nodes(label), m_Fences(MemLabelId(kMemDynamicArray)) {}

RenderNodeQueue::~RenderNodeQueue() { CompleteFences(); }

RenderNode& RenderNodeQueue::AddNode() { return m_Nodes.emplace_back(); }

void RenderNodeQueue::AddFence(const JobFence& fence) { m_Fences.push_back(fence); }

void RenderNodeQueue::CompleteFences()
{
    if (m_Fences.empty())
        return;
    ::CompleteFences(m_Fences.data(), static_cast<uint32_t>(m_Fences.size()));
    // Emptied so that a later call, such as the destructor's after an explicit one, returns early.
    m_Fences.clear();
}
