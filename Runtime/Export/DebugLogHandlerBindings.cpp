// The native side of the managed VorunEngine.DebugLogHandler: script log calls become engine log
// entries. Any thread; the context object is named only on the main thread.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Utilities/LogAssert.h"

#include <iterator>

namespace
{
constexpr const char kLogFile[] = "Runtime/Export/Debug.bindings";
constexpr int32_t kLogLine = 43;
constexpr int32_t kScriptingLogMode = 16384;
// Error, assert, warning, log and exception, as the managed log type numbers them.
constexpr int32_t kModeOfLogType[] = {256, 2097152, 512, 1024, 131072};
constexpr int32_t kUnknownLogTypeMode = 2097152;

// The context's instance id on the main thread when it is a live object, else 0.
int32_t ContextID(ScriptingObjectPtr context)
{
    if (!CurrentThread::IsMainThread())
        return 0;
    auto* object = static_cast<Object*>(ScriptingObjectGetCachedPtr(context));
    return object != nullptr ? object->GetInstanceID() : 0;
}

void InternalLog(int32_t logType, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    ScriptingStringArgument text(message);
    const bool known = logType >= 0 && logType < static_cast<int32_t>(std::size(kModeOfLogType));
    LogEntry entry;
    entry.message = text.ToUTF8().c_str();
    entry.file = kLogFile;
    entry.line = kLogLine;
    entry.mode = (known ? kModeOfLogType[logType] : kUnknownLogTypeMode) | kScriptingLogMode;
    entry.instanceID = ContextID(context);
    PostLogEntry(entry);
}

void InternalLogException(ScriptingObjectPtr exception, ScriptingObjectPtr context)
{
    LogScriptingException(exception, ContextID(context), nullptr, true);
}

const InternalCallDefinition kDebugLogHandlerCalls[] = {
    {"VorunEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&InternalLog)},
    {"VorunEngine.DebugLogHandler::Internal_LogException", reinterpret_cast<const void*>(&InternalLogException)},
};
const InternalCallTable g_DebugLogHandlerCalls(0, kDebugLogHandlerCalls, std::size(kDebugLogHandlerCalls));
} // namespace
