#pragma once
// Managed exceptions reported by native code that called managed code, and the managed stack
// trace of ordinary log entries. The texts come from static methods of the engine's
// StackTraceUtility class (core class table); where they are missing the entry is still written,
// only without the managed texts.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct ScriptingExceptionText
{
    EngineString message;
    EngineString strippedStacktrace;
    EngineString stacktrace;
    int32_t errorNum = 0;
    EngineString file;
    int32_t line = 0;
};

// The file text of every reported exception: the runtime has no source positions.
inline constexpr const char* kScriptingExceptionFileText = "currently not available on torvic";
// Exception, scripting error, and "written with the stack traces it already carries".
inline constexpr int32_t kScriptingExceptionLogMode = 0x420100;

// One log entry for the exception; a prefix goes immediately before the managed message.
void LogScriptingException(ScriptingObjectPtr exception, int32_t instanceID, const char* messagePrefix,
                           bool forwardToListeners);
void ExtractScriptingExceptionText(ScriptingObjectPtr exception, ScriptingExceptionText& text);
// Leaves out unchanged when the managed post-processing is missing or raises.
void PostprocessScriptingStackTrace(const char* stacktrace, EngineString& out);
// The log system's stack-trace provider while the script manager is loaded.
void ExtractStackTraceForLogEntry(const EngineString& message, EngineString& strippedStacktrace,
                                  EngineString& stacktrace, int32_t errorNum, EngineString& file, int32_t& line,
                                  int32_t mode, int32_t instanceID);
