#pragma once
// The analytics tracker's process-wide side: the one hit builder and the delivery of the payloads
// it makes, posted and forgotten or, when failed hits are queued, posted by a coroutine on the
// tracker component that stores a failed hit and starts a resend pass after a delivered one.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed
{
struct AnalyticsTracker : VorunEngine::MonoBehaviour
{
    // One live payload's send: 0 post, 1 judge, 2 the last frame, -1 finished.
    struct SendRoutine : System::Object
    {
        int32_t state;
        System::Object* current;
        TorvicArrayOf<uint8_t>* body;
        TorvicString* payload;
        VorunEngine::WWW* request;

        bool MoveNext();
        System::Object* get_Current() { return current; }
        void Reset();
        void Dispose() { state = -1; }
    };

    TorvicString* campaignSource;
    TorvicString* campaignName;
    TorvicString* campaignContent;

    static inline AnalyticsTracker* instance = nullptr;
    static inline HitBuilder* builder = nullptr;

    static void InitializeStatics();

    // Null until a builder is made.
    static HitBuilder* get_Builder() { return builder; }
    static void SendPayload(TorvicString* payload);
    // Posts the UTF-8 bytes of the text through the builder's request and does not wait.
    static VorunEngine::WWW* PostNow(TorvicString* text);
    // Stores the payload with the local time now, when failed hits are queued.
    static void EnqueueFailedHit(TorvicString* payload);
    static void DispatchStoredHits();
};
} // namespace Managed
