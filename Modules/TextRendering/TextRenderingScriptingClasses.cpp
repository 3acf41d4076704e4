#include "Modules/TextRendering/TextRenderingScriptingClasses.h"

#define SCRIPTING_CLASS_TABLE_RECORD TextRenderingScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/TextRendering/TextRenderingScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.TextRenderingModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"
