/*
 * Lets one list of entries produce a table's record fields, its name entries and the functions
 * that build, free and describe it. The field and entry forms take the same arguments, so
 * expanding the same list with each keeps field i and entry i together. The DEFINE form creates a
 * global and non-inline functions, so it belongs in a single source file.
 */
#pragma once
// What a module's class table expands from its entries file (ScriptingClassTableRecord.inl and
// ScriptingClassTableDefinition.inl use these).
#include "Runtime/Scripting/ScriptingClassTable.h"

// One record field per slot, or the slot's entry.
#define SCRIPTING_CLASS_TABLE_CLASS_FIELD(field, nameSpace, className, required) ScriptingClassPtr field;
// A field has to stay one pointer wide, as the build fills the record as an array of void*. A
// wider field would shift the ones after it.
#define SCRIPTING_CLASS_TABLE_METHOD_FIELD(field, nameSpace, className, methodName, required) ScriptingMethodPtr field;
// The null method name marks a class entry, and the trailing comma lets entries follow one another
// in an array initialiser.
#define SCRIPTING_CLASS_TABLE_CLASS_ENTRY(field, nameSpace, className, required)                                       \
    {nameSpace, className, nullptr, required},
#define SCRIPTING_CLASS_TABLE_METHOD_ENTRY(field, nameSpace, className, methodName, required)                          \
    {nameSpace, className, methodName, required},

// DECLARE_SCRIPTING_CLASS_TABLE and Get<Record>Descriptor (the entries behind the slots, in slot
// order), with the record type given by a macro.
#define DECLARE_SCRIPTING_CLASS_TABLE_OF(RecordType) DECLARE_SCRIPTING_CLASS_TABLE_WITH_DESCRIPTOR(RecordType)
// The extra level lets a RecordType that is itself a macro expand before ## pastes it. Pasted
// directly, the macro's own name would end up in the identifiers.
#define DECLARE_SCRIPTING_CLASS_TABLE_WITH_DESCRIPTOR(RecordType)                                                      \
    DECLARE_SCRIPTING_CLASS_TABLE(RecordType)                                                                          \
    const ScriptingClassTableDescriptor& Get##RecordType##Descriptor();

// Defines what DECLARE_SCRIPTING_CLASS_TABLE_OF declares, over the table's descriptor.
#define DEFINE_SCRIPTING_CLASS_TABLE_OF(RecordType, descriptor) DEFINE_SCRIPTING_CLASS_TABLE(RecordType, descriptor)
// On first access the table is built, its callbacks are registered and the pointer is loaded
// again, since the Init function returns nothing. `descriptor` has to name an object that lives as
// long as the program, because the last function returns a reference to it.
#define DEFINE_SCRIPTING_CLASS_TABLE(RecordType, descriptor)                                                           \
    std::atomic<void*> g_##RecordType##Record{nullptr};                                                                \
    void Init##RecordType() { BuildScriptingClassTable(g_##RecordType##Record, descriptor); }                          \
    void Cleanup##RecordType() { CleanupScriptingClassTable(g_##RecordType##Record); }                                 \
    RecordType* Build##RecordType##OnFirstAccess()                                                                     \
    {                                                                                                                  \
        Init##RecordType();                                                                                            \
        RegisterScriptingClassTableCallbacks(Init##RecordType, Cleanup##RecordType);                                   \
        return static_cast<RecordType*>(g_##RecordType##Record.load(std::memory_order_acquire));                       \
    }                                                                                                                  \
    const ScriptingClassTableDescriptor& Get##RecordType##Descriptor() { return descriptor; }
