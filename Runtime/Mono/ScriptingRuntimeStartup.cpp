#include "Runtime/Mono/ScriptingRuntimeStartup.h"

#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/CoreModuleClassDeclarations.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EngineHashSet.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The scripting profiler's record; nothing in the system consults it yet.
struct ScriptingProfiler
{
    Semaphore enter;
    Semaphore leave;
    EngineHashSet<const void*> profiledMethods{MemLabelId(kMemProfiler)};
    bool deepProfiling = HasCommandLineArgument("deepprofiling");
};

ScriptingProfiler* g_Profiler = nullptr;
} // namespace

bool InitializeScriptingRuntime(const char* assembliesFolder, const char* configFolder, int argc, const char** argv)
{
    // Every internal call exists before the first managed code runs. The runtime takes no
    // start-up options, folders or debugger settings: its assemblies are compiled in.
    RegisterAllInternalCalls();
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    DeclareMissingCoreModuleClasses();
    if (g_Profiler == nullptr)
        g_Profiler = VORUN_NEW(ScriptingProfiler, kMemProfiler)();
    GlobalCallbacks::Get().didInitializeScriptingRuntime.Invoke();
    return true;
}

void CleanupScriptingRuntime()
{
    SetStackTraceProvider(nullptr);
    if (g_Profiler != nullptr)
        VORUN_DELETE(g_Profiler, kMemProfiler);
    GlobalCallbacks::Get().beforeDomainUnload.Invoke();
    torvic_shutdown();
}
