/*
 * Starts, stops and joins an engine thread on top of the platform calls. Run stores what the new
 * thread needs and creates it, RunThreadWrapper executes on that thread around the entry function,
 * and WaitForExit joins it so that Run can be used again. Quitting is cooperative: the flag is
 * only a request that the entry function has to poll.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

bool Thread::Run(EntryFunction entry, void* userData, size_t stackSize, uint32_t affinityMask)
{
    if (m_PlatformThread.handle != 0)
    {
        ErrorString("Thread::Run: the thread was started before and has not been joined.");
        return false;
    }
    // Cleared before creation, so a request made once Run has returned is not lost.
    m_QuitSignaled.store(false, std::memory_order_relaxed);
    m_EntryFunction = entry;
    m_UserData = userData;
    // Set before creation: the new thread clears it when its entry function returns.
    m_Running.store(true, std::memory_order_seq_cst);
    if (PlatformThreadCreate(m_PlatformThread, *this, stackSize, affinityMask))
        return true;
    m_Running.store(false, std::memory_order_seq_cst);
    return false;
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    // Joins even when the running flag is already clear, since the wrapper clears it before it has
    // finished.
    PlatformThreadJoin(m_PlatformThread, *this);
    m_Running.store(false, std::memory_order_seq_cst);
}

void Thread::SignalQuit() { m_QuitSignaled.store(true, std::memory_order_seq_cst); }

void Thread::SetPriority(int32_t priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (IsRunning())
        PlatformThreadSetPriority(m_PlatformThread, *this);
}

void Thread::Sleep(double seconds) { PlatformSleep(seconds); }

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    // The size is read here, on the new thread, so it has to be set before Run.
    GetMemoryManager().SetupThreadTempAllocator(thread->m_TempAllocatorSize);
    PlatformThreadSetName(*thread);
    void* result = thread->m_EntryFunction(thread->m_UserData);
    // The owner may destroy the Thread as soon as this is seen; nothing below touches it.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    GetMemoryManager().ReleaseThreadTempAllocator();
    return result;
}
