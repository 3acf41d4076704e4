/*
 * Runs the before-render callbacks from one static list and registers the queue and its entry type
 * with the scripting runtime. The class constructor makes the list, and Invoke walks it while
 * holding the list's own monitor.
 */
#include "Managed/EngineApi/core/CoreModuleBeforeRenderQueue.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibMonitor.h"

namespace Managed::VorunEngine
{
void BeforeRenderQueue::InitializeStatics() { entries = System::Collections::Generic::List<Entry>::New(); }

void BeforeRenderQueue::Invoke()
{
    // Native code can call Invoke before anything else has touched the class. Without this the
    // list could still be null when the monitor is taken on it.
    torvic_class_init(TorvicClassOf<BeforeRenderQueue>());
    System::Threading::MonitorScope scope(entries);
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        if (Events::ListenerDelegate* callback = entries->get_Item(i).callback)
            System::TorvicInvokeDelegate(callback);
    }
}

TORVIC_CLASS(kCoreModuleAssembly, BeforeRenderQueue, System::Object, "VorunEngine", "BeforeRenderQueue",
             kCoreModuleStaticClass)
{
    StaticField("entries", &BeforeRenderQueue::entries, kTorvicFieldPrivate);
    StaticConstructor<&BeforeRenderQueue::InitializeStatics>();
    Method<&BeforeRenderQueue::Invoke>("Invoke");
}

TORVIC_CLASS(kCoreModuleAssembly, BeforeRenderQueue::Entry, System::ValueType, "VorunEngine", "Entry",
             kTorvicTypeNestedPublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    // Entry has no namespace-level identity of its own; it is declared as a nested type of the
    // queue.
    NestedIn<BeforeRenderQueue>();
    Field("order", &BeforeRenderQueue::Entry::order);
    Field("callback", &BeforeRenderQueue::Entry::callback);
}
} // namespace Managed::VorunEngine
