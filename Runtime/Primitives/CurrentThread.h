#pragma once
// Thread identity: the calling thread's id, the main thread that runtime start-up records and the
// render thread, the one that owns the real graphics device (the worker with threaded rendering,
// otherwise the main thread).
#include "Platform/System/PlatformThreadIdentity.h"

#include <atomic>

namespace CurrentThread
{
using ThreadID = Platform::ThreadId;
inline ThreadID GetID() { return Platform::GetCurrentThreadId(); }
inline bool IsMainThread();
// Stores the calling thread's id as the main thread's; runtime start-up calls it once.
void RecordMainThread();
// The main thread until the device set-up records another.
bool IsRenderThread();
} // namespace CurrentThread

// 0 until RecordMainThread runs; tests may set another thread's id.
void SetMainThreadID(CurrentThread::ThreadID id);
CurrentThread::ThreadID GetMainThreadID();

namespace CurrentThreadState
{
// The id SetMainThreadID recorded.
extern std::atomic<CurrentThread::ThreadID> g_MainThreadID;
} // namespace CurrentThreadState

// Inline: checks on every call of a main-thread API ask it thousands of times a frame.
inline bool CurrentThread::IsMainThread()
{
    return GetID() == CurrentThreadState::g_MainThreadID.load(std::memory_order_acquire);
}

// Recorded by the graphics device set-up each time the real device changes owner; 0 stands for
// the main thread.
void SetRenderThreadID(CurrentThread::ThreadID id);
CurrentThread::ThreadID GetRenderThreadID();
