#include "Runtime/Allocator/ByteCountText.h"

#include <cstdio>

ByteCountText FormatByteCount(int64_t bytes)
{
    constexpr int64_t kKiB = 1024;
    constexpr int64_t kMiB = 1024 * kKiB;
    ByteCountText result;
    if (bytes < 0)
        std::snprintf(result.text, sizeof(result.text), "Unknown");
    else if (bytes <= 511)
        std::snprintf(result.text, sizeof(result.text), "%lld B", static_cast<long long>(bytes));
    else if (bytes < 512 * kKiB)
        std::snprintf(result.text, sizeof(result.text), "%01.1f KB", static_cast<double>(bytes) / 1024.0);
    // The larger units divide whole kilobytes (megabytes), dropping the remainder first.
    else if (bytes <= 512 * kMiB - 1)
        std::snprintf(result.text, sizeof(result.text), "%01.1f MB", static_cast<double>(bytes / kKiB) / 1024.0);
    else
        std::snprintf(result.text, sizeof(result.text), "%01.2f GB", static_cast<double>(bytes / kMiB) / 1024.0);
    return result;
}
