#pragma once
// Name lookups of managed classes and methods, by assembly file name ("VorunEngine.CoreModule.dll"),
// namespace and name. The finding forms answer null silently; the requiring forms log
// "Unable to find type [%s]%s.%s" or "Unable to find method %s in [%s]%s.%s" as errors.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

// Bits of the filter of ScriptingClassFindMethod; zero accepts every method.
enum ScriptingMethodFilter : int32_t
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodParameterless = 4,
    kScriptingMethodThisClassOnly = 8,
};

struct ScriptingMethodMatch
{
    ScriptingMethodPtr method = nullptr;
    bool isInstance = false;
};

// The image of a loaded assembly by file name; set by the script manager once it maps its
// assemblies (until then the runtime's images by file name answer).
using ScriptingAssemblyImageFinder = ScriptingImagePtr (*)(const char* assembly);
void SetScriptingAssemblyImageFinder(ScriptingAssemblyImageFinder finder);
// The script manager's class search (its assembly map and the fall-back search of assembly 0);
// when set, FindScriptingClassInAssembly answers through it alone.
using ScriptingClassInAssemblyFinder = ScriptingClassPtr (*)(const char* assembly, const char* namespaze,
                                                             const char* name);
void SetScriptingClassInAssemblyFinder(ScriptingClassInAssemblyFinder finder);

ScriptingClassPtr FindScriptingClassInAssembly(const char* assembly, const char* namespaze, const char* name);
// A nested class is named by its outer and inner names joined with '/'.
ScriptingClassPtr FindScriptingClass(const char* assembly, const char* namespaze, const char* name);
ScriptingClassPtr RequireScriptingClass(const char* assembly, const char* namespaze, const char* name);
ScriptingMethodPtr FindScriptingMethod(const char* assembly, const char* namespaze, const char* className,
                                       const char* methodName);
ScriptingMethodPtr RequireScriptingMethod(const char* assembly, const char* namespaze, const char* className,
                                          const char* methodName);
ScriptingMethodPtr FindScriptingMethodInAssembly(const char* assembly, const char* namespaze, const char* className,
                                                 const char* methodName);

// count -1 means any parameter count; parameterTypes (optional) are compared for the first
// count parameters in the class itself only.
ScriptingMethodMatch ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name, int32_t count, int32_t filter,
                                              const ScriptingTypePtr* parameterTypes = nullptr);
ScriptingMethodPtr ScriptingClassFindMethodByNameAndCount(ScriptingClassPtr klass, const char* name, int32_t count);
ScriptingMethodPtr ScriptingClassFindMethodByName(ScriptingClassPtr klass, const char* name);
ScriptingMethodPtr ScriptingClassFindMethodInHierarchy(ScriptingClassPtr klass, const char* name, int32_t filter);
ScriptingMethodPtr ScriptingClassFindMethodBelowBase(const char* name, ScriptingClassPtr klass,
                                                     ScriptingClassPtr stopClass);
ScriptingClassPtr ScriptingClassFirstNonGenericAncestor(ScriptingClassPtr klass, ScriptingClassPtr stopClass);
