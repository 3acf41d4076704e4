#pragma once
// The native side of the managed VorunEngine.PlayerPrefs: each internal call converts its
// managed string arguments to UTF-8 (a null string as empty) and runs the engine operation of
// the same name. Any thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

// "VorunEngine.PlayerPrefs::TrySetInt".
bool PlayerPrefsTrySetInt(ScriptingStringPtr key, int32_t value);
// "VorunEngine.PlayerPrefs::TrySetSetString".
bool PlayerPrefsTrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value);
// "VorunEngine.PlayerPrefs::GetInt".
int32_t PlayerPrefsGetInt(ScriptingStringPtr key, int32_t defaultValue);
// "VorunEngine.PlayerPrefs::GetString": a new managed string.
ScriptingStringPtr PlayerPrefsGetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue);
// "VorunEngine.PlayerPrefs::HasKey".
bool PlayerPrefsHasKey(ScriptingStringPtr key);
// "VorunEngine.PlayerPrefs::DeleteKey".
void PlayerPrefsDeleteKey(ScriptingStringPtr key);
