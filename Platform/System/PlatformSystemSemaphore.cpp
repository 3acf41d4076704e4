/*
 * Wraps a POSIX semaphore in a block from the system heap. Storage comes first and is given back
 * if initialisation fails, so a non-null result is ready for use.
 */
#include "Platform/System/PlatformSystemSemaphore.h"

#include "Platform/System/PlatformSystemHeap.h"

#include <cerrno>
#include <new>
#include <semaphore.h>

namespace Platform
{
struct SystemSemaphore
{
    sem_t semaphore;
};

SystemSemaphore* CreateSystemSemaphore()
{
    void* storage = SystemMalloc(sizeof(SystemSemaphore));
    if (!storage)
        return nullptr;
    SystemSemaphore* result = new (storage) SystemSemaphore;
    // The first 0 shares it among this process's threads only; the second is the starting count.
    if (sem_init(&result->semaphore, 0, 0) != 0)
    {
        SystemFree(storage);
        return nullptr;
    }
    return result;
}

void DestroySystemSemaphore(SystemSemaphore* semaphore)
{
    if (!semaphore)
        return;
    // Must come before the storage is freed, and no thread may still be waiting.
    sem_destroy(&semaphore->semaphore);
    SystemFree(semaphore);
}

void WaitSystemSemaphore(SystemSemaphore* semaphore)
{
    // A signal handler interrupting the wait is not a signal of the semaphore.
    while (sem_wait(&semaphore->semaphore) != 0 && errno == EINTR)
    {
    }
}

// A signal with no waiter raises the count, so a later wait returns at once.
void SignalSystemSemaphore(SystemSemaphore* semaphore) { sem_post(&semaphore->semaphore); }
} // namespace Platform
