/*
 * Starts the scripting runtime step by step and returns the script manager after it has loaded the
 * assemblies. The stages build on each other: the domain, this thread's attachment, the core
 * classes, the scripting runtime, the caller's hook and then the load.
 */
#include "Fuzz/ManagedRuntimeFuzz.h"

#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/CoreModuleClassDeclarations.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdarg>
#include <cstdlib>

namespace
{
bool SwallowFuzzConsole(int32_t, const char*, va_list) { return false; }
} // namespace

MonoManager* StartManagedFuzzRuntime(const char* assembly, const std::function<void()>& beforeLoad)
{
    RuntimeInitialize();
    if (std::getenv("VORUN_FUZZ_CONSOLE") == nullptr)
        SetConsoleCallback(&SwallowFuzzConsole);
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    ScriptingThreadAttach(ScriptingDomainGet());
    DeclareMissingCoreModuleClasses();
    GetCoreScriptingClasses();
    InitCoreScriptingClasses();
    FUZZ_CHECK(InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr));
    // beforeLoad is empty by default, and calling an empty std::function would throw.
    if (beforeLoad)
        beforeLoad();
    auto* manager = static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    dynamic_array<int32_t> kinds;
    // One kind per assembly, in the order of the names below: VorunEngine.CoreModule.dll gets 2,
    // the others 0.
    for (int32_t kind : {0, 2, 0})
        kinds.push_back(kind);
    manager->SetAssemblies(
        {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"), EngineString(assembly)},
        std::move(kinds));
    // Runs the load sequence, so the names and kinds must be set by now.
    manager->OnCreatedOrLoaded(0);
    // The load sequence created the handler tables; they go before the table array itself, so
    // that the leak check at exit finds nothing lost.
    std::atexit(&DestroyManagedTransferHandlerTables);
    return manager;
}
