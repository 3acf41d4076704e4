/*
 * Collects texts that need a layout or graphic rebuild and rebuilds them when a camera is about to
 * cull. The static calls go through get_instance, whose first use builds the queues and hooks
 * OnCameraCallback to the camera event; from then on each callback leads to RunQueues. Queueing,
 * removal and the run itself are shared helpers that work on the two pairs of list and id
 * dictionary held here.
 */
#include "Managed/Quillo/QLR_CameraRebuildQueue.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloRebuildQueues.h"

namespace Managed::Quillo
{
namespace
{
// Raises on a null text, so the queue helpers are never entered with one.
int32_t IdOf(QLR_Text* element)
{
    if (element == nullptr)
        TorvicRaiseNullReference();
    return element->GetInstanceID();
}
} // namespace

void QLR_CameraRebuildQueue::Construct()
{
    // Each list has a dictionary of instance ids beside it, so a repeated text can be recognised
    // without searching the list. All four have to exist before the hook below, as a callback uses
    // them.
    layoutQueue = Elements::New();
    layoutQueueIds = Ids::New();
    graphicQueue = Elements::New();
    graphicQueueIds = Ids::New();
    auto* handler = reinterpret_cast<VorunEngine::CameraRenderStageCallback*>(
        torvic_object_new(TorvicClassOf<VorunEngine::CameraRenderStageCallback>()));
    if (handler == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // The delegate refers to this object, so the camera's callback list keeps it reachable.
    // Setting s_Instance to null would not unhook it, and the next get_instance would add a second
    // handler.
    handler->m_target = this;
    handler->method = TorvicMethodOf<&QLR_CameraRebuildQueue::OnCameraCallback>();
    // Combine returns a new delegate list with the handler at the end, so the result has to be
    // stored; assigning the handler alone would drop the callbacks of others.
    VorunEngine::Camera::s_OnPreCull =
        static_cast<System::MulticastDelegate*>(System::Delegate::Combine(VorunEngine::Camera::s_OnPreCull, handler));
}

QLR_CameraRebuildQueue* QLR_CameraRebuildQueue::get_instance()
{
    // There is no lock around the check, which relies on use from the main thread only.
    if (s_Instance == nullptr)
        s_Instance = QuilloNew<QLR_CameraRebuildQueue>();
    return s_Instance;
}

bool QLR_CameraRebuildQueue::RegisterForLayoutRebuild(QLR_Text* element)
{
    // The flag picks the queue: true for layout, false for graphic.
    return QuilloQueueOnce(get_instance(), true, element, IdOf(element));
}

bool QLR_CameraRebuildQueue::RegisterForGraphicRebuild(QLR_Text* element)
{
    return QuilloQueueOnce(get_instance(), false, element, IdOf(element));
}

// Also creates and hooks the singleton when none exists yet.
void QLR_CameraRebuildQueue::Unregister(QLR_Text* element) { QuilloDequeue(get_instance(), element, IdOf(element)); }

// The camera is ignored, so whichever one culls first rebuilds the texts of all.
void QLR_CameraRebuildQueue::OnCameraCallback(VorunEngine::Camera*) { RunQueues(); }

void QLR_CameraRebuildQueue::RunQueues()
{
    // The call is virtual, so a text type's own Rebuild override runs rather than the one in
    // Graphic.
    QuilloRunQueues(this, [](QLR_Text* element, VorunEngine::UI::RebuildStage stage)
                    { TorvicCallVirtual<&VorunEngine::UI::Graphic::Rebuild>(element, stage); });
}

TORVIC_CLASS(kQuilloAssembly, QLR_CameraRebuildQueue, System::Object, "Quillo", "QLR_CameraRebuildQueue", kQuilloClass)
{
    using Self = QLR_CameraRebuildQueue;
    Field("layoutQueue", &Self::layoutQueue, kTorvicFieldPrivate);
    Field("layoutQueueIds", &Self::layoutQueueIds, kTorvicFieldPrivate);
    Field("graphicQueue", &Self::graphicQueue, kTorvicFieldPrivate);
    Field("graphicQueueIds", &Self::graphicQueueIds, kTorvicFieldPrivate);
    StaticField("s_Instance", &Self::s_Instance, kTorvicFieldPrivate);
    Constructor<&Self::Construct>();
    Method<&Self::get_instance>("get_instance");
    Method<&Self::RegisterForLayoutRebuild>("RegisterForLayoutRebuild");
    Method<&Self::RegisterForGraphicRebuild>("RegisterForGraphicRebuild");
    Method<&Self::Unregister>("Unregister");
    Method<&Self::OnCameraCallback>("OnCameraCallback", kTorvicMethodPrivate);
    Method<&Self::RunQueues>("RunQueues", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
