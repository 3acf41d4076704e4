/*
 * Converts between ordinary native values and the forms the flat records carry: 64-bit scores as
 * two int32 halves, dates as whole seconds, and text as managed strings.
 */
#include "Modules/GameCenter/GameCenterRecords.h"

#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <ctime>

namespace GameCenter
{
int32_t DateSeconds(double secondsSince1970) { return SaturatingTruncate(secondsSince1970); }

void SplitScoreValue(int64_t value, int32_t& low, int32_t& high)
{
    const uint64_t bits = static_cast<uint64_t>(value);
    low = static_cast<int32_t>(static_cast<uint32_t>(bits));
    high = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

int64_t JoinScoreValue(int32_t low, int32_t high)
{
    // The low half is made unsigned first. Otherwise low -1 with high 0 would widen to all ones
    // and give -1 instead of 4294967295.
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint32_t>(low));
}

std::string DateDescription(double secondsSince1970)
{
    const std::time_t seconds = static_cast<std::time_t>(DateSeconds(secondsSince1970));
    std::tm utc{};
    // Writes into the caller's struct, so threads do not share a result buffer.
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

ScriptingStringPtr ManagedText(const std::string& text) { return ScriptingStringNew(text.c_str()); }
} // namespace GameCenter
