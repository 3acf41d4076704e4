#pragma once
// The job unit's records of managed job types: each keeps three managed objects alive through
// GC handles for as long as jobs of that type may be scheduled. The records must go before the
// managed domain unloads, so the unit hooks the global "before domain unload" list at runtime
// start-up (order 0). Any thread may add a record; the hook runs on the main thread.
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"

#include <cstddef>

struct ManagedJobTypeRecord
{
    ScriptingGCHandle handles[3];
};

// A new empty record, owned by the registry (label NativeArray); the caller fills its handles.
ManagedJobTypeRecord* CreateManagedJobTypeRecord();
size_t GetManagedJobTypeRecordCount();

// The hook: nothing to do while the registry is empty; otherwise the global batch is kicked (its
// jobs may still use the types), then every handle is released and every record freed.
void ReleaseManagedJobTypeRecords();
