#pragma once
// The shell's URL opening, crash record and notification records installed as the script API's
// shell calls; at start-up, before scripts run. Main thread.
void InstallShellScriptHooks();
