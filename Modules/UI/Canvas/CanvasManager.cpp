/*
 * Keeps the list of root canvases with its order and, keyed by canvas, the sets of renderers
 * waiting to be synced. Renderers enter a set through MarkRendererDirty and leave it when they are
 * flushed or forgotten. Both containers hold plain pointers, so a canvas or renderer has to be
 * taken out before it is destroyed.
 */
#include "Modules/UI/Canvas/CanvasManager.h"

#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"

#include <algorithm>
#include <vector>

namespace UI
{
bool CanvasManager::CanvasOrder(const Canvas* a, const Canvas* b)
{
    const int32_t modeA = a->GetRenderMode();
    const int32_t modeB = b->GetRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    if (modeA == Canvas::kScreenSpaceCamera && a->GetPlaneDistance() != b->GetPlaneDistance())
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (modeA == Canvas::kScreenSpaceOverlay && a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    // The id settles ties, so two different canvases do not compare as equal and the order stays
    // the same from sort to sort.
    return a->GetInstanceID() < b->GetInstanceID();
}

bool CanvasManager::Contains(const Canvas& canvas) const
{
    return std::find(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas) != m_RootCanvases.end();
}

void CanvasManager::AddCanvas(Canvas& canvas)
{
    if (Contains(canvas))
        return;
    auto position = m_RootCanvases.end();
    if (canvas.GetRenderMode() == Canvas::kScreenSpaceOverlay)
    {
        const int32_t order = canvas.GetSortingOrder();
        // The search stops at the first greater order, so with 0, 2 and 5 listed a new 2 goes
        // between 2 and 5. Entries of every mode are looked at; SortCanvases applies the full
        // order.
        position = std::find_if(m_RootCanvases.begin(), m_RootCanvases.end(),
                                [order](const Canvas* entry) { return entry->GetSortingOrder() > order; });
    }
    m_RootCanvases.insert(position, &canvas);
}

void CanvasManager::RemoveCanvas(Canvas& canvas)
{
    auto it = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas);
    if (it != m_RootCanvases.end())
        m_RootCanvases.erase(it);
    // Runs even when the canvas was not in the root list, since a nested canvas can have a dirty
    // set too.
    ForgetCanvas(canvas);
}

void CanvasManager::MarkRendererDirty(const Canvas& canvas, CanvasRenderer& renderer)
{
    m_DirtyRenderers[&canvas].insert(&renderer);
}

void CanvasManager::ForgetRenderer(const Canvas& canvas, CanvasRenderer& renderer)
{
    auto it = m_DirtyRenderers.find(&canvas);
    if (it == m_DirtyRenderers.end())
        return;
    it->second.erase(&renderer);
    // An empty set is dropped, so that GetDirtyRenderers answers null once the last renderer is
    // gone.
    if (it->second.empty())
        m_DirtyRenderers.erase(it);
}

void CanvasManager::ForgetCanvas(const Canvas& canvas) { m_DirtyRenderers.erase(&canvas); }

void CanvasManager::FlushDirtyRenderers(const Canvas& canvas)
{
    auto it = m_DirtyRenderers.find(&canvas);
    if (it == m_DirtyRenderers.end())
        return;
    // Syncing may mark or forget renderers; work on a copy.
    const std::vector<CanvasRenderer*> renderers(it->second.begin(), it->second.end());
    // Erased before the loop: a renderer marked while syncing lands in a new set and waits for the
    // next flush.
    m_DirtyRenderers.erase(it);
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncInstructions();
}

const std::set<CanvasRenderer*>* CanvasManager::GetDirtyRenderers(const Canvas& canvas) const
{
    auto it = m_DirtyRenderers.find(&canvas);
    return it != m_DirtyRenderers.end() ? &it->second : nullptr;
}

void CanvasManager::SortCanvases() { std::stable_sort(m_RootCanvases.begin(), m_RootCanvases.end(), &CanvasOrder); }

size_t CanvasManager::GetRenderOrder(const Canvas& canvas) const
{
    auto it = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas);
    return static_cast<size_t>(it - m_RootCanvases.begin());
}

CanvasManager& GetCanvasManager()
{
    static CanvasManager s_Manager;
    return s_Manager;
}
} // namespace UI
