#pragma once
// The session information scripts follow: the native session service calls
// CallSessionStateChanged on each change of the player session, which raises the event. Main
// thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine::Analytics
{
enum class AnalyticsSessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};

// (AnalyticsSessionState state, long sessionId, long sessionElapsedTime, bool sessionChanged).
struct SessionStateChangedHandler : System::MulticastDelegate
{
};

struct AnalyticsSessionInfo : System::Object
{
    static inline SessionStateChangedHandler* s_SessionStateChangedEvent = nullptr;

    static void add_SessionStateChangedEvent(SessionStateChangedHandler* value);
    static void remove_SessionStateChangedEvent(SessionStateChangedHandler* value);
    // Handlers run in the order they were added; none, nothing happens.
    static void CallSessionStateChanged(AnalyticsSessionState state, int64_t sessionId, int64_t sessionElapsedTime,
                                        bool sessionChanged);
};
} // namespace Managed::VorunEngine::Analytics
