#pragma once
// The shell's services behind script API calls only the shell can carry out: opening a URL,
// keeping the texts of an unhandled managed exception for the crash report before the process
// ends, and freeing the native records of notifications (which only the shell makes). Installed by
// the shell at start-up; without them a URL is dropped, an unhandled exception ends the process
// without a record, and a notification record is left alone. Main thread.
struct ScriptShellCalls
{
    // The UTF-8 URL text, or null.
    void (*openURL)(const char* url);
    // Ends the process.
    void (*recordUnhandledException)(const char* type, const char* message, const char* stackTrace);
    // Null is accepted by both.
    void (*destroyLocalNotification)(void* record);
    void (*destroyRemoteNotification)(void* record);
};

void SetScriptShellCalls(const ScriptShellCalls& calls);
const ScriptShellCalls& GetScriptShellCalls();
