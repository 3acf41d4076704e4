#pragma once
// The Game Center module's engine side: its registration (an empty class list; the
// initialisation step fills the "PostLateUpdate/ExecuteGameCenterCallbacks" system with the
// delivery of queued Game Center callbacks, the clean-up step does nothing) and its 21 internal calls,
// each converting its managed arguments and forwarding to the Game Center bridge. Main thread.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

void RegisterGameCenterModule();
const ModuleClassPairTable& GetGameCenterModuleClasses();
// Delivers the oldest queued GameCenter::PendingCallback (GameCenterCallbacks.h), once per frame.
void ExecuteGameCenterCallbacks();
