#pragma once
// The culture side of dates: the invariant culture (the only one: the current culture is it too),
// its date-time format and the parse styles. DateTime itself is declared in Corlib.h.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Managed::System
{
struct IFormatProvider : Object
{
};
} // namespace Managed::System

namespace Managed::System::Globalization
{
enum class DateTimeStyles : int32_t
{
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowInnerWhite = 4,
    AllowWhiteSpaces = 7,
    NoCurrentDateDefault = 8,
    AdjustToUniversal = 16,
    AssumeLocal = 32,
    AssumeUniversal = 64,
    RoundtripKind = 128,
};

struct DateTimeFormatInfo : IFormatProvider
{
    static DateTimeFormatInfo* get_InvariantInfo();
    TorvicString* get_SortableDateTimePattern();
    TorvicString* get_UniversalSortableDateTimePattern();
};

struct CultureInfo : IFormatProvider
{
    DateTimeFormatInfo* dateTimeFormat;

    static CultureInfo* get_InvariantCulture();
    static CultureInfo* get_CurrentCulture() { return get_InvariantCulture(); }
    DateTimeFormatInfo* get_DateTimeFormat() { return dateTimeFormat; }
};
} // namespace Managed::System::Globalization

namespace Managed::System::DateTimeText
{
// The invariant culture's patterns behind 's' and 'u'.
inline constexpr const char* kSortablePattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
inline constexpr const char* kUniversalSortablePattern = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
// A date under a custom pattern or standard letter; nullopt for a bad format.
std::optional<std::u16string> Format(DateTime value, const std::u16string& format);
// A date read exactly against one format; nullopt when it does not fit.
std::optional<DateTime> ParseExact(const std::u16string& text, const std::u16string& format,
                                   Globalization::DateTimeStyles styles);
// The offset of the local zone from UTC, in seconds, at a UTC or a local moment (seconds since
// 1970-01-01 on either clock).
int64_t LocalOffsetAtUtc(int64_t utcSeconds);
int64_t LocalOffsetAtLocal(int64_t localSeconds);
// Days since 0001-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day);
void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int32_t& day);
int32_t DaysInMonth(int64_t year, int32_t month);
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 864000000000;
constexpr int64_t kMaxTicks = 3155378975999999999;
constexpr int64_t kUnixEpochTicks = 621355968000000000;
} // namespace Managed::System::DateTimeText
