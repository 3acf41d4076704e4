#include "Runtime/Utilities/LogAssert.h"

#include "Platform/System/PlatformThreadLocal.h"
#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
// Mode bits without a name of their own that still pick a log type or console level.
constexpr int32_t kUnnamedErrorModeBits = 0x40 | 0x800 | 0x2000;
constexpr int32_t kUnnamedAssertModeBits = 0x200000;
constexpr int32_t kUnnamedWarningModeBits = 0x80 | 0x1000;
constexpr int32_t kUnnamedMessageModeBits = 0x400;

// Any of these bits gives the entry its log type; they are tested in this order.
constexpr int32_t kExceptionTypeModeBits = kLogModeException;
constexpr int32_t kErrorTypeModeBits = kLogModeError | kLogModeFatal | kLogModeErrorLongForm | kUnnamedErrorModeBits;
constexpr int32_t kAssertTypeModeBits = kLogModeAssert | kUnnamedAssertModeBits;
constexpr int32_t kWarningTypeModeBits = kLogModeWarning | kUnnamedWarningModeBits;
static_assert(kErrorTypeModeBits == 0x2951 && kAssertTypeModeBits == 0x200002 && kWarningTypeModeBits == 0x1280);

// Any of these bits gives the console level 3, 2 or 1; tested in this order.
constexpr int32_t kConsoleLevel3ModeBits = kLogModeLog | kUnnamedMessageModeBits;
constexpr int32_t kConsoleLevel2ModeBits = kLogModeWarning | 0x80;
constexpr int32_t kConsoleLevel1ModeBits = kAssertTypeModeBits;
static_assert(kConsoleLevel3ModeBits == 0x404 && kConsoleLevel2ModeBits == 0x280);

constexpr int32_t kLongFormModeBits = kLogModeErrorLongForm | kLogModeWarning;

constexpr const char* kStacktraceNotSupported = "Stacktrace is not supported on this platform.";
constexpr const char* kAssertionFailedPrefix = "Assertion failed: ";

// Read on every entry from any thread; relaxed is enough for independent settings.
std::atomic<int32_t> g_StackTraceLogTypes[kLogTypeCount] = {};
std::atomic<StackTraceProvider> g_StackTraceProvider{nullptr};
std::atomic<LogCallback> g_LogCallback{nullptr};

// Per-thread nesting depth of WriteLogEntry. Constant-initialised: an entry posted before this
// unit's static initialiser finds no valid key and is written without the guard.
constinit Platform::ThreadLocalKey g_NestingDepthKey;

struct NestingDepthKeyOwner
{
    NestingDepthKeyOwner() { Platform::CreateThreadLocalKey(g_NestingDepthKey); }
    ~NestingDepthKeyOwner() { Platform::DeleteThreadLocalKey(g_NestingDepthKey); }
} g_NestingDepthKeyOwner;

// The allocators sit below logging: their reports reach the log and the console through hooks
// installed here, as early as this unit's static initialisation.
void PostAllocatorReportToLog(const char* message, int32_t mode, int32_t line)
{
    PostLogMessage(message, mode, 0, "", line);
}
void PrintAllocatorTextToConsole(const char* text) { PrintToConsole("%s", text); }

struct AllocatorReportHookInstaller
{
    AllocatorReportHookInstaller() { SetAllocatorReportHooks(&PostAllocatorReportToLog, &PrintAllocatorTextToConsole); }
} g_AllocatorReportHookInstaller;

// Threads' depths are forgotten when the runtime is cleaned up; runs last (lowest order).
void RecreateNestingDepthKey(void*)
{
    Platform::DeleteThreadLocalKey(g_NestingDepthKey);
    Platform::CreateThreadLocalKey(g_NestingDepthKey);
}
RegisterRuntimeInitializeAndCleanup g_NestingDepthKeyCleanup(nullptr, &RecreateNestingDepthKey, -1000000);

