/*
 * Keeps a growing list of lookup and clean-up callbacks and runs either set over it on request.
 * The single instance is created by a runtime initialisation hook and deleted by the matching
 * clean-up hook; the accessor only hands out the pointer and never creates it.
 */
#include "Runtime/Scripting/ScriptingClassRegistry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
ScriptingClassRegistry* g_Registry = nullptr;

// Order -1: the registry exists before the order-0 registrations of the cached classes run.
RegisterRuntimeInitializeAndCleanup
    g_RegistryLifetime([](void*) { g_Registry = VORUN_NEW(ScriptingClassRegistry, kMemScriptingNativeRuntime)(); },
                       [](void*)
                       {
                           VORUN_DELETE(g_Registry, kMemScriptingNativeRuntime);
                           g_Registry = nullptr;
                       },
                       -1);
} // namespace

ScriptingClassRegistry::ScriptingClassRegistry() : m_Records(MemLabelId(kMemDynamicArray)) { m_Records.reserve(128); }

void ScriptingClassRegistry::Register(const char* name, LookupFunction lookup, CleanupFunction cleanup)
{
    // dynamic_array grows to twice its capacity when full.
    m_Records.push_back(Record{name, lookup, cleanup});
}

void ScriptingClassRegistry::RunAllLookups()
{
    // Indexed rather than iterated: a lookup that registers another class may move the array, and
    // the new record is then still reached in this pass.
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        if (m_Records[i].lookup != nullptr)
            m_Records[i].lookup();
    }
}

void ScriptingClassRegistry::RunAllCleanups()
{
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        // Either callback of a record may be null and is then skipped.
        if (m_Records[i].cleanup != nullptr)
            m_Records[i].cleanup();
    }
}

ScriptingClassRegistry* GetScriptingClassRegistry() { return g_Registry; }
