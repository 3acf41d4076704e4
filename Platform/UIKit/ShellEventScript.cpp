/*
 * Turns script text into a list of events, all or nothing. ParseShellEvents cuts the text into
 * lines, skips blank and comment lines, and gives the others to ParseLine, which reads the time,
 * looks the name up in kKinds and lets ParseArguments fill in the event. The helpers take words
 * off the front of one shared string_view, so the order of the calls is the order of the
 * arguments, and text left over at the end is an error. A failure travels up as a non-empty
 * reason, and the line number is put before it at the top.
 */
#include "Platform/UIKit/ShellEventScript.h"

#include "Runtime/Utilities/FormatString.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace
{
struct NamedKind
{
    std::string_view name;
    ShellEventKind kind;
};

// Names match exactly, case included, and a kind without an entry here can't be reached from a
// script. A new kind without arguments needs no case in ParseArguments, whose default accepts it;
// one with arguments needs both.
constexpr NamedKind kKinds[] = {
    {"tap", ShellEventKind::Tap},
    {"resign-active", ShellEventKind::ResignActive},
    {"become-active", ShellEventKind::BecomeActive},
    {"enter-background", ShellEventKind::EnterBackground},
    {"enter-foreground", ShellEventKind::EnterForeground},
    {"memory-warning", ShellEventKind::MemoryWarning},
    {"terminate", ShellEventKind::Terminate},
    {"url", ShellEventKind::OpenURL},
    {"touch-down", ShellEventKind::TouchDown},
    {"touch-move", ShellEventKind::TouchMove},
    {"touch-up", ShellEventKind::TouchUp},
    {"touch-cancel", ShellEventKind::TouchCancel},
    {"accelerometer", ShellEventKind::Accelerometer},
    {"controller-attach", ShellEventKind::ControllerAttach},
    {"controller-detach", ShellEventKind::ControllerDetach},
    {"controller-pause", ShellEventKind::ControllerPause},
    {"controller-stick", ShellEventKind::ControllerStick},
    {"controller-button", ShellEventKind::ControllerButton},
    {"controller-gravity", ShellEventKind::ControllerGravity},
    {"controller-acceleration", ShellEventKind::ControllerAcceleration},
    {"alert-tap", ShellEventKind::AlertTap},
    {"screen-connect", ShellEventKind::ScreenConnect},
    {"screen-disconnect", ShellEventKind::ScreenDisconnect},
    {"device-orientation", ShellEventKind::DeviceOrientation},
    {"keyboard-type", ShellEventKind::KeyboardType},
    {"keyboard-return", ShellEventKind::KeyboardReturn},
    {"keyboard-toolbar", ShellEventKind::KeyboardToolbar},
    {"keyboard-frame", ShellEventKind::KeyboardFrame},
    {"keyboard-hide", ShellEventKind::KeyboardHide},
    {"gamekit-sign-in", ShellEventKind::GameKitSignIn},
    {"gamekit-sign-in-cancel", ShellEventKind::GameKitSignInCancel},
    {"gamekit-dismiss", ShellEventKind::GameKitDismiss},
    {"reachability", ShellEventKind::Reachability},
    {"local-notification", ShellEventKind::LocalNotification},
};

// An empty name in the list makes a missing word acceptable, because NextWord returns an empty
// view at the end of the line.
bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> names)
{
    for (std::string_view name : names)
        if (word == name)
            return true;
    return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Skips leading blanks, returns the word and leaves `rest` at the blank after it: " 0.5 0.6" gives
// "0.5" and leaves " 0.6". At the end of the line it returns an empty view, which the number
// parsers refuse, so a missing argument fails just as a malformed one does.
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

// Drops a carriage return at the end as well as blanks, so files with CRLF line ends read the same
// as those with LF.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The whole word must be used up, so "1.5x" fails. from_chars accepts "nan" and "inf", which the
// isfinite test turns away, while "1e999" fails by its out-of-range status. `value` may already be
// written when this returns false.
bool ParseNumber(std::string_view word, double& value)
{
    if (word.empty())
        return false;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    return status == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

// Both bounds are inclusive. A NaN would slip past both comparisons, so this relies on ParseNumber
// having refused it. `value` changes only on success.
bool ParseRange(std::string_view word, double low, double high, float& value)
{
    double parsed = 0.0;
    if (!ParseNumber(word, parsed) || parsed < low || parsed > high)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

// Takes whole numbers only: "1.5" stops at the point and fails the end test, and "-1" parses but
// fails the range test. `id` may hold a refused number on failure, which does no harm here because
// the event is then dropped.
bool ParseId(std::string_view word, int64_t& id)
{
    if (word.empty())
        return false;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), id);
    return status == std::errc() && end == word.data() + word.size() && id >= 0 && id <= kMaxShellEventId;
}

bool ParseFraction(std::string_view& rest, ShellEvent& event)
{
    // && runs left to right, so X is taken off `rest` before Y; the calls must stay in this order.
    return ParseRange(NextWord(rest), 0.0, 1.0, event.x) && ParseRange(NextWord(rest), 0.0, 1.0, event.y);
}

bool ParseAcceleration(std::string_view& rest, ShellEvent& event)
{
    const double limit = kMaxShellEventAcceleration;
    return ParseRange(NextWord(rest), -limit, limit, event.x) && ParseRange(NextWord(rest), -limit, limit, event.y) &&
           ParseRange(NextWord(rest), -limit, limit, event.z);
}

// The arguments after the event's name; empty on success, else the reason.
std::string ParseArguments(std::string_view& rest, ShellEvent& event)
{
    switch (event.kind)
    {
    case ShellEventKind::Tap:
        if (!ParseFraction(rest, event))
            return "tap takes X and Y, fractions of the view from 0 to 1";
        break;
    case ShellEventKind::TouchDown:
    case ShellEventKind::TouchMove:
    case ShellEventKind::TouchUp:
        if (!ParseId(NextWord(rest), event.id) || !ParseFraction(rest, event))
            return "a touch takes ID (0 to 1000000), X and Y, fractions of the view from 0 to 1";
        break;
    case ShellEventKind::TouchCancel:
    case ShellEventKind::ScreenDisconnect:
    case ShellEventKind::ControllerDetach:
    case ShellEventKind::ControllerPause:
        if (!ParseId(NextWord(rest), event.id))
            return "the event takes ID, a whole number from 0 to 1000000";
        break;
    case ShellEventKind::Accelerometer:
        if (!ParseAcceleration(rest, event))
            return "accelerometer takes X, Y and Z, in g from -64 to 64";
        break;
    case ShellEventKind::ControllerAttach:
        // Each word is stored in the event and checked in the same step. The motion may be left
        // out: NextWord then returns an empty view, which the list allows, and `motion` stays
        // empty.
        if (!ParseId(NextWord(rest), event.id) ||
            !IsOneOf(event.element = std::string(NextWord(rest)), {"extended", "standard"}) ||
            !IsOneOf(event.motion = std::string(NextWord(rest)), {"", "motion", "gravity-motion", "unanswered-motion"}))
            return "controller-attach takes ID, extended or standard, and optionally motion, gravity-motion or "
                   "unanswered-motion";
        break;
    case ShellEventKind::ControllerStick:
        if (!ParseId(NextWord(rest), event.id) ||
            !IsOneOf(event.element = std::string(NextWord(rest)), {"left", "right", "dpad"}) ||
            !ParseRange(NextWord(rest), -1.0, 1.0, event.x) || !ParseRange(NextWord(rest), -1.0, 1.0, event.y))
            return "controller-stick takes ID, left, right or dpad, and X and Y from -1 to 1";
        break;
    case ShellEventKind::ControllerButton:
        if (!ParseId(NextWord(rest), event.id) ||
            !IsOneOf(event.element = std::string(NextWord(rest)), {"a", "b", "x", "y", "l1", "r1", "l2", "r2"}) ||
            !ParseRange(NextWord(rest), 0.0, 1.0, event.x))
            return "controller-button takes ID, a, b, x, y, l1, r1, l2 or r2, and a value from 0 to 1";
        break;
    case ShellEventKind::ControllerGravity:
    case ShellEventKind::ControllerAcceleration:
        if (!ParseId(NextWord(rest), event.id) || !ParseAcceleration(rest, event))
            return "the controller's motion takes ID and X, Y and Z, in g from -64 to 64";
        break;
    case ShellEventKind::ScreenConnect:
    {
        // z carries the scale for this event. It is set first so that a line without SCALE keeps
        // 1.
        event.z = 1.0f;
        // WIDTH and HEIGHT are read as decimals, so the floor comparisons are what refuse a size
        // such as 320.5.
        const bool size = ParseId(NextWord(rest), event.id) &&
                          ParseRange(NextWord(rest), 1.0, kMaxShellEventScreenPixels, event.x) &&
                          ParseRange(NextWord(rest), 1.0, kMaxShellEventScreenPixels, event.y) &&
                          std::floor(event.x) == event.x && std::floor(event.y) == event.y;
        const std::string_view scale = size ? NextWord(rest) : std::string_view();
        if (!size || (!scale.empty() && !ParseRange(scale, 1.0, 4.0, event.z)))
            return "screen-connect takes ID, WIDTH and HEIGHT in whole pixels from 1 to 16384, and optionally a "
                   "SCALE from 1 to 4";
        break;
    }
    case ShellEventKind::DeviceOrientation:
        // ParseId lets through 0 to 1000000, so the narrower range is tested here.
        if (!ParseId(NextWord(rest), event.id) || event.id < 1 || event.id > 4)
            return "device-orientation takes 1, 2, 3 or 4";
        break;
    case ShellEventKind::Reachability:
        // No lower bound is needed, since ParseId has already refused negative numbers.
        if (!ParseId(NextWord(rest), event.id) || event.id > 2)
            return "reachability takes 0, 1 or 2";
        break;
    case ShellEventKind::KeyboardType:
        // Typed text keeps its leading blanks: only the one separating it from the name goes.
        if (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        while (!rest.empty() && (IsBlank(rest.back()) || rest.back() == '\r'))
            rest.remove_suffix(1);
        event.url = std::string(rest);
        // The text took the rest of the line, so `rest` is emptied; otherwise ParseLine would
        // report it as unexpected text.
        rest = std::string_view();
        if (event.url.empty())
            return "keyboard-type takes the text";
        break;
    case ShellEventKind::OpenURL:
    case ShellEventKind::AlertTap:
    case ShellEventKind::LocalNotification:
        // Only the outer blanks go: "alert-tap Ok go" stores "Ok go". A name followed by nothing
        // but blanks counts as missing text.
        event.url = std::string(Trimmed(rest));
        rest = std::string_view();
        if (event.url.empty())
            return event.kind == ShellEventKind::OpenURL    ? "url takes the URL"
                   : event.kind == ShellEventKind::AlertTap ? "alert-tap takes the action's title"
                                                            : "local-notification takes the alert body";
        break;
    case ShellEventKind::KeyboardToolbar:
        if (!IsOneOf(event.element = std::string(NextWord(rest)), {"done", "cancel"}))
            return "keyboard-toolbar takes done or cancel";
        break;
    case ShellEventKind::KeyboardFrame:
    {
        const double limit = kMaxShellEventPoints;
        if (!ParseRange(NextWord(rest), 0.0, limit, event.x) || !ParseRange(NextWord(rest), 0.0, limit, event.y) ||
            !ParseRange(NextWord(rest), 0.0, limit, event.width) ||
            !ParseRange(NextWord(rest), 0.0, limit, event.height))
            return "keyboard-frame takes X, Y, W and H, in points from 0 to 100000";
        break;
    }
    // Kinds without arguments end up here and read nothing, which leaves extra words for ParseLine
    // to refuse.
    default: break;
    }
    return std::string();
}

// Empty on success, else the reason.
std::string ParseLine(std::string_view line, double earliest, ShellEvent& event)
{
    std::string_view rest = line;
    double time = 0.0;
    if (!ParseNumber(NextWord(rest), time) || time < 0.0)
        return "the time is not a number of seconds (0 or more)";
    // Tested apart from the number's form, so 1e308, a finite number, is reported as too late and
    // not as malformed.
    if (time > kMaxShellEventTime)
        return "the time is later than 1000000000 seconds";
    // Equal times pass, so several events can share a moment and keep the order of their lines.
    if (time < earliest)
        return "the time is earlier than the line before";
    const std::string_view name = NextWord(rest);
    const NamedKind* found = nullptr;
    for (const NamedKind& kind : kKinds)
        if (kind.name == name)
            found = &kind;
    if (found == nullptr)
        return "unknown event '" + std::string(name) + "'";
    // Starting from defaults leaves the fields that the kind doesn't use at zero or empty. The
    // kind must be set before ParseArguments, which switches on it.
    event = ShellEvent();
    event.time = time;
    event.kind = found->kind;
    std::string reason = ParseArguments(rest, event);
    if (!reason.empty())
        return reason;
    if (!Trimmed(rest).empty())
        return "unexpected text after the event";
    return std::string();
}
} // namespace

// Events gather in a local list that replaces the caller's only once the whole text has passed, so
// a failure leaves `events` as it was. `error` is written only on failure. Empty text succeeds and
// gives an empty list.
bool ParseShellEvents(std::string_view text, std::vector<ShellEvent>& events, std::string& error)
{
    std::vector<ShellEvent> parsed;
    size_t lineNumber = 0;
    double earliest = 0.0;
    while (!text.empty())
    {
        // Blank and comment lines count too, so the number in an error matches the line in the
        // file.
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline. substr has then taken all that is left, and removing
        // the whole text ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string reason;
        const std::string_view content = Trimmed(line);
        // The untrimmed line is measured, before blank and comment lines are skipped, so a line of
        // 4097 blanks or a comment of that length is an error. The NUL test also comes before the
        // skip and so covers comments.
        if (line.size() > kMaxShellEventLineLength)
            reason = FormatString("the line is longer than %zu characters", kMaxShellEventLineLength).c_str();
        else if (content.find('\0') != std::string_view::npos)
            reason = "the line holds a NUL character";
        else if (content.empty() || content.front() == '#')
            continue;
        else if (parsed.size() == kMaxShellEvents)
            reason = FormatString("more than %zu events", kMaxShellEvents).c_str();
        else
        {
            ShellEvent event;
            reason = ParseLine(content, earliest, event);
            if (reason.empty())
            {
                // The next event is compared with this time. Skipped lines leave it unchanged.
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
