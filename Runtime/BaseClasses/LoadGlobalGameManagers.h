#pragma once
// Start-up loading of the global managers into the manager context. Both routines report
// through the returned text (empty on success) and never log. Main thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// The managers needed before graphics exist; stops at the first missing or wrong-class one.
EngineString LoadFirstGlobalGameManagers(const char* path);
// Every global manager whose bit is set in the slot mask, then the preload data and the rest of
// the assets file.
EngineString LoadGlobalGameManagersAndPreload(const char* path, const char* assetsPath, uint32_t slotMask);
