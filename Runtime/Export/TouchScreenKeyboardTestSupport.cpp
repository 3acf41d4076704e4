/*
 * Opens a managed keyboard for tests by calling the constructor helper by its full managed name,
 * parameter types included, on an object the caller has already created. The record that results
 * belongs to that object, so the caller has to destroy it.
 */
#include "Runtime/Export/TouchScreenKeyboardTestSupport.h"

#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Runtime/Export/InternalCallTestSupport.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

using Managed::VorunEngine::TouchScreenKeyboard_InternalConstructorHelperArguments;

ScriptingClassPtr ManagedKeyboardClass() { return TorvicClassOf<Managed::VorunEngine::TouchScreenKeyboard>(); }

void OpenManagedKeyboard(ScriptingObjectPtr keyboard, const char* text, int32_t characterLimit)
{
    // Filled by position, so the order must follow the managed fields: type, autocorrection,
    // multiline, secure, alert, limit.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments = {1, 1, 0, 0, 0, characterLimit};
    Icall<void(ScriptingObjectPtr, TouchScreenKeyboard_InternalConstructorHelperArguments*, ScriptingStringPtr,
               ScriptingStringPtr)>(
        "VorunEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
        "VorunEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)")(
        keyboard, &arguments, ScriptingStringNew(text), ScriptingStringNew("hint"));
}
