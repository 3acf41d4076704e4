#pragma once
// Test-only (tests, fuzz targets, benchmarks): the managed runtime started as player start-up
// starts it, and a script manager that loads the engine's assemblies and one more. Main thread.
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/CoreModuleClassDeclarations.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <utility>
#include <vector>

// The root domain with the calling thread attached and the core module's classes declared.
inline void StartScriptingDomainForTests()
{
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    ScriptingThreadAttach(ScriptingDomainGet());
    DeclareMissingCoreModuleClasses();
    GetCoreScriptingClasses();
    InitCoreScriptingClasses();
}

// A new script manager, loaded: its load sequence finds the assemblies' images and installs the
// managed-field transfers. Null when the runtime could not start. The caller destroys it.
inline MonoManager* CreateLoadedScriptManager(const char* assembly)
{
    if (!InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr))
        return nullptr;
    MonoManager* manager = static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                       EngineString(assembly)};
    dynamic_array<int32_t> types;
    for (int32_t type : {0, 2, 0})
        types.push_back(type);
    manager->SetAssemblies(std::move(names), std::move(types));
    manager->OnCreatedOrLoaded(0);
    return manager;
}
