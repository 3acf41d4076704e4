#pragma once
// A host counting semaphore, created with count 0. Waits have no time-out.

namespace Platform
{
struct SystemSemaphore;

// Null when the host has no semaphore to give.
SystemSemaphore* CreateSystemSemaphore();
void DestroySystemSemaphore(SystemSemaphore* semaphore);
void WaitSystemSemaphore(SystemSemaphore* semaphore);
void SignalSystemSemaphore(SystemSemaphore* semaphore);
} // namespace Platform
