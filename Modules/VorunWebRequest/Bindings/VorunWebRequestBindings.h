#pragma once
// The engine side of the managed web request: its internal calls, registered at start-up, and
// the redirect resolver that asks the managed WebRequestUtils.RedirectTo. Main thread.

// Installed by the module's initialisation: a failure of the managed resolver is logged with
// "VorunWebRequest redirect failed: " and resolves to the empty URL.
void InstallScriptRedirectResolver();
void RemoveScriptRedirectResolver();
