#pragma once
// Conversions of Unix time (seconds since 1970-01-01 UTC) to tick counts of other epochs.
#include <cstdint>

// 100-nanosecond ticks since 1601-01-01, the file-time form of archives and system APIs.
constexpr int64_t UnixTimeToFileTime(int64_t seconds) { return seconds * 10000000 + 116444736000000000; }
