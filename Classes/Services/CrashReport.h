#pragma once
// The crash-report record: what the platform's crash report carries besides the native stack.
// Written on the main thread just before the process ends; read by the crash reporter. Plain
// strings: the record outlives the engine's memory manager.
#include <string>

struct CrashReportRecord
{
    bool hasException = false;
    std::string exceptionType;
    std::string exceptionMessage;
    std::string exceptionStackTrace;
};

const CrashReportRecord& GetCrashReportRecord();

// Keeps copies of the texts of an unhandled managed exception (null counts as empty), then ends
// the process (VorunCrashNow).
[[noreturn]] void RecordUnhandledManagedException(const char* type, const char* message, const char* stackTrace);
