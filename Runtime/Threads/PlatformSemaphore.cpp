/*
 * Wraps a host semaphore pointer that is null before Create, after Destroy and after a failed
 * Create; waiting and signalling then do nothing.
 */
#include "Runtime/Threads/PlatformSemaphore.h"

#include "Runtime/Utilities/LogAssert.h"

void PlatformSemaphore::Create()
{
    m_Semaphore = Platform::CreateSystemSemaphore();
    if (!m_Semaphore)
        ErrorString("Could not create a semaphore.");
}

void PlatformSemaphore::Destroy()
{
    Platform::DestroySystemSemaphore(m_Semaphore);
    m_Semaphore = nullptr;
}

void PlatformSemaphore::Reset()
{
    // Signals not yet consumed are lost with the old object.
    Destroy();
    Create();
}

void PlatformSemaphore::WaitForSignal()
{
    if (m_Semaphore)
        Platform::WaitSystemSemaphore(m_Semaphore);
}

void PlatformSemaphore::Signal()
{
    if (m_Semaphore)
        Platform::SignalSystemSemaphore(m_Semaphore);
}
