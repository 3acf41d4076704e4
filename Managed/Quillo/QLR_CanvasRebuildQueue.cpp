/*
 * Collects UI elements that want a layout or graphic rebuild and works through them when the
 * canvases are about to render. The static entry points turn an element into its engine instance
 * id and hand both to the shared Quillo queue helpers, together with the single instance that owns
 * the lists and id dictionaries. That instance is made on first use and subscribes its run method
 * to the canvas event while it is constructed, so no caller has to start it.
 */
#include "Managed/Quillo/QLR_CanvasRebuildQueue.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloRebuildQueues.h"

namespace Managed::Quillo
{
namespace
{
// The class test has to come before the cast, because reinterpret_cast checks nothing. An element
// that is not an engine object takes the same exception as a null one, and it is raised while the
// caller's arguments are evaluated, so the queue helper's body never starts.
int32_t CanvasElementIdOf(QLR_CanvasRebuildQueue::Element* element)
{
    if (element == nullptr || !torvic_class_is_subclass_of(element->klass, TorvicClassOf<VorunEngine::Object>(), false))
        TorvicRaiseNullReference();
    return reinterpret_cast<VorunEngine::Object*>(element)->GetInstanceID();
}
} // namespace

void QLR_CanvasRebuildQueue::Construct()
{
    layoutQueue = Elements::New();
    layoutQueueIds = Ids::New();
    graphicQueue = Elements::New();
    graphicQueueIds = Ids::New();
    // The delegate is allocated as a bare object without running a constructor, so its target and
    // method are filled in by hand below, before it is subscribed.
    auto* handler = reinterpret_cast<VorunEngine::CanvasPreRenderCanvasesHandler*>(
        torvic_object_new(TorvicClassOf<VorunEngine::CanvasPreRenderCanvasesHandler>()));
    if (handler == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    handler->m_target = this;
    handler->method = TorvicMethodOf<&QLR_CanvasRebuildQueue::RunQueues>();
    VorunEngine::Canvas::add_preRenderCanvases(handler);
}

QLR_CanvasRebuildQueue* QLR_CanvasRebuildQueue::get_instance()
{
    // The test and the assignment are not synchronised, which relies on main-thread calls.
    // Construct subscribes to the canvas event, so each further instance would add another
    // subscription.
    if (s_Instance == nullptr)
        s_Instance = QuilloNew<QLR_CanvasRebuildQueue>();
    return s_Instance;
}

bool QLR_CanvasRebuildQueue::RegisterForLayoutRebuild(Element* element)
{
    return QuilloQueueOnce(get_instance(), true, element, CanvasElementIdOf(element));
}

bool QLR_CanvasRebuildQueue::RegisterForGraphicRebuild(Element* element)
{
    return QuilloQueueOnce(get_instance(), false, element, CanvasElementIdOf(element));
}

void QLR_CanvasRebuildQueue::Unregister(Element* element)
{
    QuilloDequeue(get_instance(), element, CanvasElementIdOf(element));
}

void QLR_CanvasRebuildQueue::LogUnused()
{
    // The array's size counts the terminating zero, so one is subtracted to get the text's length
    // in bytes.
    static constexpr char kMessage[] = "The canvas rebuild queue of texts is not used.";
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(torvic_string_new_utf8(kMessage, sizeof(kMessage) - 1)));
}

void QLR_CanvasRebuildQueue::RunQueues()
{
    // The callback dispatches virtually, so each element runs its own Rebuild, at the stage the
    // helper passes in.
    QuilloRunQueues(this, [](Element* element, VorunEngine::UI::RebuildStage stage)
                    { TorvicCallVirtual<&Element::Rebuild>(element, stage); });
}

TORVIC_CLASS(kQuilloAssembly, QLR_CanvasRebuildQueue, System::Object, "Quillo", "QLR_CanvasRebuildQueue", kQuilloClass)
{
    using Self = QLR_CanvasRebuildQueue;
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
    Method<&Self::LogUnused>("LogUnused");
    Method<&Self::RunQueues>("RunQueues", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
