#pragma once
// Finding a script asset in a list of script instance ids (the script manager's, in order):
// by its resolved class, by class name, or for creating an instance of a class. Ids that no
// longer resolve are skipped. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

class MonoScript;

MonoScript* FindMonoScriptForClass(const dynamic_array<InstanceID>& scripts, ScriptingClassPtr klass);
// "Namespace.Class": split at the last '.', the namespace keeping any earlier dots. A name
// without a dot matches the class name alone.
MonoScript* FindMonoScriptByName(const dynamic_array<InstanceID>& scripts, const char* name);
// The script manager's script of the class when its class can be instantiated; otherwise logs
// why not (silently null when the class has no script).
MonoScript* FindMonoScriptForInstantiation(ScriptingClassPtr klass);
