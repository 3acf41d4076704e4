#pragma once
// The fixed facts of the platform this player is built for, and the code of a system language
// number. No state; any thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// 8, this player's platform code.
int32_t GetRuntimePlatform();
// "iPhonePlayer".
EngineString GetPlatformName();
// 0 (other).
int32_t GetOperatingSystemFamily();
bool SupportsAccelerometer();
bool SupportsLocationService();
// The lower-case code of a language number ("zh-hans" for 40); empty for any other number.
EngineString SystemLanguageToCode(int32_t language);
