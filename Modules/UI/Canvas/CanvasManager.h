#pragma once
// The process-wide list of canvases drawn and sorted as roots (every registered canvas without a
// parent and every nested canvas that overrides sorting) and, per canvas, the renderers whose
// state changed since the canvas last took them in. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <set>

class Camera;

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

    // Start-up and shut-down of the frame hooks: the two layout slots of the player loop, the
    // canvas hooks (placement and update, emission, overlay) and the camera-render callback that
    // emits for a camera rendered on demand.
    static void Create();
    static void Destroy();

    // The frame's steps, in the order the player loop runs them.
    void LayoutCanvases();
    void PlaceCameraCanvases();
    // Raises the managed will-render event, then updates every root canvas's batches.
    void UpdateCanvases();
    // Camera and world canvases queued for the cameras of the list whose target display passes
    // the filter (-1: every display).
    void EmitForCameraList(const std::list<InstanceID>& cameras, int32_t displayFilter = -1);
    void EmitForCamera(Camera& camera);
    // The overlay canvases of the display, after its cameras; the first clears the stencil.
    void DrawOverlayCanvases(int32_t display);

    // Mode, then plane distance (farther first) for mode 1, sorting order for mode 0, then id.
    static bool CanvasOrder(const Canvas* a, const Canvas* b);

  private:
    void PrepareOverlay(int32_t display);

    dynamic_array<Canvas*> m_RootCanvases;
    // "SendWillRenderCanvases", looked up once the managed UI module is there.
    ScriptingMethodPtr m_WillRenderCanvases = nullptr;
    std::map<const Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

CanvasManager& GetCanvasManager();
} // namespace UI
