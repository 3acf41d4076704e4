#pragma once
// The networking kit's clock: milliseconds of the host's monotonic clock, so every peer of one host
// reads the same time and a timestamp from another process of the host compares directly.
#include <cstdint>

namespace RakNet
{
using Time = uint64_t;

Time GetTime();
} // namespace RakNet
