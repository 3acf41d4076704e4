#pragma once
// The two stops of start-up for a debugger: the native one first in the no-graphics stage, the
// managed one in the graphics stage. Each runs at most once per process, and only when the boot
// option ("wait-for-native-debugger", "wait-for-managed-debugger") or, for the managed one, the
// environment variable "VORUN_GIVE_CHANCE_TO_ATTACH_DEBUGGER" asks for it. This host has no alert
// to tap: the stop prints its message and start-up goes on. Main thread.

void WaitForNativeDebugger();
void WaitForManagedDebugger();
