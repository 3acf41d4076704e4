/*
 * Fills one table of shell functions and hands it to the script API in a single call.
 */
#include "Classes/EngineHooks/ShellScriptHooks.h"

#include "Classes/Services/CrashReport.h"
#include "Classes/Services/NotificationRecords.h"
#include "Classes/Services/VorunOpenURL.h"
#include "Runtime/Export/ScriptShellCalls.h"

void InstallShellScriptHooks()
{
    ScriptShellCalls calls{};
    calls.openURL = &VorunOpenURL;
    calls.recordUnhandledException = &RecordUnhandledManagedException;
    // The record arrives as an untyped pointer, so the cast holds only for one that points to a
    // LocalNotificationRecord.
    calls.destroyLocalNotification = [](void* record)
    { DestroyLocalNotificationRecord(static_cast<LocalNotificationRecord*>(record)); };
    calls.destroyRemoteNotification = [](void* record)
    { DestroyRemoteNotificationRecord(static_cast<RemoteNotificationRecord*>(record)); };
    SetScriptShellCalls(calls);
}
