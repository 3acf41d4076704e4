/*
 * Keeps the state shared by download handlers: the wrapper binding, the response's content type
 * and the start time from which the remaining time is estimated.
 */
#include "Modules/VorunWebRequest/DownloadHandler.h"

#include "Modules/VorunWebRequest/HandlerManagedBinding.h"
#include "Platform/System/PlatformTickClock.h"

#include <algorithm>

DownloadHandler::DownloadHandler() : ThreadSharedObject(kMemWebRequest), m_ContentType(kMemWebRequest) {}

// Virtual calls made from here reach this class's OnDetachManagedObject, not a derived override.
DownloadHandler::~DownloadHandler() { SetManagedObject(nullptr); }

void DownloadHandler::SetManagedObject(ScriptingObjectPtr object)
{
    RebindManagedObject(*this, m_ManagedBinding, object);
}

VorunWebRequestError DownloadHandler::OnStart()
{
    m_StartTicks = Platform::ReadTickClock();
    return kWebErrorNone;
}

void DownloadHandler::OnResponseStarted(const char* contentType)
{
    m_ContentType.assign(contentType != nullptr ? contentType : "");
    // Stored after the content type, with release order, so a thread that sees the flag set can
    // read the string.
    m_ResponseStarted.store(true, std::memory_order_release);
}

double DownloadHandler::GetEstimatedTimeRemaining() const
{
    const double received = static_cast<double>(GetReceivedBytes());
    // The 0.1 s floor keeps the divisor above zero: 50 bytes after 10 ms count as 500 bytes a
    // second.
    const double elapsed = std::max(
        static_cast<double>(Platform::TicksToNanoseconds(Platform::ReadTickClock() - m_StartTicks)) * 1e-9, 0.1);
    const double rate = received / elapsed;
    const double left = std::max(static_cast<double>(GetDataSize()) - received, 0.0);
    return rate > 0.0 ? left / rate : 0.0;
}
