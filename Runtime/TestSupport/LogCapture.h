#pragma once
// Records the log entries posted while it exists (from any thread), so tests can assert them.
// By default it also keeps them off the console; captures nest.
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

struct CapturedLogEntry
{
    std::string message;
    int32_t mode;
    int32_t instanceID;
    LogType type;
    bool onMainThread;
    // The source file the entry names ("" at most engine call sites).
    std::string file;
    // The entry's cleaned stack trace ("" when it has none).
    std::string strippedStacktrace;
};

class LogCapture
{
  public:
    enum ConsoleMode
    {
        kSilenceConsole,
        kKeepConsole,
    };

    explicit LogCapture(ConsoleMode consoleMode = kSilenceConsole);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLogEntry> GetEntries() const;
    size_t GetCount() const;
    // Entries whose message equals the text.
    size_t CountMessage(const char* message) const;
    bool Contains(const char* message) const { return CountMessage(message) != 0; }
    void Clear();

  private:
    static void OnLogEntry(const void* userData, const LogEntry& entry, LogType type, bool onMainThread);

    mutable std::mutex m_Mutex;
    std::vector<CapturedLogEntry> m_Entries;
    ConsoleCallback m_PreviousConsoleCallback;
    bool m_SilencesConsole;
};
