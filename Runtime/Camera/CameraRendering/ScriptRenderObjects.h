#pragma once
// The render manager's "OnRenderObject" list and the script behaviours joined at start-up: the
// behaviours link their nodes into the current render manager, which calls their scripts. Main
// thread.
void InstallScriptRenderObjectHooks();
