// Construction of managed objects whose constructor exceptions are logged rather than returned.
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

ScriptingObjectPtr ScriptingObjectNewAndConstructLogged(ScriptingClassPtr klass)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr object = ScriptingObjectNewAndConstruct(klass, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "", true);
    return object;
}

void RunScriptingObjectConstructor(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingRunParameterlessConstructor(object, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "", true);
}
