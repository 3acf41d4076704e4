#include "Platform/UIKit/ShellEventScript.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace
{
struct NamedKind
{
    std::string_view name;
    ShellEventKind kind;
};

constexpr NamedKind kKinds[] = {
    {"tap", ShellEventKind::Tap},
    {"resign-active", ShellEventKind::ResignActive},
    {"become-active", ShellEventKind::BecomeActive},
    {"enter-background", ShellEventKind::EnterBackground},
    {"enter-foreground", ShellEventKind::EnterForeground},
    {"memory-warning", ShellEventKind::MemoryWarning},
    {"terminate", ShellEventKind::Terminate},
    {"url", ShellEventKind::OpenURL},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view NextWord(std::string_view& rest)
{
    size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start]))
        ++start;
    size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool ParseNumber(std::string_view word, double& value)
{
    if (word.empty())
        return false;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    return status == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

// Empty on success, else the reason.
std::string ParseLine(std::string_view line, double earliest, ShellEvent& event)
{
    std::string_view rest = line;
    double time = 0.0;
    if (!ParseNumber(NextWord(rest), time) || time < 0.0)
        return "the time is not a number of seconds (0 or more)";
    if (time > kMaxShellEventTime)
        return "the time is later than 1000000000 seconds";
    if (time < earliest)
        return "the time is earlier than the line before";
    const std::string_view name = NextWord(rest);
    const NamedKind* found = nullptr;
    for (const NamedKind& kind : kKinds)
        if (kind.name == name)
            found = &kind;
    if (found == nullptr)
        return "unknown event '" + std::string(name) + "'";
    event = ShellEvent();
    event.time = time;
    event.kind = found->kind;
    if (event.kind == ShellEventKind::Tap)
    {
        double x = 0.0;
        double y = 0.0;
        if (!ParseNumber(NextWord(rest), x) || !ParseNumber(NextWord(rest), y) || x < 0.0 || x > 1.0 || y < 0.0 ||
            y > 1.0)
            return "tap takes X and Y, fractions of the view from 0 to 1";
        event.x = static_cast<float>(x);
        event.y = static_cast<float>(y);
    }
    else if (event.kind == ShellEventKind::OpenURL)
    {
        event.url = std::string(Trimmed(rest));
        if (event.url.empty())
            return "url takes the URL";
        return std::string();
    }
    if (!Trimmed(rest).empty())
        return "unexpected text after the event";
    return std::string();
}
} // namespace

bool ParseShellEvents(std::string_view text, std::vector<ShellEvent>& events, std::string& error)
{
    std::vector<ShellEvent> parsed;
    size_t lineNumber = 0;
    double earliest = 0.0;
    while (!text.empty())
    {
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string reason;
        const std::string_view content = Trimmed(line);
        if (line.size() > kMaxShellEventLineLength)
            reason = "the line is longer than " + std::to_string(kMaxShellEventLineLength) + " characters";
        else if (content.find('\0') != std::string_view::npos)
            reason = "the line holds a NUL character";
        else if (content.empty() || content.front() == '#')
            continue;
        else if (parsed.size() == kMaxShellEvents)
            reason = "more than " + std::to_string(kMaxShellEvents) + " events";
        else
        {
            ShellEvent event;
            reason = ParseLine(content, earliest, event);
            if (reason.empty())
            {
                earliest = event.time;
                parsed.push_back(std::move(event));
            }
        }
        if (!reason.empty())
        {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    events = std::move(parsed);
    return true;
}
