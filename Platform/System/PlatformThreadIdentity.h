#pragma once
// The calling thread's platform handle, and the platform's recursive mutex.
#include <cstdint>
#include <pthread.h>

namespace Platform
{
using ThreadId = uint64_t;
inline ThreadId GetCurrentThreadId() { return static_cast<ThreadId>(pthread_self()); }

class RecursiveMutex
{
  public:
    RecursiveMutex();
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();

  private:
    pthread_mutex_t m_Mutex;
};
} // namespace Platform
