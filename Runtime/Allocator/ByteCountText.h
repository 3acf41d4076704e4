#pragma once
// Byte counts for people, written into a fixed buffer without allocating, so that the allocators'
// own reports can use it: "511 B", "0.5 KB", "256.0 MB", "1.50 GB"; "Unknown" when negative.
#include <cstdint>

struct ByteCountText
{
    // Holds the longest text an int64 count gives.
    char text[32];
};

ByteCountText FormatByteCount(int64_t bytes);
