#pragma once
// The engine's recursive mutex: the owning thread may lock it again and must unlock it as
// often. Usable from any thread, including before runtime start-up.
#include "Platform/System/PlatformThreadIdentity.h"

class Mutex
{
  public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }
    bool TryLock() { return m_Mutex.TryLock(); }
    // Waits until no other thread holds the mutex.
    void BlockUntilUnlocked()
    {
        m_Mutex.Lock();
        m_Mutex.Unlock();
    }

    class AutoLock
    {
      public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

      private:
        Mutex& m_Mutex;
    };

  private:
    Platform::RecursiveMutex m_Mutex;
};
