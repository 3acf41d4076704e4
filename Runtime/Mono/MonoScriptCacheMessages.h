#pragma once
// The script message table (the names and signature checks of a script cache's fixed slots) and
// the filling of a class's method table from it and from the engine messages. The table is
// written only during start-up, before any cache is built; caches built earlier do not see later
// entries. Main thread or loading thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

class Object;

// Returns the method to keep in the slot (possibly another of the same name) or null to drop
// it; logs its own errors.
using ScriptMethodChecker = ScriptingMethodPtr (*)(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                   const Object* context);

// Entry index (0 to 28): its name and checker (null: no parameters, not a coroutine).
void RegisterScriptCacheMessage(uint32_t index, ScriptMethodChecker checker, const char* name);
// Null for an empty entry or an index past the table.
const char* GetScriptCacheMessageName(uint32_t index);

// The return type's class is exactly System.Collections.IEnumerator.
bool IsCoroutineMethod(ScriptingMethodPtr method);

// True when the method takes exactly count parameters and each is System.Object or a base of
// (or the same as) the expected class. Otherwise logs the mismatch with the context's instance
// id (the manager's id in the entry's second id field) and answers false.
bool CheckMessageMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* expected,
                                  int32_t count, const Object* context, const Object* manager);
bool CheckMessageMethodParameters2(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr first,
                                   ScriptingClassPtr second, const Object* context, const Object* manager);
bool CheckMessageMethodParameters3(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr first,
                                   ScriptingClassPtr second, ScriptingClassPtr third, const Object* context,
                                   const Object* manager);
bool CheckMessageMethodParameters4(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr first,
                                   ScriptingClassPtr second, ScriptingClassPtr third, ScriptingClassPtr fourth,
                                   const Object* context, const Object* manager);

// The declared methods of the class, then of each base up to and including VorunEngine.Object;
// System.Object and its bases are never searched.
void CollectScriptMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods);

// The number of engine-message slots after the fixed ones.
size_t GetScriptCacheEngineMessageCount();
// Sizes the table of a script class and fills every slot whose method passes its checks; a
// method with the wrong signature is logged and left out.
void FillScriptMethodTable(ScriptingClassPtr klass, const Object* context, dynamic_array<ScriptingMethodPtr>& methods);
