#pragma once
// A script component that tells whether the device really reaches the service, not only whether
// the platform reports a network: while enabled, its monitor coroutine polls the platform's
// reachability and, when a verification is due, downloads a test URL and checks the answer
// against what that URL is known to return (a captive portal's page is no verification). One live
// instance per scene. Times are real time. Main thread; only the status event's subscription is
// atomic.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed
{
struct ReachabilityVerifier : VorunEngine::MonoBehaviour
{
    enum class Status : int32_t
    {
        NoConnection = 0,
        Checking = 1,
        RequestFailed = 2,
        UnexpectedResponse = 3,
        Verified = 4,
    };
    enum class CheckMethod : int32_t
    {
        PlatformDefault = 0,
        StatusLine = 1,
        EmptyBody = 2,
        BodyPrefix = 3,
        BodyMarker = 4,
        MarkerAtOffset = 5,
        Custom = 6,
        RandomPathMarker = 7,
        FallbackMarker = 8,
    };
    static constexpr int32_t kCheckMethodCount = 9;

    // (new status).
    struct StatusChangedHandler : System::MulticastDelegate
    {
        void Invoke(Status value);
    };
    // (finished request, customExpectedData) to true when verified.
    struct CustomResponseCheck : System::MulticastDelegate
    {
        bool Invoke(VorunEngine::WWW* request, TorvicString* expected);
    };

    // The monitor coroutine: resume points 0 to 4, -1 when finished or disposed.
    struct MonitorRoutine : System::Object
    {
        int32_t state;
        System::Object* current;
        ReachabilityVerifier* owner;
        VorunEngine::WWW* request;
        CheckMethod method;
        TorvicString* url;
        int32_t lastSeen;
        int32_t reachability;

        bool MoveNext();
        System::Object* get_Current() { return current; }
        void Reset();
        void Dispose() { state = -1; }

      private:
        bool Yield(int32_t resumePoint, System::Object* value);
    };
    // WaitUntilVerified's coroutine: state 0 not begun, 1 waiting, -1 finished.
    struct VerifiedWait : System::Object
    {
        int32_t state;
        System::Object* current;
        ReachabilityVerifier* owner;

        bool MoveNext();
        System::Object* get_Current() { return current; }
        void Reset();
        void Dispose() { state = -1; }
    };

    // Fields in declaration order.
    CheckMethod checkMethod;
    TorvicString* customUrl;
    TorvicString* customExpectedData;
    bool keepAcrossScenes;
    bool customUrlCacheBuster;
    float checkPeriod;
    float errorRetryDelay;
    float mismatchRetryDelay;
    StatusChangedHandler* statusChanged;
    CustomResponseCheck* customResponseCheck;
    float unverifiedSince;
    Status status;
    TorvicString* lastError;
    bool monitoring;
    TorvicString* randomUrl;
    float waitStart;

    static inline ReachabilityVerifier* instance = nullptr;
    // The platforms on which StatusLine stays selected.
    static inline TorvicArrayOf<int32_t>* platformList = nullptr;
    // The methods' display names, by value.
    static inline TorvicArrayOf<TorvicString*>* checkMethodNames = nullptr;

    static void InitializeStatics();
    void Construct();

    static ReachabilityVerifier* get_Instance();
    Status get_status() { return status; }
    TorvicString* get_lastError() { return lastError; }
    void set_lastError(TorvicString* value) { lastError = value; }
    void add_statusChanged(StatusChangedHandler* value);
    void remove_statusChanged(StatusChangedHandler* value);

    // Raises statusChanged on every call, also for the status it already has.
    void SetStatus(Status value);
    float GetSecondsUnverified();
    void SetCheckPeriods(float period, float errorDelay, float mismatchDelay);
    void ForceReverification() { SetStatus(Status::Checking); }
    System::Collections::IEnumerator* WaitUntilVerified();

    void Awake();
    void OnEnable() { StartMonitoring(); }
    void OnDisable() { StopMonitoring(); }
    void StartMonitoring();
    void StopMonitoring();
    void ValidateCheckMethod();
    TorvicString* GetTestUrl(CheckMethod method);
    bool IsResponseValid(CheckMethod method, VorunEngine::WWW* request);
    // The shared timer of the three waits: true while fewer than `seconds` have passed since the
    // running wait began (started now when none runs); a wait that runs out clears it.
    bool StillWaiting(float seconds);
    System::Collections::IEnumerator* Monitor();

  private:
    // Custom without a URL: a check cannot be made at all.
    bool LacksCustomUrl();
};
} // namespace Managed
