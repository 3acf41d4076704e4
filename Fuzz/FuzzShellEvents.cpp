// The shell's scripted event file on arbitrary text: the parser either refuses the text with a
// line number or gives events in time order whose arguments are in range; the events then play
// on a scripted run loop, each delivered once and in order.
#include "Fuzz/FuzzCheck.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/ShellEventScript.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ShellEvent> events;
    std::string error;
    if (!ParseShellEvents(text, events, error))
    {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        FUZZ_CHECK(events.empty());
        return 0;
    }
    double previous = 0.0;
    for (const ShellEvent& event : events)
    {
        FUZZ_CHECK(std::isfinite(event.time) && event.time >= previous);
        previous = event.time;
        FUZZ_CHECK(std::isfinite(event.x) && std::isfinite(event.y) && std::isfinite(event.z));
        FUZZ_CHECK(event.id >= 0 && event.id <= kMaxShellEventId);
        switch (event.kind)
        {
        case ShellEventKind::Tap:
        case ShellEventKind::TouchDown:
        case ShellEventKind::TouchMove:
        case ShellEventKind::TouchUp:
            FUZZ_CHECK(event.x >= 0.0f && event.x <= 1.0f && event.y >= 0.0f && event.y <= 1.0f);
            break;
        case ShellEventKind::ControllerStick:
            FUZZ_CHECK(std::fabs(event.x) <= 1.0f && std::fabs(event.y) <= 1.0f);
            break;
        case ShellEventKind::Accelerometer:
        case ShellEventKind::ControllerGravity:
        case ShellEventKind::ControllerAcceleration:
            FUZZ_CHECK(std::fabs(event.x) <= 64.0f && std::fabs(event.y) <= 64.0f && std::fabs(event.z) <= 64.0f);
            break;
        case ShellEventKind::ScreenConnect:
            FUZZ_CHECK(event.x >= 1.0f && event.x <= 16384.0f && event.y >= 1.0f && event.y <= 16384.0f);
            FUZZ_CHECK(std::floor(event.x) == event.x && std::floor(event.y) == event.y);
            FUZZ_CHECK(event.z >= 1.0f && event.z <= 4.0f);
            break;
        case ShellEventKind::DeviceOrientation: FUZZ_CHECK(event.id >= 1 && event.id <= 4); break;
        case ShellEventKind::OpenURL:
        case ShellEventKind::AlertTap:
        case ShellEventKind::KeyboardType: FUZZ_CHECK(!event.url.empty()); break;
        case ShellEventKind::KeyboardToolbar: FUZZ_CHECK(event.element == "done" || event.element == "cancel"); break;
        case ShellEventKind::KeyboardFrame:
            FUZZ_CHECK(event.x >= 0.0f && event.y >= 0.0f && event.width >= 0.0f && event.height >= 0.0f);
            FUZZ_CHECK(event.x <= 100000.0f && event.y <= 100000.0f && event.width <= 100000.0f &&
                       event.height <= 100000.0f);
            break;
        default: break;
        }
    }
    // A session's events play in order on the scripted clock.
    ScriptedShellClock clock;
    RunLoop loop(clock);
    size_t next = 0;
    size_t delivered = 0;
    loop.SetInputSource({[&] { return next < events.size() ? events[next].time : -1.0; },
                         [&](double now)
                         {
                             while (next < events.size() && events[next].time <= now)
                             {
                                 ++next;
                                 ++delivered;
                             }
                         }});
    loop.Run();
    FUZZ_CHECK(delivered == events.size());
    return 0;
}
