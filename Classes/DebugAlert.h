#pragma once
// The blocking "Debug" alert of the start-up debugger waits: shown over the application, it
// returns once its "Ok" button was tapped, running the pump (when given) before each 0.1-second
// slice of the main run loop it spins meanwhile. Main thread.

using DebugAlertPump = void (*)();
void VorunShowDebugAlert(const char* message, DebugAlertPump pump);
