#pragma once
// The mode bits of a log entry, shared by the log path and the allocators that report through it.
#include <cstdint>

// Mode bits of a log entry. The log type and console level are derived from them.
enum LogMode : int32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    // 0x100 and 0x200 always select the long line form.
    kLogModeErrorLongForm = 0x100,
    kLogModeWarning = 0x200,
    kLogModeOutOfMemory = 0x8000,
    kLogModeException = 0x20000,
    kLogModeNoStacktrace = 0x40000,
    // Printed as posted, without the stack-trace step.
    kLogModeUnchanged = 0x400000,
};
