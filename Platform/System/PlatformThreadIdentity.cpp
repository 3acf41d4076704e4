/*
 * Wraps a pthread mutex that its owning thread may lock again, with one unlock owed for each lock.
 */
#include "Platform/System/PlatformThreadIdentity.h"

namespace Platform
{
RecursiveMutex::RecursiveMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

RecursiveMutex::~RecursiveMutex() { pthread_mutex_destroy(&m_Mutex); }
void RecursiveMutex::Lock() { pthread_mutex_lock(&m_Mutex); }
void RecursiveMutex::Unlock() { pthread_mutex_unlock(&m_Mutex); }
// Also true for the thread that already holds the mutex, which then owes one more Unlock.
bool RecursiveMutex::TryLock() { return pthread_mutex_trylock(&m_Mutex) == 0; }
} // namespace Platform
