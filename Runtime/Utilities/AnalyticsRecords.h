#pragma once
// Two process-wide records that the analytics client reads, static object slots (label
// Manager, alignment 16) that exist between runtime start-up and shutdown: the advertising
// identifier with its tracking flag, handed to waiting listeners on request, and the
// application information that the platform layer fills.
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <list>

class AdvertisingIdentifierRequest;

class AdvertisingIdentifierListener
{
  public:
    virtual void OnAdvertisingIdentifier(AdvertisingIdentifierRequest& request, bool trackingEnabled,
                                         const EngineString& message) = 0;

  protected:
    ~AdvertisingIdentifierListener() = default;
};

class AdvertisingIdentifierRequest
{
  public:
    // Held values answer requests for this long after the platform was asked.
    static constexpr float kPendingRequestLifetime = 120.0f;

    using Clock = float (*)();
    using IdentifierSource = bool (*)(EngineString& identifier, bool& trackingEnabled);

    AdvertisingIdentifierRequest();

    // Puts the listener first among the waiting ones, asks the platform unless a request of the
    // last 120 seconds is pending, then notifies every waiting listener in list order and
    // empties the list. False while the request is in state 1. Any thread; listeners are called
    // with the record's mutex held.
    bool Request(AdvertisingIdentifierListener* listener);
    // The first step of a request alone: the listener waits for the next notification.
    void AddWaitingListener(AdvertisingIdentifierListener* listener);

    const EngineString& GetAdvertisingIdentifier() const { return m_AdvertisingIdentifier; }
    bool IsTrackingEnabled() const { return m_TrackingEnabled; }
    bool IsRequestPending() const { return m_RequestPending; }
    size_t GetWaitingListenerCount();

    // Seconds since start-up, and the platform's answer; replaceable for tests.
    void SetClock(Clock clock) { m_Clock = clock; }
    void SetIdentifierSource(IdentifierSource source) { m_IdentifierSource = source; }

  private:
    EngineString m_AdvertisingIdentifier;
    bool m_TrackingEnabled = false;
    EngineString m_Message;
    float m_RequestTime = 0.0f;
    bool m_RequestPending = false;
    bool m_SecondFlag = false;
    int32_t m_State = 0;
    std::list<AdvertisingIdentifierListener*> m_WaitingListeners;
    Mutex m_Mutex;
    Clock m_Clock;
    IdentifierSource m_IdentifierSource;
};

struct AppInfoRecord
{
    // Filled by the application-information queries.
    AppInfoRecord();

    EngineString bundleIdentifier;
    EngineString applicationVersion;
    EngineString installerName;
    int32_t installMode = 0;
    int32_t reserved = 0;
};

// Null before runtime start-up and after shutdown.
AdvertisingIdentifierRequest* GetAdvertisingIdentifierRequest();
AppInfoRecord* GetAppInfoRecord();
