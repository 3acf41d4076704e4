#pragma once
// The queue work the camera and the canvas rebuild queues share: queuing an element once by its
// instance id, removing it, and a run over both queues. Main thread.
#include "Managed/UI/UIRebuildTarget.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::Quillo
{
using QuilloQueueIds = System::Collections::Generic::Dictionary<int32_t, int32_t>;

template <class E>
bool QuilloQueueOnce(System::Collections::Generic::List<E*>* queue, QuilloQueueIds* ids, E* element, int32_t id)
{
    if (ids->ContainsKey(id))
        return false;
    ids->Add(id, id);
    queue->Add(element);
    return true;
}

template <class E>
void QuilloDequeue(System::Collections::Generic::List<E*>* queue, QuilloQueueIds* ids, E* element, int32_t id)
{
    queue->Remove(element);
    ids->Remove(id);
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
