/*
 * Holds each platform event as a flag until the player loop calls DeliverPlatformEvents. Raising
 * an event several times before that step delivers it once.
 */
#include "Runtime/Graphics/ScreenManager/PlatformEvents/PlatformEvents.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayListScripting.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

namespace
{
bool g_DisplaysChangedPending = false;
bool g_PausePending = false;
bool g_ResumePending = false;

void SendPauseToEveryone(bool paused)
{
    MessageData data;
    data.type = &BuiltinType::Bool;
    data.data = paused ? 1 : 0;
    SendMessageToEveryone(OnApplicationPauseMessage, data);
}
} // namespace

void SetDisplaysChangedPending() { g_DisplaysChangedPending = true; }
void SetPausePending() { g_PausePending = true; }
void SetResumePending() { g_ResumePending = true; }
bool IsPausePending() { return g_PausePending; }
bool IsResumePending() { return g_ResumePending; }

void DeliverPlatformEvents()
{
    if (g_DisplaysChangedPending)
    {
        // Lowered before the call, so a display change raised while managed code runs is kept for
        // the next step.
        g_DisplaysChangedPending = false;
        NotifyDisplaysUpdatedInScripting();
    }
    if (g_PausePending)
    {
        // IsPausePending still answers true while the receivers run.
        SendPauseToEveryone(true);
        g_PausePending = false;
    }
    // With both flags up, receivers get the pause first and the resume in the same step, and so
    // end up resumed.
    if (g_ResumePending)
    {
        SendPauseToEveryone(false);
        g_ResumePending = false;
    }
}

void RegisterPlatformEventsPlayerLoopCallback()
{
    GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateDeliverIosPlatformEvents] = &DeliverPlatformEvents;
}
