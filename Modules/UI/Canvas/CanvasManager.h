#pragma once
// The process-wide list of canvases drawn and sorted as roots (every registered canvas without a
// parent and every nested canvas that overrides sorting) and, per canvas, the renderers whose
// state changed since the canvas last took them in. Main thread.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>
#include <map>
#include <set>

namespace UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager
{
  public:
    // Overlay canvases go before the first entry of a greater sorting order; others are appended.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void SortCanvases();
    // Position in the root list; the list's length when the canvas is not in it.
    size_t GetRenderOrder(const Canvas& canvas) const;
    bool Contains(const Canvas& canvas) const;
    const dynamic_array<Canvas*>& GetRootCanvases() const { return m_RootCanvases; }

    void MarkRendererDirty(const Canvas& canvas, CanvasRenderer& renderer);
    void ForgetRenderer(const Canvas& canvas, CanvasRenderer& renderer);
    // Drops the canvas's dirty set; called whenever it leaves the root list or a nested list.
    void ForgetCanvas(const Canvas& canvas);
    // Syncs every renderer of the canvas's dirty set into its instructions, then empties the set.
    void FlushDirtyRenderers(const Canvas& canvas);
    // Null when nothing changed.
    const std::set<CanvasRenderer*>* GetDirtyRenderers(const Canvas& canvas) const;

    // Mode, then plane distance (farther first) for mode 1, sorting order for mode 0, then id.
    static bool CanvasOrder(const Canvas* a, const Canvas* b);

  private:
    dynamic_array<Canvas*> m_RootCanvases;
    std::map<const Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

CanvasManager& GetCanvasManager();
} // namespace UI
