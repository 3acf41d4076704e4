#pragma once
// VorunEngine.UI.CanvasRebuildRegistry: UI elements queue themselves for a layout or a graphic
// rebuild, and once per frame, when the canvases are about to render, the registry runs every
// queued layout element through the three layout stages (parents first), culls the clippers, and
// runs every queued graphic through the two render stages. Passes are stage-major. One registry
// for the process, made on first use; it subscribes to Canvas.preRenderCanvases then. Main thread:
// the pass flags guard the walks against removals and late graphic additions, they are no locks.
#include "Managed/UI/UIListBackedSet.h"
#include "Managed/UI/UIRebuildTarget.h"

namespace Managed::VorunEngine::UI
{
struct CanvasRebuildRegistry : System::Object
{
    using Queue = ListBackedSet<IRebuildTarget*>;

    bool layoutPassActive;
    bool graphicPassActive;
    Queue* layoutQueue;
    Queue* graphicQueue;

    static inline CanvasRebuildRegistry* s_Instance = nullptr;
    // Bound to CompareByAncestorCount by the class initialiser; every run sorts with it.
    static inline System::Comparison_1* ancestorComparison = nullptr;

    static void InitializeStatics();
    void Construct();
    static CanvasRebuildRegistry* get_instance();

    static void QueueLayoutRebuild(IRebuildTarget* element) { get_instance()->AddToLayoutQueue(element); }
    // False when already queued; accepted during a pass too.
    static bool TryQueueLayoutRebuild(IRebuildTarget* element) { return get_instance()->AddToLayoutQueue(element); }
    static void QueueGraphicRebuild(IRebuildTarget* element) { get_instance()->AddToGraphicQueue(element); }
    // False when already queued, and refused with an error during the graphic pass.
    static bool TryQueueGraphicRebuild(IRebuildTarget* element) { return get_instance()->AddToGraphicQueue(element); }
    // Both removals, each with its completion callback; either is refused while its pass runs.
    static void DequeueRebuild(IRebuildTarget* element);
    static bool InLayoutPass() { return get_instance()->layoutPassActive; }
    static bool InGraphicPass() { return get_instance()->graphicPassActive; }

    bool AddToLayoutQueue(IRebuildTarget* element) { return layoutQueue->AddIfAbsent(element); }
    bool AddToGraphicQueue(IRebuildTarget* element);
    void RemoveFromLayoutQueue(IRebuildTarget* element);
    void RemoveFromGraphicQueue(IRebuildTarget* element);
    // The receiver of Canvas.preRenderCanvases. Leaves both queues empty and both flags clear; an
    // exception from a rebuild, a completion callback or a clipper is logged and the run goes on.
    void RunPendingRebuilds();

    void DropInvalidEntries();
    // Engine objects only while their native object lives; any other element is valid.
    static bool IsEntryValid(IRebuildTarget* element);
    static int32_t CountAncestors(Transform* transform);
    static int32_t CompareByAncestorCount(IRebuildTarget* a, IRebuildTarget* b);
};
} // namespace Managed::VorunEngine::UI
