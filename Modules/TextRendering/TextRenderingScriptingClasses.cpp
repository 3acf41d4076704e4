#include "Modules/TextRendering/TextRenderingScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableInvoker.h"

#define SCRIPTING_CLASS_TABLE_RECORD TextRenderingScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/TextRendering/TextRenderingScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.TextRenderingModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"

ScriptingObjectPtr InvokeFontTextureRebuilt(ScriptingObjectPtr font, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetTextRenderingScriptingClasses()->Font_InvokeTextureRebuilt_Internal, exception,
                                  [&](ScriptingArguments& arguments) { arguments.AddObject(font); });
}
