#pragma once
// The system's idle timer: while it is enabled the screen dims and locks after a while without
// touches. The application's idleTimerDisabled property sets it; it belongs to the system, so it
// holds before the application object exists and after it went. Enabled at start. Main thread.

bool IsSystemIdleTimerDisabled();
void SetSystemIdleTimerDisabled(bool disabled);
