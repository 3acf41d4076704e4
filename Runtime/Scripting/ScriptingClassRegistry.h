#pragma once
// The registry of cached managed classes: process-wide class slots that the binding units
// declare by name. Each registers a lookup and a clean-up; the script manager runs every lookup
// when it sets up its class caches and every clean-up when it is destroyed. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

class ScriptingClassRegistry
{
  public:
    using LookupFunction = ScriptingClassPtr (*)();
    using CleanupFunction = void (*)();

    struct Record
    {
        // The constant name, not copied: "::Scripting::VorunEngine::Object".
        const char* name;
        LookupFunction lookup;
        CleanupFunction cleanup;
    };

    ScriptingClassRegistry();

    void Register(const char* name, LookupFunction lookup, CleanupFunction cleanup);
    // In registration order; the count is read again after each call.
    void RunAllLookups();
    void RunAllCleanups();

    size_t GetCount() const { return m_Records.size(); }
    const Record& GetRecord(size_t index) const { return m_Records[index]; }

  private:
    dynamic_array<Record> m_Records;
};

// Null before runtime initialisation created it (order -1) and after runtime clean-up.
ScriptingClassRegistry* GetScriptingClassRegistry();
