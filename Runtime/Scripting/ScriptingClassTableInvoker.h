#pragma once
// The body of a class-table invoker that calls one static method slot and hands back the
// managed result (callers mostly discard it): a null slot makes no managed call; the arguments
// are added by `addArguments` in the managed parameter order.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

template <class AddArguments>
ScriptingObjectPtr InvokeClassTableMethod(ScriptingMethodPtr method, ScriptingObjectPtr* exception,
                                          AddArguments addArguments)
{
    ScriptingInvocation invocation(method);
    ScriptingObjectPtr local = nullptr;
    if (!PrepareClassTableInvocation(invocation, exception, local))
        return nullptr;
    addArguments(invocation.arguments);
    return invocation.InvokeObject(exception);
}

inline ScriptingObjectPtr InvokeClassTableMethod(ScriptingMethodPtr method, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(method, exception, [](ScriptingArguments&) {});
}
