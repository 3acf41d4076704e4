/*
 * Turns the monotonic clock's seconds and nanoseconds into whole milliseconds, rounding down.
 */
#include "Platform/RakNet/GetTime.h"

#include <ctime>

namespace RakNet
{
Time GetTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Time>(now.tv_sec) * 1000u + static_cast<Time>(now.tv_nsec) / 1000000u;
}
} // namespace RakNet
