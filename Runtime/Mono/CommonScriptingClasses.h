#pragma once
// The script manager's table of core-library classes and methods that the engine uses, and the
// image of the engine's core module. Filled once the managed assemblies are loaded; cleared to
// null when the script manager goes away. A missing entry is logged once at load and stays null.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstddef>

struct CommonScriptingClasses
{
    // The image of the core class table's VorunEngine.Object class.
    ScriptingImagePtr image;
#define COMMON_SCRIPTING_CLASS(field, nameSpace) ScriptingClassPtr field;
#define COMMON_SCRIPTING_DERIVED_CLASS(field) ScriptingClassPtr field;
#define COMMON_SCRIPTING_METHOD(field, nameSpace, className, name) ScriptingMethodPtr field;
#include "Runtime/Mono/CommonScriptingClasses.def"
#undef COMMON_SCRIPTING_CLASS
#undef COMMON_SCRIPTING_DERIVED_CLASS
#undef COMMON_SCRIPTING_METHOD
};

#define COMMON_SCRIPTING_CLASS(...) +1
#define COMMON_SCRIPTING_DERIVED_CLASS(...) +1
#define COMMON_SCRIPTING_METHOD(...) +1
constexpr size_t kCommonScriptingEntryCount = 0
#include "Runtime/Mono/CommonScriptingClasses.def"
    ;
#undef COMMON_SCRIPTING_CLASS
#undef COMMON_SCRIPTING_DERIVED_CLASS
#undef COMMON_SCRIPTING_METHOD
static_assert(kCommonScriptingEntryCount == 32, "the image and 32 entries");
// One pointer per entry after the image, with nothing in between.
static_assert(offsetof(CommonScriptingClasses, IDisposable_Dispose) ==
              kCommonScriptingEntryCount * sizeof(ScriptingMethodPtr));
static_assert(sizeof(CommonScriptingClasses) ==
              offsetof(CommonScriptingClasses, IDisposable_Dispose) + sizeof(ScriptingMethodPtr));

// Looks every class up in the core library ("Unable to find corlib type %s.%s") and every method
// by name in its class ("Unable to find method %s in corlib %s.%s"). The image is not touched.
void InitCommonScriptingClasses(CommonScriptingClasses& classes);
void ClearCommonScriptingClasses(CommonScriptingClasses& classes);
