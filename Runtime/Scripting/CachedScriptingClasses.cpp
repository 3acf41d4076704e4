#include "Runtime/Scripting/CachedScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

CachedObjectCachedPtrField g_CachedObjectCachedPtrField = {-1, "CachedPtr", nullptr};

namespace
{
constexpr const char* kRegistryNames[] = {
#define CACHED_SCRIPTING_CLASS(identifier, assembly, nameSpace, className, registryName) registryName,
#include "Runtime/Scripting/CachedScriptingClassEntries.def"
#undef CACHED_SCRIPTING_CLASS
};
static_assert(sizeof(kRegistryNames) / sizeof(kRegistryNames[0]) == kCachedScriptingClassCount);
} // namespace

namespace
{
// VorunEngine.Object also resolves its m_CachedPtr field.
void InitObjectCachedPtrField(ScriptingClassPtr objectClass)
{
    ScriptingFieldPtr field =
        objectClass != nullptr ? ScriptingClassGetFieldByName(objectClass, "m_CachedPtr") : nullptr;
    g_CachedObjectCachedPtrField.field = field;
    g_CachedObjectCachedPtrField.offset = field != nullptr ? ScriptingFieldGetOffset(field) : -1;
}

void CleanupObjectCachedPtrField()
{
    g_CachedObjectCachedPtrField.field = nullptr;
    g_CachedObjectCachedPtrField.offset = -1;
}

template <CachedScriptingClass& Cached> struct CachedClassFunctions
{
    static ScriptingClassPtr Lookup(const char* assembly, const char* nameSpace, const char* className)
    {
        Cached.klass = FindScriptingClass(assembly, nameSpace, className);
        if (&Cached == &CachedScriptingClasses::VorunEngine_Object)
            InitObjectCachedPtrField(Cached.klass);
        return Cached.klass;
    }
    static void Cleanup()
    {
        Cached.klass = nullptr;
        Cached.handle.Release();
        if (&Cached == &CachedScriptingClasses::VorunEngine_Object)
            CleanupObjectCachedPtrField();
    }
};
} // namespace

namespace CachedScriptingClasses
{
#define CACHED_SCRIPTING_CLASS(identifier, assembly, nameSpace, className, registryName)                               \
    CachedScriptingClass identifier = {nullptr, {}};                                                                   \
    namespace                                                                                                          \
    {                                                                                                                  \
    ScriptingClassPtr Lookup_##identifier()                                                                            \
    {                                                                                                                  \
        return CachedClassFunctions<identifier>::Lookup(assembly, nameSpace, className);                               \
    }                                                                                                                  \
    RegisterRuntimeInitializeAndCleanup g_Register_##identifier(                                                       \
        [](void*)                                                                                                      \
        {                                                                                                              \
            GetScriptingClassRegistry()->Register(registryName, Lookup_##identifier,                                   \
                                                  CachedClassFunctions<identifier>::Cleanup);                          \
        },                                                                                                             \
        nullptr, 0);                                                                                                   \
    }
#include "Runtime/Scripting/CachedScriptingClassEntries.def"
#undef CACHED_SCRIPTING_CLASS
} // namespace CachedScriptingClasses
