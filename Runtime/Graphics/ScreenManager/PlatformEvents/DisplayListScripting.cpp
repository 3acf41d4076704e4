/*
 * Turns the engine's display records into a managed array of handles and passes it to the managed
 * display class, followed on a change by the update event. Both entry points fetch the class table
 * anew on each call and return quietly when the runtime or the method they need is absent.
 */
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayListScripting.h"

#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
CoreScriptingClasses* ManagedDisplays()
{
    return ScriptingDomainGet() != nullptr ? GetCoreScriptingClasses() : nullptr;
}

void InvokeStatic(ScriptingInvocation& invocation)
{
    // A managed exception is received in this local and is not passed on to the caller.
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}
} // namespace

void RecreateDisplayListInScripting()
{
    CoreScriptingClasses* core = ManagedDisplays();
    ScriptingClassPtr intPtr = core != nullptr ? FindScriptingClass("mscorlib.dll", "System", "IntPtr") : nullptr;
    if (core == nullptr || core->Display_RecreateDisplayList == nullptr || intPtr == nullptr)
        return;
    // Free records are counted too, so an index in the managed array equals the record's index in
    // the engine.
    const uint32_t count = GetDisplayRecordCount();
    ScriptingArrayPtr handles = ScriptingArrayNew(intPtr, sizeof(void*), count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // The records as they stand: reading them must not activate a display.
        const void* handle = FindDisplayRecordHandle(static_cast<int32_t>(i));
        *static_cast<const void**>(ScriptingArrayElementPtr(handles, i, sizeof(void*))) = handle;
    }
    ScriptingInvocation invocation(core->Display_RecreateDisplayList);
    invocation.arguments.AddArray(handles);
    InvokeStatic(invocation);
}

void NotifyDisplaysUpdatedInScripting()
{
    RecreateDisplayListInScripting();
    // Checked again because the rebuild does not report whether it ran; the event still fires when
    // only the rebuild method is absent.
    CoreScriptingClasses* core = ManagedDisplays();
    if (core == nullptr || core->Display_FireDisplaysUpdated == nullptr)
        return;
    ScriptingInvocation invocation(core->Display_FireDisplaysUpdated);
    InvokeStatic(invocation);
}
