#pragma once
// The queue work the camera and the canvas rebuild queues share: queuing an element once by its
// instance id, removing it, and a run over both queues. Main thread.
#include "Managed/UI/UIRebuildTarget.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::Quillo
{
using QuilloQueueIds = System::Collections::Generic::Dictionary<int32_t, int32_t>;

// False when the id is queued already.
template <class Q, class E> bool QuilloQueueOnce(Q* queues, bool layout, E* element, int32_t id)
{
    auto* queue = layout ? queues->layoutQueue : queues->graphicQueue;
    QuilloQueueIds* ids = layout ? queues->layoutQueueIds : queues->graphicQueueIds;
    if (ids->ContainsKey(id))
        return false;
    ids->Add(id, id);
    queue->Add(element);
    return true;
}

// From the graphic queue, then from the layout queue; absent entries are ignored.
template <class Q, class E> void QuilloDequeue(Q* queues, E* element, int32_t id)
{
    queues->graphicQueue->Remove(element);
    queues->graphicQueueIds->Remove(id);
    queues->layoutQueue->Remove(element);
    queues->layoutQueueIds->Remove(id);
}

// The length is read again on every step, so what is queued during a pass is rebuilt in it.
template <class Q, class Rebuild> void QuilloRunQueues(Q* queues, Rebuild rebuild)
{
    using VorunEngine::UI::RebuildStage;
    for (int32_t i = 0; i < queues->layoutQueue->get_Count(); ++i)
        rebuild(queues->layoutQueue->get_Item(i), RebuildStage::BeforeLayout);
    if (queues->layoutQueue->get_Count() > 0)
    {
        queues->layoutQueue->Clear();
        queues->layoutQueueIds->Clear();
    }
    for (int32_t i = 0; i < queues->graphicQueue->get_Count(); ++i)
        rebuild(queues->graphicQueue->get_Item(i), RebuildStage::BeforeRender);
    if (queues->graphicQueue->get_Count() > 0)
    {
        queues->graphicQueue->Clear();
        queues->graphicQueueIds->Clear();
    }
}
} // namespace Managed::Quillo
