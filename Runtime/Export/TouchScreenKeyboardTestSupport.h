#pragma once
// Test-only: the managed keyboard class and a keyboard's opening straight through the engine
// object's constructor helper.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

// "VorunEngine.TouchScreenKeyboard".
ScriptingClassPtr ManagedKeyboardClass();
// The constructor helper with keyboard type 1, autocorrection, one line, the text, the hint
// "hint" and the character limit.
void OpenManagedKeyboard(ScriptingObjectPtr keyboard, const char* text, int32_t characterLimit);
