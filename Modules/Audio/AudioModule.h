#pragma once
// The audio module's registration: its class-requirement table, and the start-up that
// publishes the module's IAudio and fills its player-loop slot ("PostLateUpdate/UpdateAudio").
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

class IAudio;

void RegisterAudioModule();
const ModuleClassPairTable& GetAudioModuleClassPairTable();

// The registry's initialise and clean-up callbacks.
void InitializeAudioModule();
void CleanupAudioModule();
