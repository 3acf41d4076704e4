#pragma once
// The cached managed classes of the engine's binding units (CachedScriptingClassEntries.def):
// one class slot and one GC handle each, resolved by the script manager's registry pass and
// cleared by its clean-up pass. Each registers itself at runtime initialisation (order 0).
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

struct CachedScriptingClass
{
    // Null until resolved, and when the class is missing from its assembly.
    ScriptingClassPtr klass;
    ScriptingGCHandle handle;
};

namespace CachedScriptingClasses
{
#define CACHED_SCRIPTING_CLASS(identifier, assembly, nameSpace, className, registryName)                               \
    extern CachedScriptingClass identifier;
#include "Runtime/Scripting/CachedScriptingClassEntries.def"
#undef CACHED_SCRIPTING_CLASS
} // namespace CachedScriptingClasses

inline constexpr uint32_t kCachedScriptingClassCount = 274;

// The field record that the cached VorunEngine.Object class also owns: m_CachedPtr, found in
// the class or its bases by its lookup.
struct CachedObjectCachedPtrField
{
    // -1 until resolved.
    int32_t offset;
    const char* name;
    ScriptingFieldPtr field;
};
extern CachedObjectCachedPtrField g_CachedObjectCachedPtrField;
