#pragma once
// Test-only: a managed keyboard class as the bindings expect it (the record's handle the first
// field after the object header) and its opening through the engine object's constructor helper.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

// "VorunEngine.TouchScreenKeyboard", defined once per process.
ScriptingClassPtr ManagedKeyboardClass();
// The constructor helper with keyboard type 1, autocorrection, one line, the text, the hint
// "hint" and the character limit.
void OpenManagedKeyboard(ScriptingObjectPtr keyboard, const char* text, int32_t characterLimit);
