/*
 * Keeps the recorded ids of the main and render threads in two atomics, stored with release and
 * loaded with acquire, and answers whether the caller is one of them.
 */
#include "Runtime/Primitives/CurrentThread.h"

#include <atomic>

std::atomic<CurrentThread::ThreadID> CurrentThreadState::g_MainThreadID{0};

namespace
{
std::atomic<CurrentThread::ThreadID> g_RenderThreadID{0};
} // namespace

void SetMainThreadID(CurrentThread::ThreadID id)
{
    CurrentThreadState::g_MainThreadID.store(id, std::memory_order_release);
}
CurrentThread::ThreadID GetMainThreadID() { return CurrentThreadState::g_MainThreadID.load(std::memory_order_acquire); }

void CurrentThread::RecordMainThread() { SetMainThreadID(GetID()); }

void SetRenderThreadID(CurrentThread::ThreadID id) { g_RenderThreadID.store(id, std::memory_order_release); }
CurrentThread::ThreadID GetRenderThreadID() { return g_RenderThreadID.load(std::memory_order_acquire); }

bool CurrentThread::IsRenderThread()
{
    // Loaded once, so that the test for 0 and the comparison use the same value.
    const ThreadID renderThread = GetRenderThreadID();
    return renderThread != 0 ? GetID() == renderThread : IsMainThread();
}
