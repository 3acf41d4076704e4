/*
 * Keeps a queue of callbacks for one thread and runs them when ExecuteTasks is called.
 * InitializeSynchronizationContext constructs and installs the context, and ExecuteTasks later
 * finds it through the thread's current context and hands over to RunQueued. Each request then
 * invokes its delegate and signals its wait handle if it has one.
 */
#include "Managed/EngineApi/core/CoreModuleSynchronizationContext.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibMonitor.h"
#include "Platform/Torvic/ClassLibrary/CorlibThread.h"

namespace Managed::VorunEngine
{
namespace
{
constexpr int32_t kInitialQueueCapacity = 20;
} // namespace

// The handle is set only after the delegate returns, so a waiter sees finished work. If the
// delegate raises, Set is not reached.
void WorkRequest::Invoke()
{
    System::TorvicInvokeDelegate(work, state);
    if (m_WaitHandle != nullptr)
        m_WaitHandle->Set();
}

void VorunSynchronizationContext::Construct()
{
    workQueue = System::Collections::Generic::Queue<WorkRequest>::New(kInitialQueueCapacity);
    // Records the constructing thread, so construction belongs on the thread that is to count as
    // the main one.
    mainThreadId = System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId();
    SynchronizationContext::Construct();
}

void VorunSynchronizationContext::RunQueued()
{
    System::Threading::MonitorScope lock(workQueue);
    // The count is read once: a request that enqueues another leaves it for the next pass, so
    // self-queuing work cannot keep this loop running forever.
    const int32_t count = workQueue->get_Count();
    for (int32_t i = 0; i < count; ++i)
        workQueue->Dequeue().Invoke();
}

void VorunSynchronizationContext::InitializeSynchronizationContext()
{
    if (SynchronizationContext::get_Current() != nullptr)
        return;
    auto* context =
        reinterpret_cast<VorunSynchronizationContext*>(torvic_object_new(TorvicClassOf<VorunSynchronizationContext>()));
    // Construct creates the queue, which RunQueued needs, so it precedes the installation.
    context->Construct();
    SynchronizationContext::SetSynchronizationContext(context);
}

void VorunSynchronizationContext::ExecuteTasks()
{
    SynchronizationContext* current = SynchronizationContext::get_Current();
    // Comparing class pointers rejects derived classes too, and it makes the static_cast valid.
    if (current != nullptr && current->klass == TorvicClassOf<VorunSynchronizationContext>())
        static_cast<VorunSynchronizationContext*>(current)->RunQueued();
}

TORVIC_CLASS(kCoreModuleAssembly, WorkRequest, System::ValueType, "VorunEngine", "WorkRequest", kCoreModuleStruct)
{
    Field("work", &WorkRequest::work, kTorvicFieldPrivate);
    Field("state", &WorkRequest::state, kTorvicFieldPrivate);
    Field("m_WaitHandle", &WorkRequest::m_WaitHandle, kTorvicFieldPrivate);
    Method<&WorkRequest::Invoke>("Invoke");
}

TORVIC_CLASS(kCoreModuleAssembly, VorunSynchronizationContext, System::Threading::SynchronizationContext, "VorunEngine",
             "VorunSynchronizationContext", kCoreModuleClass | kTorvicTypeSealed)
{
    Field("workQueue", &VorunSynchronizationContext::workQueue, kTorvicFieldPrivate);
    Field("mainThreadId", &VorunSynchronizationContext::mainThreadId, kTorvicFieldPrivate);
    Constructor<&VorunSynchronizationContext::Construct>();
    Method<&VorunSynchronizationContext::RunQueued>("RunQueued", kTorvicMethodPrivate);
    Method<&VorunSynchronizationContext::InitializeSynchronizationContext>("InitializeSynchronizationContext",
                                                                           kTorvicMethodPrivate);
    Method<&VorunSynchronizationContext::ExecuteTasks>("ExecuteTasks", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
