/*
 * Runs one task on each worker thread and blocks the caller until all have finished. Each worker
 * has a context with a task pointer and two semaphores: Execute stores the task and signals start,
 * and the worker runs it and answers through done. CreateThreads has to come before Execute, and
 * DestroyThreads joins the threads before it frees the contexts they use.
 */
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include "Platform/System/PlatformThreadIdentity.h"
#include "Runtime/Utilities/ConsoleOutput.h"

HLRTThreadGroup* CreateHLRTThreadGroup(int32_t threadCount) { return new HLRTThreadGroup(threadCount); }

HLRTThreadGroup::~HLRTThreadGroup() { DestroyThreads(); }

void HLRTThreadGroup::Release() { delete this; }

void HLRTThreadGroup::CreateThreads()
{
    DestroyThreads();
    m_Threads.assign(size_t(m_ThreadCount), nullptr);
    m_Contexts.assign(size_t(m_ThreadCount), nullptr);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[size_t(i)] = new Thread();
        m_Contexts[size_t(i)] = new WorkerContext();
    }
    PrintToConsole("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        WorkerContext& context = *m_Contexts[size_t(i)];
        context.task.store(nullptr);
        context.thread = m_Threads[size_t(i)];
        context.thread->SetName("EnlightenWorker");
        // Priority 1, between the scheduler's minimum and the creation priority. Set here, by the
        // thread that owns the Thread, which applies it as the thread starts.
        context.thread->SetPriority(1);
        context.thread->Run(WorkerLoop, &context);
    }
}

void* HLRTThreadGroup::WorkerLoop(void* userData)
{
    WorkerContext& context = *static_cast<WorkerContext*>(userData);
    PrintToConsole("  Thread -> id: %llx -> priority: %d \n",
                   static_cast<unsigned long long>(Platform::GetCurrentThreadId()), context.thread->GetPriority());
    while (!context.thread->IsQuitSignaled())
    {
        context.start.WaitForSignal();
        // DestroyThreads also signals start to wake an idle worker, so quitting has to be checked
        // again before looking for a task.
        if (context.thread->IsQuitSignaled())
            break;
        if (Enlighten::TaskProcessor* task = context.task.load(std::memory_order_acquire))
        {
            Enlighten::RunTask(*task);
            context.task.store(nullptr, std::memory_order_release);
        }
        // Must come before done is signalled: the caller may then signal start for the next phase
        // at once, and a later reset would wipe that out.
        context.start.Reset();
        context.done.Signal();
    }
    return nullptr;
}

void HLRTThreadGroup::Execute(Enlighten::TaskProcessor* tasks, const char*)
{
    if (GetNumThreads() < 1 || m_Contexts.empty())
        return;
    for (size_t i = 0; i < m_Contexts.size(); ++i)
    {
        // Worker i gets tasks[i], so the array needs one task per thread.
        WorkerContext& context = *m_Contexts[i];
        context.task.store(&tasks[i], std::memory_order_release);
        // Reset before start is signalled, or a quick worker's done could be erased and the wait
        // below would hang.
        context.done.Reset();
        context.start.Signal();
    }
    for (WorkerContext* context : m_Contexts)
        context->done.WaitForSignal();
}

void HLRTThreadGroup::DestroyThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        Thread* thread = m_Threads[i];
        if (thread == nullptr)
            continue;
        // Quit is set before the wake-up, so the woken worker sees it and leaves its loop.
        thread->SignalQuit();
        m_Contexts[i]->start.Signal();
        thread->WaitForExit();
        delete thread;
        m_Threads[i] = nullptr;
    }
    for (WorkerContext*& context : m_Contexts)
    {
        delete context;
        context = nullptr;
    }
    m_Threads.clear();
    m_Contexts.clear();
}
