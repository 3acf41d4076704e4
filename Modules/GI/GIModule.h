#pragma once
// The realtime GI module's registration: an empty class table, and initialise and clean-up
// callbacks that make and destroy the GI runtime with its engine side, publish it as the
// `IEnlighten` interface, fill the "PostLateUpdate/EnlightenRuntimeUpdate" player-loop system and
// pick the irradiance format once the graphics capabilities are known. Main thread.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

void RegisterGIModule();
const ModuleClassPairTable& GetGIModuleClassPairTable();

// The module's callbacks; each is safe to run twice.
void InitializeGIModule();
void CleanupGIModule();
// 22 (RGB9e5) when the device samples the shared-exponent format, else 4 (RGBM in RGBA32).
int32_t ChooseGIIrradianceFormat();
