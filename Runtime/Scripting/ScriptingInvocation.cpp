#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

ScriptingInvocation::ScriptingInvocation(ScriptingObjectPtr object, const char* methodName)
    : method(object != nullptr ? ScriptingClassFindMethodByName(ScriptingObjectGetClass(object), methodName) : nullptr),
      object(object)
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
    : method(ScriptingClassFindMethodByName(klass, methodName))
{
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                                         const char* methodName)
    : method(FindScriptingMethodInAssembly(assemblyName, nameSpace, className, methodName))
{
}

bool ScriptingInvocation::Check() const
{
    if (method == nullptr)
    {
        ErrorString("Failed to call function because it was null");
        return false;
    }
    return arguments.CountMatchesMethod(method);
}

ScriptingObjectPtr ScriptingInvocation::RefuseNullMethod()
{
    ErrorString("Failed to call function because it was null");
    return nullptr;
}

ScriptingObjectPtr ScriptingInvocation::ReportException(ScriptingObjectPtr exception, bool log, int32_t logContext)
{
    if (log)
        LogScriptingException(exception, logContext, nullptr, true);
    return nullptr;
}

ScriptingObjectPtr ScriptingInvocation::InvokeChecked(ScriptingObjectPtr* exception)
{
    ScriptingObjectPtr local = nullptr;
    if (exception == nullptr)
        exception = &local;
    if (!Check())
        return nullptr;
    return Invoke(exception, false);
}

bool ScriptingInvocation::InvokeBool(ScriptingObjectPtr* exception, bool convertArguments)
{
    ScriptingObjectPtr result = Invoke(exception, convertArguments);
    if (*exception != nullptr || result == nullptr)
        return false;
    return *static_cast<const uint8_t*>(ScriptingObjectUnbox(result)) != 0;
}

int32_t ScriptingInvocation::InvokeInt(ScriptingObjectPtr* exception, bool convertArguments)
{
    ScriptingObjectPtr result = Invoke(exception, convertArguments);
    if (*exception != nullptr || result == nullptr)
        return 0;
    int32_t value;
    std::memcpy(&value, ScriptingObjectUnbox(result), sizeof(value));
    return value;
}
