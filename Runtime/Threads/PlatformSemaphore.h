#pragma once
// One host semaphore object, created with count 0. Create and Destroy belong to the owner; wait
// and signal may be called from any thread. Waits have no time-out.
#include "Platform/System/PlatformSystemSemaphore.h"

class PlatformSemaphore
{
  public:
    // Logs an error when the host has no semaphore to give; waits then return at once.
    void Create();
    // Releases the object and clears the pointer.
    void Destroy();
    // Releases the object and creates a new one with count 0.
    void Reset();

    void WaitForSignal();
    void Signal();

    bool IsCreated() const { return m_Semaphore != nullptr; }

  private:
    Platform::SystemSemaphore* m_Semaphore = nullptr;
};