class NestingScope
{
  public:
    NestingScope()
    {
        if (!g_NestingDepthKey.valid)
        {
            m_Entered = true;
            return;
        }
        m_Depth = reinterpret_cast<intptr_t>(Platform::GetThreadLocalValue(g_NestingDepthKey));
        m_Entered = m_Depth <= 1;
        if (m_Entered)
            Platform::SetThreadLocalValue(g_NestingDepthKey, reinterpret_cast<void*>(m_Depth + 1));
    }
    ~NestingScope()
    {
        if (m_Entered && g_NestingDepthKey.valid)
            Platform::SetThreadLocalValue(g_NestingDepthKey, reinterpret_cast<void*>(m_Depth));
    }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

    bool Entered() const { return m_Entered; }

  private:
    intptr_t m_Depth = 0;
    bool m_Entered = false;
};

// Log text joined on the stack; longer text goes to the heap and is cut when the heap refuses,
// so that logging an out-of-memory report cannot fail.
class LogText
{
  public:
    LogText() { m_Inline[0] = '\0'; }
    ~LogText()
    {
        if (m_Data != m_Inline)
            FreeWithLabel(m_Data, kMemLog);
    }
    LogText(const LogText&) = delete;
    LogText& operator=(const LogText&) = delete;

    void Append(const char* text)
    {
        const size_t length = std::strlen(text);
        if (m_Size + length > m_Capacity && !Grow(m_Size + length))
            return;
        std::memcpy(m_Data + m_Size, text, length + 1);
        m_Size += length;
    }
    const char* c_str() const { return m_Data; }

