#pragma once
// Host threads: creation, joining, naming and sleeping of the calling thread, and the processor
// count. Handles are the same values as Platform::GetCurrentThreadId returns; 0 is no thread.
#include "Platform/System/PlatformThreadIdentity.h"

#include <cstddef>
#include <cstdint>

namespace Platform
{
using ThreadRoutine = void* (*)(void* argument);

// The longest thread name the host keeps; longer names are cut for the host only.
constexpr size_t kMaxSystemThreadNameLength = 15;

// A stack size of 0 means the host's default stack, with the quality-of-service class applied
// where the host has such classes. False, with the handle left 0, when the host refuses.
bool CreateSystemThread(ThreadId& handle, ThreadRoutine routine, void* argument, size_t stackSize,
                        int qualityOfServiceClass);
// 0, or the host's error number (a thread joining itself gets the deadlock error).
int JoinSystemThread(ThreadId handle);

void SetCallingThreadName(const char* name);
// The calling thread's name as the host knows it; empty when the host has none to give.
void GetCallingThreadName(char* buffer, size_t bufferSize);

// One host sleep, without resuming after an interruption.
void SleepCallingThread(int64_t seconds, int64_t nanoseconds);

int GetProcessorCount();
} // namespace Platform
