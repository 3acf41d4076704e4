#pragma once
// The scheme shared by every module's class table: a record of pointer-sized slots, one per
// managed class or static method that the module's native code calls, resolved by name in one
// pass and then read by plain field access. The record is built on first access, re-resolved
// when the script manager sets up its class caches, and freed when the script manager goes away.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Utilities/CallbackArray.h"

#include <atomic>
#include <cstdint>

// One slot of a table. A method entry (methodName set) needs no class entry of its own.
struct ScriptingClassTableEntry
{
    const char* nameSpace;
    // "Outer/Inner" names a nested class.
    const char* className;
    // Null for a class entry.
    const char* methodName;
    // A missing required entry is logged; a missing optional one is not.
    bool required;
};

struct ScriptingClassTableDescriptor
{
    // Every entry of a table lives in this assembly.
    const char* assemblyName;
    const ScriptingClassTableEntry* entries;
    uint32_t count;
};

// Builds the table behind `record`. The first build allocates a zeroed record (ScriptManager
// label, 16-byte aligned) and publishes it before any lookup runs, so an access during the
// build sees the partly filled record instead of building again. A rebuild resolves the slots
// of the existing record in place: the record is never replaced, so a reader on another thread
// (the log callback) never holds a freed record, and no record is left behind per rebuild.
void BuildScriptingClassTable(std::atomic<void*>& record, const ScriptingClassTableDescriptor& table);
// Frees the record and clears the pointer. Main thread, only while nothing else reads the table.
void CleanupScriptingClassTable(std::atomic<void*>& record);

// The script manager's two hook lists: every table's builder and clean-up, each at most once.
using ScriptingClassTableCallbacks = FixedCallbackList<>;
ScriptingClassTableCallbacks& GetScriptingClassTableBuilders();
ScriptingClassTableCallbacks& GetScriptingClassTableCleanups();
void RegisterScriptingClassTableCallbacks(ScriptingClassTableCallbacks::Callback builder,
                                          ScriptingClassTableCallbacks::Callback cleanup);

class ScriptingInvocation;
// The start of every table invoker: a null method makes no managed call and logs "Failed to
// call function because it was null" (false). With the caller's exception slot the invocation
// stops logging and the caller decides; without one `exception` is pointed at `local` and the
// invocation logs.
bool PrepareClassTableInvocation(ScriptingInvocation& invocation, ScriptingObjectPtr*& exception,
                                 ScriptingObjectPtr& local);

// Declares a module's table accessor pair over its record type. The accessor's fast path is one
// acquire load; the first access builds the table and registers its builder and clean-up.
#define DECLARE_SCRIPTING_CLASS_TABLE(RecordType)                                                                      \
    extern std::atomic<void*> g_##RecordType##Record;                                                                  \
    RecordType* Build##RecordType##OnFirstAccess();                                                                    \
    inline RecordType* Get##RecordType()                                                                               \
    {                                                                                                                  \
        void* record = g_##RecordType##Record.load(std::memory_order_acquire);                                         \
        return record != nullptr ? static_cast<RecordType*>(record) : Build##RecordType##OnFirstAccess();              \
    }                                                                                                                  \
    void Init##RecordType();                                                                                           \
    void Cleanup##RecordType();
