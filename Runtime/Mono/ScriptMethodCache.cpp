/*
 * Remembers the result of method lookups in one global table keyed by class and name hash. A
 * static registration creates the table at runtime start-up and destroys it at cleanup. While it
 * exists, a lookup consults it first and stores whatever the slower search through the class
 * hierarchy returns. Clearing is also hooked to the domain unload, because the keys and values
 * point into the managed domain.
 */
#include "Runtime/Mono/ScriptMethodCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringHashPolicy.h"

#include <cstdint>
#include <cstring>

namespace
{
// Holds the hash and not the name pointer, so the caller's string need not outlive the lookup.
struct ScriptMethodKey
{
    ScriptingClassPtr klass;
    uint32_t nameHash;
};

// The hash of 16 bytes: the class pointer, then the name hash widened with zeros. The first
// bucket probed is the hash itself, masked.
struct ScriptMethodKeyPolicy
{
    static constexpr unsigned kStartShift = 0;

    static uint32_t Hash(const ScriptMethodKey& key)
    {
        // The two 8-byte copies fill the whole buffer. Hashing the struct directly could take in
        // its padding bytes, and equal keys might then hash differently.
        unsigned char bytes[16];
        const uint64_t klass = reinterpret_cast<uintptr_t>(key.klass);
        const uint64_t nameHash = key.nameHash;
        std::memcpy(bytes, &klass, sizeof(klass));
        std::memcpy(bytes + 8, &nameHash, sizeof(nameHash));
        return core::ComputeStringHash(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    static bool Equal(const ScriptMethodKey& a, const ScriptMethodKey& b)
    {
        return a.klass == b.klass && a.nameHash == b.nameHash;
    }
};

using ScriptMethodTable = EngineHashMap<ScriptMethodKey, ScriptingMethodPtr, ScriptMethodKeyPolicy>;

// Null until CreateScriptMethodCache runs, so the functions that use it test it first.
ScriptMethodTable* g_ScriptMethods = nullptr;

void CreateScriptMethodCache(void*)
{
    g_ScriptMethods = VORUN_NEW(ScriptMethodTable, kMemLazyScriptCache)(MemLabelId(kMemLazyScriptCache));
    GlobalCallbacks::Get().beforeDomainUnload.Register(&ClearScriptMethodCache);
}

void DestroyScriptMethodCache(void*)
{
    // Unregistered before the table is deleted, so a domain unload can't reach the callback while
    // the table is going away.
    GlobalCallbacks::Get().beforeDomainUnload.Unregister(&ClearScriptMethodCache);
    VORUN_DELETE(g_ScriptMethods, kMemLazyScriptCache);
}

RegisterRuntimeInitializeAndCleanup g_ScriptMethodCacheRegistration(&CreateScriptMethodCache,
                                                                    &DestroyScriptMethodCache);

ScriptingMethodPtr FindMethodUncached(ScriptingClassPtr klass, const char* name)
{
    return ScriptingClassFindMethodInHierarchy(klass, name, kScriptingMethodInstanceOnly);
}
} // namespace

ScriptingMethodPtr ScriptingFindMethodCached(ScriptingClassPtr klass, const char* name)
{
    // Without a table the lookup still gives the right answer, only without remembering it.
    if (g_ScriptMethods == nullptr)
        return FindMethodUncached(klass, name);
    const ScriptMethodKey key{klass, core::ComputeStringHash(name, std::strlen(name))};
    auto found = g_ScriptMethods->find(key);
    // The test is on the iterator and not on the value, because a stored null is a valid answer:
    // the class has no such method.
    if (found != g_ScriptMethods->end())
        return found->value;
    ScriptingMethodPtr method = FindMethodUncached(klass, name);
    // Null is stored too. A method added to the class afterwards therefore stays unseen until the
    // table is cleared.
    g_ScriptMethods->insert(key, method);
    return method;
}

void ClearScriptMethodCache()
{
    // Only the contents go; the table object stays, ready for the next lookup.
    if (g_ScriptMethods != nullptr)
        g_ScriptMethods->clear_dealloc();
}

size_t GetScriptMethodCacheEntryCount() { return g_ScriptMethods != nullptr ? g_ScriptMethods->size() : 0; }
