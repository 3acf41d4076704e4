/*
 * Hooks JSON reading and writing into the managed field transfer. Registering the module only
 * records callbacks. Its initialise callback then adds two hooks: one fills the read and write
 * handler tables, the other builds both command lists for a script class's cache. Clean-up removes
 * the same two.
 */
#include "Modules/JSONSerialize/Bindings/JSONSerializeModule.h"

#include "Modules/JSONSerialize/Bindings/JsonManagedFieldRead.h"
#include "Modules/JSONSerialize/Bindings/JsonManagedFieldWrite.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
// A script class's kind-9 and kind-8 lists, built with its cache.
void AddJsonCommandLists(ScriptingClassPtr klass, ManagedTransferCache& cache, uint8_t* depthErrorReported)
{
    BuildExtraCommandList(kManagedJsonRead, klass, cache, depthErrorReported);
    BuildExtraCommandList(kManagedJsonWrite, klass, cache, depthErrorReported);
}

void RegisterJsonHandlerTable(ManagedTransferKind kind, void (*fill)(ManagedTransferHandlerTable&))
{
    // Filled completely before it is registered, so a lookup by kind does not meet a half-built
    // table.
    ManagedTransferHandlerTable* table = VORUN_NEW(ManagedTransferHandlerTable, kMemSerialization)();
    table->entries = dynamic_array<ManagedTransferHandlerEntry>(MemLabelId(kMemSerialization));
    fill(*table);
    SetManagedTransferHandlerTable(kind, table);
}
} // namespace

void RegisterJsonHandlerTables()
{
    RegisterJsonHandlerTable(kManagedJsonRead, &FillJsonReadHandlerTable);
    RegisterJsonHandlerTable(kManagedJsonWrite, &FillJsonWriteHandlerTable);
}

const ModuleClassPairTable& GetJSONSerializeModuleClassTable()
{
    // Static because the registry keeps its address.
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    return s_Table;
}

void RegisterModule_JSONSerialize()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetJSONSerializeModuleClassTable());
    registry.initialize.Register(&InitializeJSONSerializeModule);
    registry.reserved.Register(&EmptyModuleCallback);
    registry.cleanup.Register(&CleanupJSONSerializeModule);
}

void InitializeJSONSerializeModule()
{
    FixedCallbackList<>& tables = GetManagedTransferTableCallbacks();
    // Keeps a repeated initialise from adding the table callback a second time.
    if (!tables.IsRegistered(&RegisterJsonHandlerTables))
        tables.Register(&RegisterJsonHandlerTables);
    RegisterManagedTransferCacheBuilder(&AddJsonCommandLists);
}

// Both hooks are found by function address, so these must be the functions that initialise passed.
void CleanupJSONSerializeModule()
{
    GetManagedTransferTableCallbacks().Unregister(&RegisterJsonHandlerTables);
    UnregisterManagedTransferCacheBuilder(&AddJsonCommandLists);
}
