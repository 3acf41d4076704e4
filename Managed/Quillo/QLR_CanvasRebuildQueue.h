#pragma once
// Quillo.QLR_CanvasRebuildQueue: the same two queues over any rebuild target that is an engine
// object, run when the canvases are about to render. Nothing in the package queues on it; the UI
// sub-meshes only remove themselves. A lazily made singleton hooked to the canvases' will-render
// list for the rest of the program. Main thread.
#include "Managed/UI/UIRebuildTarget.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_CanvasRebuildQueue : System::Object
{
    using Element = VorunEngine::UI::IRebuildTarget;
    using Elements = System::Collections::Generic::List<Element*>;
    using Ids = System::Collections::Generic::Dictionary<int32_t, int32_t>;

    Elements* layoutQueue;
    Ids* layoutQueueIds;
    Elements* graphicQueue;
    Ids* graphicQueueIds;

    static inline QLR_CanvasRebuildQueue* s_Instance = nullptr;

    void Construct();
    static QLR_CanvasRebuildQueue* get_instance();

    // False when the element is queued already. A null element, or one that is no engine object,
    // raises System.NullReferenceException before anything changes.
    static bool RegisterForLayoutRebuild(Element* element);
    static bool RegisterForGraphicRebuild(Element* element);
    // From both queues (graphic first); absent entries are ignored.
    static void Unregister(Element* element);
    static void LogUnused();

    void RunQueues();
};
} // namespace Managed::Quillo