  private:
    bool Grow(size_t capacity)
    {
        char* grown = static_cast<char*>(
            AllocateWithLabel(capacity + 1, 16, kMemLog, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
        if (grown == nullptr)
            return false;
        std::memcpy(grown, m_Data, m_Size + 1);
        if (m_Data != m_Inline)
            FreeWithLabel(m_Data, kMemLog);
        m_Data = grown;
        m_Capacity = capacity;
        return true;
    }

    static constexpr size_t kInlineCapacity = 1023;
    char m_Inline[kInlineCapacity + 1];
    char* m_Data = m_Inline;
    size_t m_Size = 0;
    size_t m_Capacity = kInlineCapacity;
};

inline const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// message, then "\n" and the trace when the trace is non-null.
void JoinMessageAndTrace(LogText& out, const char* message, const char* trace)
{
    out.Append(message);
    if (trace != nullptr)
    {
        out.Append("\n");
        out.Append(trace);
    }
}

void PrintEntryToConsole(const LogEntry& entry, LogType type)
{
    const int32_t level = GetConsoleLevelFromMode(entry.mode);
    const bool longForm = GetStackTraceLogType(type) != kStackTraceLogNone || (entry.mode & kLongFormModeBits) != 0;
    if (!longForm)
    {
        PrintToConsoleWithLevel(level, "%s\n", OrEmpty(entry.message));
        return;
    }

    LogText consoleText;
    JoinMessageAndTrace(consoleText, OrEmpty(entry.message), entry.stacktrace);
    const bool multiline = std::strchr(consoleText.c_str(), '\n') != nullptr;
    char errorText[32] = "";
    if (entry.errorNum != 0)
        std::snprintf(errorText, sizeof(errorText), "Error: %i ", entry.errorNum);
    PrintToConsoleWithLevel(level, "%s %s(%sFilename: %s Line: %i)%s", consoleText.c_str(), multiline ? "\n" : "",
                            errorText, OrEmpty(entry.file), entry.line, multiline ? "\n\n" : "\n");
}

void CallLogCallback(LogCallback callback, const LogEntry& entry, LogType type)
{
    LogText callbackText;
    if (type == kLogTypeAssert && entry.errorNum == 0)
        callbackText.Append(kAssertionFailedPrefix);
    JoinMessageAndTrace(callbackText, OrEmpty(entry.message), entry.strippedStacktrace);
    callback(callbackText.c_str(), entry.errorNum, OrEmpty(entry.file), entry.line, entry.mode, entry.instanceID,
             entry.identifier, entry.userData);
}
} // namespace

LogType GetLogTypeFromMode(int32_t mode)
{
    if (mode & kExceptionTypeModeBits)
        return kLogTypeException;
    if (mode & kErrorTypeModeBits)
        return kLogTypeError;
    if (mode & kAssertTypeModeBits)
        return kLogTypeAssert;
    if (mode & kWarningTypeModeBits)
        return kLogTypeWarning;
    return kLogTypeLog;
}

int32_t GetConsoleLevelFromMode(int32_t mode)
{
    if (mode & kConsoleLevel3ModeBits)
        return 3;
    if (mode & kConsoleLevel2ModeBits)
        return 2;
    if (mode & kConsoleLevel1ModeBits)
        return 1;
    return 0;
}

void SetStackTraceLogTypeForAll(StackTraceLogType value)
{
    for (std::atomic<int32_t>& slot : g_StackTraceLogTypes)
        slot.store(value, std::memory_order_relaxed);
}

void SetStackTraceLogType(LogType type, StackTraceLogType value)
{
    if (type >= 0 && type < kLogTypeCount)
        g_StackTraceLogTypes[type].store(value, std::memory_order_relaxed);
}

StackTraceLogType GetStackTraceLogType(LogType type)
{
    if (type < 0 || type >= kLogTypeCount)
        return kStackTraceLogNone;
    return static_cast<StackTraceLogType>(g_StackTraceLogTypes[type].load(std::memory_order_relaxed));
}

void SetStackTraceProvider(StackTraceProvider provider)
{
    g_StackTraceProvider.store(provider, std::memory_order_release);
}
void SetLogCallback(LogCallback callback) { g_LogCallback.store(callback, std::memory_order_release); }

void PostLogEntry(const LogEntry& entry)
{
    if (entry.mode & kLogModeUnchanged)
    {
        WriteLogEntry(entry);
        return;
    }

    LogEntry copy = entry;
    copy.strippedStacktrace = "";
    copy.stacktrace = "";
    if (entry.mode & kLogModeNoStacktrace)
    {
        WriteLogEntry(copy);
        return;
    }

    switch (GetStackTraceLogType(GetLogTypeFromMode(entry.mode)))
    {
    case kStackTraceLogFull:
        copy.strippedStacktrace = kStacktraceNotSupported;
        copy.stacktrace = kStacktraceNotSupported;
        break;
    case kStackTraceLogScriptOnly:
        if (StackTraceProvider provider = g_StackTraceProvider.load(std::memory_order_acquire))
        {
            const EngineString message(OrEmpty(entry.message), kMemLog);
            EngineString strippedStacktrace(kMemLog);
            EngineString stacktrace(kMemLog);
            EngineString file(OrEmpty(entry.file), kMemLog);
            provider(message, strippedStacktrace, stacktrace, entry.errorNum, file, copy.line, entry.mode,
                     entry.instanceID);
            copy.strippedStacktrace = strippedStacktrace.c_str();
            copy.stacktrace = stacktrace.c_str();
            copy.file = file.c_str();
            WriteLogEntry(copy);
            return;
        }
        break;
    default: break;
    }
    WriteLogEntry(copy);
}

void WriteLogEntry(const LogEntry& entry)
{
    NestingScope nesting;
    if (!nesting.Entered())
        return;

    const LogType type = GetLogTypeFromMode(entry.mode);
    if (entry.forwardToListeners)
        GlobalCallbacks::Get().logMessage.Invoke(entry, type, CurrentThread::IsMainThread());

    PrintEntryToConsole(entry, type);

    if (LogCallback callback = g_LogCallback.load(std::memory_order_acquire))
        CallLogCallback(callback, entry, type);
}

void PostLogMessage(const char* message, int32_t mode, int32_t instanceID, const char* file, int32_t line)
{
    LogEntry entry;
    entry.message = message;
    entry.mode = mode;
    entry.instanceID = instanceID;
    entry.file = file;
    entry.line = line;
    PostLogEntry(entry);
}

// Every per-entry buffer of the log path is freed before the entry returns, and the logged-once
// set belongs to its static object slot, so nothing of label Log remains to be freed here.
void CleanupLogging() {}
