/*
 * Collects log entries in memory by registering a static handler with the global log callback for
 * the lifetime of each capture. The object's own address is the user data, which leads the handler
 * back to its list. Handler and queries share one mutex, so entries may arrive on other threads
 * while a test reads. In silencing mode the console callback is swapped out as well and put back
 * at the end.
 */
#include "Runtime/TestSupport/LogCapture.h"

#include "Runtime/Utilities/GlobalCallbacks.h"

namespace
{
bool DropConsoleText(int32_t, const char*, va_list) { return false; }
} // namespace

LogCapture::LogCapture(ConsoleMode consoleMode)
    : m_PreviousConsoleCallback(GetConsoleCallback()), m_SilencesConsole(consoleMode == kSilenceConsole)
{
    // The earlier callback was already saved in the initialiser list, before this replaces it.
    if (m_SilencesConsole)
        SetConsoleCallback(&DropConsoleText);
    GlobalCallbacks::Get().logMessage.Register(&OnLogEntry, this);
}

LogCapture::~LogCapture()
{
    // Undone in reverse order of the constructor. Nested captures must also end innermost first,
    // because each restores the callback it found when it began.
    GlobalCallbacks::Get().logMessage.Unregister(&OnLogEntry, this);
    if (m_SilencesConsole)
        SetConsoleCallback(m_PreviousConsoleCallback);
}

void LogCapture::OnLogEntry(const void* userData, const LogEntry& entry, LogType type, bool onMainThread)
{
    LogCapture* capture = static_cast<LogCapture*>(const_cast<void*>(userData));
    std::lock_guard<std::mutex> lock(capture->m_Mutex);
    // Null strings are stored as "", since building a std::string from a null pointer is
    // undefined.
    capture->m_Entries.push_back({entry.message != nullptr ? entry.message : "", entry.mode, entry.instanceID, type,
                                  onMainThread, entry.file != nullptr ? entry.file : "",
                                  entry.strippedStacktrace != nullptr ? entry.strippedStacktrace : ""});
}

std::vector<CapturedLogEntry> LogCapture::GetEntries() const
{
    // Returns a copy made under the lock, so the caller can walk it while new entries arrive.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries;
}

size_t LogCapture::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
}

size_t LogCapture::CountMessage(const char* message) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t count = 0;
    for (const CapturedLogEntry& entry : m_Entries)
        count += entry.message == message ? 1 : 0;
    return count;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.clear();
}
