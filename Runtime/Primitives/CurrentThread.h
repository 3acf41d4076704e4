#pragma once
// Thread identity: the calling thread's id and the main thread that runtime start-up records.
#include "Platform/System/PlatformThreadIdentity.h"

namespace CurrentThread
{
using ThreadID = Platform::ThreadId;
inline ThreadID GetID() { return Platform::GetCurrentThreadId(); }
bool IsMainThread();
} // namespace CurrentThread

// Set once by runtime start-up on the main thread; 0 until then.
void SetMainThreadID(CurrentThread::ThreadID id);
CurrentThread::ThreadID GetMainThreadID();
