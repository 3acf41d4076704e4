/*
 * Redirects console output into the active capture object, which stores each print as formatted
 * text with its level. Captures nest: each remembers the callback and capture it replaced and
 * restores them when destroyed, so they must be destroyed in reverse order of creation.
 */
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<ConsoleCapture*> g_ActiveCapture{nullptr};
}

ConsoleCapture::ConsoleCapture(Mode mode)
    : m_PreviousCallback(GetConsoleCallback()), m_PreviousCapture(g_ActiveCapture.load()),
      m_PassToStdout(mode == kPassToStdout)
{
    // Set before the callback is installed, so the first print already finds this capture.
    g_ActiveCapture.store(this);
    SetConsoleCallback(&OnConsoleText);
}

ConsoleCapture::~ConsoleCapture()
{
    SetConsoleCallback(m_PreviousCallback);
    g_ActiveCapture.store(m_PreviousCapture);
}

bool ConsoleCapture::OnConsoleText(int32_t level, const char* format, va_list args)
{
    ConsoleCapture* capture = g_ActiveCapture.load();
    if (capture == nullptr)
        return true;
    // Measuring consumes a va_list, so it works on a copy and leaves args for the real formatting.
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // "abc" measures 3, and the extra byte lets the terminator land on the string's own.
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    std::lock_guard<std::mutex> lock(capture->m_Mutex);
    capture->m_Prints.push_back({level, std::move(text)});
    return capture->m_PassToStdout;
}

std::string ConsoleCapture::GetText() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::string joined;
    for (const CapturedConsoleText& print : m_Prints)
        joined += print.text;
    return joined;
}

std::vector<CapturedConsoleText> ConsoleCapture::GetPrints() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Prints;
}

void ConsoleCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Prints.clear();
}
