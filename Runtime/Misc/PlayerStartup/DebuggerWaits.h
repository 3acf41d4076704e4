#pragma once
// The two stops of start-up for a debugger: the native one first in the no-graphics stage, the
// managed one in the graphics stage. Each is shown at most once per process, and only when the
// boot option ("wait-for-native-debugger", "wait-for-managed-debugger", any letter case of its
// value) or, for the managed one, the environment variable "VORUN_GIVE_CHANCE_TO_ATTACH_DEBUGGER"
// (set, even empty) asks for it; a condition that was false is read again on the next call. The
// stop shows the shell's blocking debug alert, which returns once tapped; without a shell alert
// it prints its message and start-up goes on. Main thread.

// Shows a blocking alert with the message.
using DebuggerAlertCallback = void (*)(const char* message);
// The shell's alert; null goes back to printing.
void SetDebuggerAlertCallback(DebuggerAlertCallback callback);

void WaitForNativeDebugger();
void WaitForManagedDebugger();
