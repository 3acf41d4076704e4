#include "Runtime/Primitives/CurrentThread.h"

#include <atomic>

namespace
{
std::atomic<CurrentThread::ThreadID> g_MainThreadID{0};
}

void SetMainThreadID(CurrentThread::ThreadID id) { g_MainThreadID.store(id, std::memory_order_release); }
CurrentThread::ThreadID GetMainThreadID() { return g_MainThreadID.load(std::memory_order_acquire); }

bool CurrentThread::IsMainThread() { return GetID() == GetMainThreadID(); }
