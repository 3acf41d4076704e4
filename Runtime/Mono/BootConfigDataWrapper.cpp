/*
 * Passes the address of the native boot configuration to a managed wrap method and holds the
 * returned object in one global GC handle.
 */
#include "Runtime/Mono/BootConfigDataWrapper.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/BootConfigData.h"

namespace
{
ScriptingGCHandle g_BootConfigDataWrapper;
} // namespace

void WrapBootConfigDataForScripts()
{
    // Drops the handle of an earlier wrap first, so every early return below leaves it released.
    ReleaseBootConfigDataWrapper();
    ScriptingMethodPtr wrap = GetCoreScriptingClasses()->BootConfigData_WrapBootConfigData;
    if (wrap == nullptr)
        return;
    ScriptingInvocation invocation(wrap);
    // The managed side gets the address of the engine's own data, not a copy.
    invocation.arguments.AddIntPtr(&GetBootConfigData());
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr wrapper = invocation.Invoke(&exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, 0, nullptr, true);
        return;
    }
    g_BootConfigDataWrapper.AcquireStrong(wrapper);
}

void ReleaseBootConfigDataWrapper() { g_BootConfigDataWrapper.Release(); }

ScriptingObjectPtr GetBootConfigDataWrapper() { return g_BootConfigDataWrapper.Resolve(); }
