#pragma once
// The scripting runtime of a fuzz target: started once, with the engine's assemblies and the
// target's own (its classes compiled into it) loaded by a script manager, and never torn down, as
// the process ends after the last input. The console is silenced unless VORUN_FUZZ_CONSOLE is
// set.
#include "Runtime/Mono/MonoManager.h"

#include <functional>

// `beforeLoad` runs once the runtime is up, before the assemblies load (modules that hook the
// load register there).
MonoManager* StartManagedFuzzRuntime(const char* assembly, const std::function<void()>& beforeLoad = {});
