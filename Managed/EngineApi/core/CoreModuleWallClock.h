#pragma once
// VorunEngine.WallClock: the date and time of the host's clock, and the Unix epoch. Any thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct WallClock : System::Object
{
    // 1970-01-01 00:00:00 in universal time, written by the class initialiser.
    static inline System::DateTime s_Epoch{};

    static void InitializeStatics();
    // The class library's current local date and time.
    static System::DateTime get_now() { return System::DateTime::get_Now(); }
};
} // namespace Managed::VorunEngine
