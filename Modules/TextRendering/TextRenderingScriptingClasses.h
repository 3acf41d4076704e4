#pragma once
// The text-rendering module's class table: one slot per managed class or static method of
// "VorunEngine.TextRenderingModule.dll" that the module's native code uses, in the order of
// TextRenderingScriptingClassEntries.def. Read it through GetTextRenderingScriptingClasses(); a null slot is a missing
// class or method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

// TextRenderingScriptingClasses; GetTextRenderingScriptingClasses (builds on first access),
// InitTextRenderingScriptingClasses (the builder, also run by the script manager), CleanupTextRenderingScriptingClasses
// (frees the record), GetTextRenderingScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD TextRenderingScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/TextRendering/TextRenderingScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT 6
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"

// VorunEngine.Font.InvokeTextureRebuilt_Internal with the font's wrapper; with an exception slot
// the exception is stored there, without one it is logged.
ScriptingObjectPtr InvokeFontTextureRebuilt(ScriptingObjectPtr font, ScriptingObjectPtr* exception = nullptr);
