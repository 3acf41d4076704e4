/*
 * Implements the two analytics records and the static slots that hold them. A request queues its
 * listener, refreshes the identifier from the platform if the held answer is missing or too old,
 * and then notifies the whole queue before returning. The clock and the identifier source are
 * function pointers set in the constructor, so both can be swapped before a request.
 */
#include "Runtime/Utilities/AnalyticsRecords.h"

#include "Runtime/Utilities/ApplicationInfo.h"
#include "Runtime/Utilities/StaticObjectSlot.h"
#include "Runtime/Utilities/SystemInfo.h"

#include <chrono>

namespace
{
float SecondsSinceFirstUse()
{
    // The first call fixes the zero point, so times count from that call and only differences
    // between them matter.
    static const auto s_Start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - s_Start).count();
}

// constinit readies both slots before any dynamic initialiser runs, so g_SlotSetup can set them
// up.
constinit StaticObjectSlot<AdvertisingIdentifierRequest> g_AdvertisingIdentifierRequest(kMemManager, 16);
constinit StaticObjectSlot<AppInfoRecord> g_AppInfoRecord(kMemManager, 16);

struct SlotSetup
{
    SlotSetup()
    {
        g_AdvertisingIdentifierRequest.Setup("Analytics", "AdvertisingIdentifierRequest",
                                             StaticObjectSlotBase::kCreateAtStartup, 0);
        g_AppInfoRecord.Setup("Analytics", "AppInfoRecord", StaticObjectSlotBase::kCreateAtStartup, 0);
    }
} g_SlotSetup;
} // namespace

AdvertisingIdentifierRequest::AdvertisingIdentifierRequest()
    : m_Clock(&SecondsSinceFirstUse), m_IdentifierSource(&::GetAdvertisingIdentifier)
{
}

bool AdvertisingIdentifierRequest::Request(AdvertisingIdentifierListener* listener)
{
    Mutex::AutoLock lock(m_Mutex);
    AddWaitingListener(listener);
    const float now = m_Clock();
    // The pending flag is never cleared, so after the first request age alone decides. An answer
    // exactly 120 seconds old is still used.
    if (!m_RequestPending || now - m_RequestTime > kPendingRequestLifetime)
    {
        // No request, or one too old to trust: it is dropped and the platform asked afresh.
        m_IdentifierSource(m_AdvertisingIdentifier, m_TrackingEnabled);
        m_RequestTime = now;
        m_RequestPending = true;
    }
    // Listeners may request again from inside; they then join a fresh list.
    std::list<AdvertisingIdentifierListener*> waiting;
    waiting.swap(m_WaitingListeners);
    for (AdvertisingIdentifierListener* waitingListener : waiting)
        waitingListener->OnAdvertisingIdentifier(*this, m_TrackingEnabled, m_Message);
    return m_State != 1;
}

void AdvertisingIdentifierRequest::AddWaitingListener(AdvertisingIdentifierListener* listener)
{
    // Request calls this with the mutex already held, so the mutex must allow the same thread to
    // lock it again.
    Mutex::AutoLock lock(m_Mutex);
    m_WaitingListeners.push_front(listener);
}

size_t AdvertisingIdentifierRequest::GetWaitingListenerCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_WaitingListeners.size();
}

// The values are copied once, at construction; readers installed later do not change an existing
// record.
AppInfoRecord::AppInfoRecord()
    : bundleIdentifier(GetBundleIdentifier()), applicationVersion(GetApplicationVersion()),
      installerName(GetInstallerName()), installMode(GetInstallMode())
{
}

AdvertisingIdentifierRequest* GetAdvertisingIdentifierRequest() { return g_AdvertisingIdentifierRequest.Get(); }

AppInfoRecord* GetAppInfoRecord() { return g_AppInfoRecord.Get(); }
