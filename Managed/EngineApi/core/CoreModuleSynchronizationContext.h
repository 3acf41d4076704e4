#pragma once
// VorunEngine.VorunSynchronizationContext: the main thread's context, whose queue of work requests
// the engine drains once per fixed step ("ExecuteTasks"). Nothing in the player adds requests; a
// caller that does takes the queue's lock.
#include "Platform/Torvic/ClassLibrary/CorlibManualResetEvent.h"
#include "Platform/Torvic/ClassLibrary/CorlibQueue.h"
#include "Platform/Torvic/ClassLibrary/CorlibSynchronizationContext.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct WorkRequest
{
    System::Threading::SendOrPostCallback* work;
    System::Object* state;
    // Set once the work has run, for a caller that waits; may be null.
    System::Threading::ManualResetEvent* m_WaitHandle;

    void Invoke();
};

struct VorunSynchronizationContext : System::Threading::SynchronizationContext
{
    System::Collections::Generic::Queue<WorkRequest>* workQueue;
    int32_t mainThreadId;

    void Construct();
    // Runs the requests queued when it starts, under the queue's lock; a raising request stops
    // the pass and leaves the rest queued.
    void RunQueued();
    // Installs a new context unless the thread already has one.
    static void InitializeSynchronizationContext();
    // Drains the current context only when it is exactly of this class.
    static void ExecuteTasks();
};
} // namespace Managed::VorunEngine
