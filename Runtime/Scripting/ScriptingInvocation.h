#pragma once
// One engine-to-managed call: method, target and arguments. A managed exception never unwinds
// into native code: it lands in the caller's out parameter and, unless the caller clears
// logException, in the log with the instance id of the object the call concerns. The record
// lives on the caller's stack and is used by one thread, which must be attached to the runtime.
#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

class ScriptingInvocation
{
  public:
    explicit ScriptingInvocation(ScriptingMethodPtr method) : method(method) {}
    ScriptingInvocation(ScriptingObjectPtr object, ScriptingMethodPtr method) : method(method), object(object) {}
    // The method is looked up by name (any parameter count) in the object's class.
    ScriptingInvocation(ScriptingObjectPtr object, const char* methodName);
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);

    // False with "Failed to call function because it was null" for a null method; otherwise
    // whether the argument count matches the method's parameter count (no message).
    bool Check() const;

    // Callers that may hold a null method call Check first; a null method is refused here too
    // (the same message, null result) instead of being called. The out parameter is always
    // written, null when no exception occurred.
    // Inline: the record and the call are one step of every message dispatch.
    ScriptingObjectPtr Invoke(ScriptingObjectPtr* exception, bool convertArguments = false)
    {
        *exception = nullptr;
        if (method == nullptr)
            return RefuseNullMethod();
        void* target = object != nullptr ? static_cast<void*>(object) : structTarget;
        ScriptingObjectPtr result = ScriptingInvokeMethod(method, target, arguments.GetArgumentPointers(),
                                                          arguments.GetCount(), exception, convertArguments);
        return *exception == nullptr ? result : ReportException(*exception, logException, logContext);
    }
    // What Invoke does for a record of the object and method with no arguments and logContext,
    // without setting the record up: for the calls every behaviour takes each frame.
    static ScriptingObjectPtr InvokeWithoutArguments(ScriptingObjectPtr object, ScriptingMethodPtr method,
                                                     int32_t logContext, ScriptingObjectPtr* exception)
    {
        *exception = nullptr;
        if (method == nullptr)
            return RefuseNullMethod();
        ScriptingObjectPtr result = ScriptingInvokeMethod(method, object, s_NoArguments, 0, exception, false);
        return *exception == nullptr ? result : ReportException(*exception, true, logContext);
    }
    // Check, then Invoke; null when the check fails. A null out parameter uses a local slot.
    ScriptingObjectPtr InvokeChecked(ScriptingObjectPtr* exception = nullptr);
    // False after an exception, else the byte of the boxed result.
    bool InvokeBool(ScriptingObjectPtr* exception, bool convertArguments = false);
    // 0 after an exception, else the int32 of the boxed result.
    int32_t InvokeInt(ScriptingObjectPtr* exception, bool convertArguments = false);
    ScriptingObjectPtr InvokeObject(ScriptingObjectPtr* exception, bool convertArguments = false)
    {
        return Invoke(exception, convertArguments);
    }
    ScriptingStringPtr InvokeString(ScriptingObjectPtr* exception, bool convertArguments = false)
    {
        return reinterpret_cast<ScriptingStringPtr>(Invoke(exception, convertArguments));
    }

    int32_t AdjustArgumentCount() { return arguments.ClampCountToMethod(method); }

  private:
    // The argument pointers of a call without arguments, null as a cleared record's are.
    static inline void* s_NoArguments[ScriptingArguments::kMaxArguments] = {};

    static ScriptingObjectPtr RefuseNullMethod();
    // Logs the exception with the context when `log` is set; null.
    static ScriptingObjectPtr ReportException(ScriptingObjectPtr exception, bool log, int32_t logContext);

  public:
    ScriptingArguments arguments;
    ScriptingMethodPtr method = nullptr;
    ScriptingObjectPtr object = nullptr;
    // The unboxed instance of a value-type method; the target when object is null.
    void* structTarget = nullptr;
    // Instance id written into the log entry of an exception.
    int32_t logContext = 0;
    bool logException = true;
};
