#pragma once
// The engine's counting semaphore: each signal releases one wait, now or later.
#include "Runtime/Threads/PlatformSemaphore.h"

#include <cstdint>

class Semaphore
{
  public:
    Semaphore() { m_Semaphore.Create(); }
    ~Semaphore() { m_Semaphore.Destroy(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void WaitForSignal() { m_Semaphore.WaitForSignal(); }
    void Signal(int32_t count = 1)
    {
        for (int32_t i = 0; i < count; ++i)
            m_Semaphore.Signal();
    }
    // Forgets pending signals. Only while no thread waits.
    void Reset() { m_Semaphore.Reset(); }

  private:
    PlatformSemaphore m_Semaphore;
};
