#include "Runtime/Utilities/FormatBytes.h"

#include "Runtime/Utilities/FormatString.h"

EngineString FormatBytes(int64_t bytes)
{
    constexpr int64_t kKiB = 1024;
    constexpr int64_t kMiB = 1024 * kKiB;
    if (bytes < 0)
        return EngineString("Unknown", kMemString);
    if (bytes <= 511)
        return FormatString("%lld B", static_cast<long long>(bytes));
    if (bytes < 512 * kKiB)
        return FormatString("%01.1f KB", static_cast<double>(bytes) / 1024.0);
    // The larger units divide whole kilobytes (megabytes), dropping the remainder first.
    if (bytes <= 512 * kMiB - 1)
        return FormatString("%01.1f MB", static_cast<double>(bytes / kKiB) / 1024.0);
    return FormatString("%01.2f GB", static_cast<double>(bytes / kMiB) / 1024.0);
}
