#pragma once
// Methods found by class and name for the callers that look them up at run time (messages sent
// by name, animation events). Failed lookups are remembered too, so repeating a name the class
// lacks costs one hash lookup. The table lives from runtime start-up to shutdown and is emptied
// before the managed domain unloads. Main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstddef>

// The instance method of that name in the class or its bases (any parameter count), or null.
ScriptingMethodPtr ScriptingFindMethodCached(ScriptingClassPtr klass, const char* name);
// Frees the entries; later lookups start again.
void ClearScriptMethodCache();
size_t GetScriptMethodCacheEntryCount();
