#include "Runtime/Scripting/ScriptingExceptionLog.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Mode bits read by the stack-trace provider.
constexpr int32_t kModeNoStacktrace = 0x40000;
constexpr int32_t kModeNoLineNumber = 0x4000;

void ToCoreIfNotNull(ScriptingStringPtr string, EngineString& out)
{
    if (string != nullptr)
        out = ScriptingStringToCore(string);
}
} // namespace

void PostprocessScriptingStackTrace(const char* stacktrace, EngineString& out)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses()->StackTraceUtility_PostprocessStacktrace;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddString(stacktrace);
    invocation.arguments.AddBoolean(true);
    invocation.logException = false;
    ScriptingObjectPtr exception = nullptr;
    ScriptingStringPtr result = invocation.InvokeString(&exception);
    if (exception != nullptr)
    {
        PrintToConsole("Failed to postprocess stacktrace\n");
        return;
    }
    out = ScriptingStringToCore(result);
}

void ExtractScriptingExceptionText(ScriptingObjectPtr exception, ScriptingExceptionText& text)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses()->StackTraceUtility_ExtractStringFromExceptionInternal;
    if (method != nullptr)
    {
        ScriptingStringPtr message = nullptr;
        ScriptingStringPtr stacktrace = nullptr;
        ScriptingInvocation invocation(method);
        invocation.arguments.AddObject(exception);
        invocation.arguments.AddOutArgument(&message);
        invocation.arguments.AddOutArgument(&stacktrace);
        invocation.logException = false;
        ScriptingObjectPtr secondException = nullptr;
        invocation.Invoke(&secondException);
        if (secondException != nullptr)
        {
            EngineString error("Couldn't extract exception string from exception (another exception of class '");
            error += ScriptingClassGetName(ScriptingObjectGetClass(secondException));
            error += "' was thrown while processing the stack trace)";
            ErrorString(error.c_str());
            return;
        }
        ToCoreIfNotNull(message, text.message);
        ToCoreIfNotNull(stacktrace, text.stacktrace);
    }
    PostprocessScriptingStackTrace(text.stacktrace.c_str(), text.strippedStacktrace);
    text.errorNum = 0;
    text.file = kScriptingExceptionFileText;
    text.line = -1;
}

void LogScriptingException(ScriptingObjectPtr exception, int32_t instanceID, const char* messagePrefix,
                           bool forwardToListeners)
{
    ScriptingExceptionText text;
    ExtractScriptingExceptionText(exception, text);
    if (messagePrefix != nullptr)
    {
        EngineString prefixed(messagePrefix);
        prefixed += text.message;
        text.message = prefixed;
    }

    LogEntry entry;
    entry.message = text.message.c_str();
    entry.strippedStacktrace = text.strippedStacktrace.c_str();
    entry.stacktrace = text.stacktrace.c_str();
    entry.errorNum = 0;
    entry.file = kScriptingExceptionFileText;
    entry.line = -1;
    entry.mode = kScriptingExceptionLogMode;
    entry.instanceID = instanceID;
    entry.identifier = 0;
    entry.forwardToListeners = forwardToListeners;
    PostLogEntry(entry);
}

void ExtractStackTraceForLogEntry(const EngineString&, EngineString& strippedStacktrace, EngineString& stacktrace,
                                  int32_t, EngineString& file, int32_t& line, int32_t mode, int32_t)
{
    if ((mode & kModeNoStacktrace) != 0 || !ScriptingThreadIsAttached())
        return;
    ScriptingClassPtr klass = FindScriptingClass("VorunEngine.dll", "VorunEngine", "StackTraceUtility");
    if (klass == nullptr)
        return;
    ScriptingMethodPtr method = ScriptingClassFindMethodByNameAndCount(klass, "ExtractStackTrace", 0);
    if (method == nullptr)
        return;

    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingInvokeMethod(method, nullptr, nullptr, 0, &exception, false);
    if (exception != nullptr)
    {
        PrintToConsole("Failed to extract torvic stacktrace from Log message\n");
        return;
    }
    stacktrace = ScriptingStringToCore(reinterpret_cast<ScriptingStringPtr>(result));
    if (stacktrace.empty())
        return;
    if ((mode & kModeNoLineNumber) == 0)
        stacktrace = FormatString("%s\n[%s line %d]", stacktrace.c_str(), file.c_str(), line);
    PostprocessScriptingStackTrace(stacktrace.c_str(), strippedStacktrace);
}
