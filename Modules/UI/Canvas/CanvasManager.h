#pragma once
// The process-wide list of canvases drawn and sorted as roots: every registered canvas without a
// parent and every nested canvas that overrides sorting. Main thread.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>

namespace UI
{
class Canvas;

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

    // Mode, then plane distance (farther first) for mode 1, sorting order for mode 0, then id.
    static bool CanvasOrder(const Canvas* a, const Canvas* b);

  private:
    dynamic_array<Canvas*> m_RootCanvases;
};

CanvasManager& GetCanvasManager();
} // namespace UI
