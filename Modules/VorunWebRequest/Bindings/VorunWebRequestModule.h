#pragma once
// The web-request module's registration: an empty class table, and initialise and clean-up
// callbacks that start the request manager with its frame step in
// "EarlyUpdate/VorunWebRequestUpdate" and stop it again (aborting executing requests with 17).
// Main thread.

void VorunWebRequestModuleRegister();
void InitializeVorunWebRequestModule();
void CleanupVorunWebRequestModule();
