#pragma once
// The shell's keyboard view and view-controller requests installed as the screen manager's
// keyboard view and view-controller notices; at start-up, before the first frame. Main thread.
void InstallShellScreenHooks();
