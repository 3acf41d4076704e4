/*
 * Turns a list of names into a block of pointer slots and manages that block behind an atomic
 * pointer. A build allocates the block only when the pointer is null, then writes each slot from a
 * lookup by name; clean-up takes the pointer out and frees the block, so a later build starts
 * anew. Two process-wide lists keep the callbacks of registered tables.
 */
#include "Runtime/Scripting/ScriptingClassTable.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// The required flag only picks the lookup function. Whatever comes back, null included, is stored
// in the slot, so a failed lookup on a rebuild clears an old value.
void* ResolveEntry(const char* assembly, const ScriptingClassTableEntry& entry)
{
    if (entry.methodName == nullptr)
    {
        return entry.required ? RequireScriptingClass(assembly, entry.nameSpace, entry.className)
                              : FindScriptingClass(assembly, entry.nameSpace, entry.className);
    }
    ScriptingMethodPtr method =
        entry.required ? RequireScriptingMethod(assembly, entry.nameSpace, entry.className, entry.methodName)
                       : FindScriptingMethod(assembly, entry.nameSpace, entry.className, entry.methodName);
    // Slots are untyped words; the record's fields give them back their const method type.
    return const_cast<TorvicMethod*>(method);
}

ScriptingClassTableCallbacks g_Builders;
ScriptingClassTableCallbacks g_Cleanups;
} // namespace

void BuildScriptingClassTable(std::atomic<void*>& record, const ScriptingClassTableDescriptor& table)
{
    void* slots = record.load(std::memory_order_acquire);
    if (slots == nullptr)
    {
        const size_t size = sizeof(void*) * table.count;
        slots = AllocateWithLabel(size, 16, kMemScriptManager, kAllocateOptionNone, "", __LINE__);
        // Cleared before the release store below, so a reader that sees the pointer finds null in
        // the slots not yet resolved.
        std::memset(slots, 0, size);
        record.store(slots, std::memory_order_release);
    }
    void** slot = static_cast<void**>(slots);
    for (uint32_t i = 0; i < table.count; ++i)
    {
        // Readers load slots without synchronisation; each store is one aligned word.
        std::atomic_ref<void*>(slot[i]).store(ResolveEntry(table.assemblyName, table.entries[i]),
                                              std::memory_order_release);
    }
}

void CleanupScriptingClassTable(std::atomic<void*>& record)
{
    VORUN_ASSERT_MAIN_THREAD();
    // The pointer is taken out before the block is freed, so a second clean-up gets null and does
    // nothing.
    void* slots = record.exchange(nullptr, std::memory_order_acq_rel);
    if (slots != nullptr)
        FreeWithLabel(slots, kMemScriptManager);
}

ScriptingClassTableCallbacks& GetScriptingClassTableBuilders() { return g_Builders; }

ScriptingClassTableCallbacks& GetScriptingClassTableCleanups() { return g_Cleanups; }

void RegisterScriptingClassTableCallbacks(ScriptingClassTableCallbacks::Callback builder,
                                          ScriptingClassTableCallbacks::Callback cleanup)
{
    // A table that is cleaned up and accessed again comes through here once more, hence the check
    // before each registration.
    if (!g_Builders.IsRegistered(builder))
        g_Builders.Register(builder);
    if (!g_Cleanups.IsRegistered(cleanup))
        g_Cleanups.Register(cleanup);
}

bool PrepareClassTableInvocation(ScriptingInvocation& invocation, ScriptingObjectPtr*& exception,
                                 ScriptingObjectPtr& local)
{
    if (invocation.method == nullptr)
    {
        ErrorString("Failed to call function because it was null");
        return false;
    }
    // On a true return `exception` is non-null in both cases, so the invoker can pass it on
    // without a test of its own.
    if (exception != nullptr)
        invocation.logException = false;
    else
        exception = &local;
    return true;
}
