#pragma once
// The scripted event file: one event a line, "<seconds> <event> [arguments]", in time order, so
// a whole session of touches and life-cycle events replays exactly. Events:
//   tap X Y            a touch at X, Y, fractions of the view's width and height (0 to 1)
//   resign-active      become-active      enter-background     enter-foreground
//   memory-warning     terminate          url TEXT (the rest of the line)
// Blank lines and lines starting with '#' are skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ShellEventKind : uint8_t
{
    Tap,
    ResignActive,
    BecomeActive,
    EnterBackground,
    EnterForeground,
    MemoryWarning,
    Terminate,
    OpenURL,
};

struct ShellEvent
{
    double time = 0.0;
    ShellEventKind kind = ShellEventKind::Tap;
    float x = 0.0f;
    float y = 0.0f;
    std::string url;
};

// Longest line and most events a script may hold.
inline constexpr size_t kMaxShellEventLineLength = 4096;
inline constexpr size_t kMaxShellEvents = 1000000;
// The latest time an event may have, in seconds (about 31 years).
inline constexpr double kMaxShellEventTime = 1e9;

// False with "line N: <reason>" for the first bad line, and no events.
bool ParseShellEvents(std::string_view text, std::vector<ShellEvent>& events, std::string& error);
