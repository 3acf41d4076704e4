#pragma once
// VorunEngine.Time: the time manager's values of the frame being run, and VorunEngine.WallClock.
// Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct Time : System::Object
{
    // Seconds since start, narrowed from double.
    static float get_time();
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    // Read at the call; changes within a frame.
    static float get_realtimeSinceStartup();
};
} // namespace Managed::VorunEngine
