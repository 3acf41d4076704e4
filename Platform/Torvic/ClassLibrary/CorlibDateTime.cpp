// System.DateTime's ticks, kinds and zone conversions, with the invariant culture's classes.
#include "Platform/Torvic/ClassLibrary/CorlibDateTime.h"

#include "Platform/Torvic/TorvicInternal.h"

#include <cmath>
#include <ctime>

namespace Managed::System
{
namespace DateTimeText
{
// Works in eras of 400 years, which are 146097 days each. For 1970-01-01 the March-based year is
// 1969: era 4, year 369 of it, day 306 of that year, so day 135080 of the era. The result is
// 584388 + 135080 - 306 = 719162, which times kTicksPerDay is kUnixEpochTicks.
int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day)
{
    // Years counted from March, so that the leap day ends a year.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    // Rounds down for negative years, where plain division would round toward zero. Year -1 gives
    // -400 / 400 = -1, which leaves yearOfEra at 399 and so inside 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    // March is month 0 here, and (153 * m + 2) / 5 is the number of days before month m: 0, 31,
    // 61, 92 for March to June. It works because five months from March always hold 153 days.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 0001-01-01 is day 306 of year 0 counted from March 0000.
    return era * 146097 + dayOfEra - 306;
}

// The inverse of DaysFromCivil; the two must keep the same March-based year and the same shift of
// 306 days.
void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int32_t& day)
{
    const int64_t z = days + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year. The last term
    // matters only on the era's final day: 146096 - 100 + 4 - 1 = 145999 gives year 399, where
    // 146000 would give 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Turns the month formula of DaysFromCivil around. Day 306 gives (1530 + 2) / 153 = 10, which
    // is January, and the next line then subtracts 306 again to reach day 1.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int32_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a March-based year, so they belong to the calendar year after it.
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The month must be 1 to 12, since it indexes the table unchecked; callers test it first.
int32_t DaysInMonth(int64_t year, int32_t month)
{
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when 400 divides them: 2000 has 29 days in February, 1900 has
    // 28.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

int64_t LocalOffsetAtUtc(int64_t utcSeconds)
{
    // TZ is read again each time, so a changed zone applies at once.
    tzset();
    const time_t at = static_cast<time_t>(utcSeconds);
    tm local{};
    // A moment that cannot be converted counts as offset 0, so local time then equals UTC.
    if (localtime_r(&at, &local) == nullptr)
        return 0;
    // timegm reads the local fields as if they were UTC, so the difference is the offset, summer
    // time included. With local time an hour ahead, noon UTC has fields of 13:00 and the result is
    // 3600.
    return static_cast<int64_t>(timegm(&local)) - utcSeconds;
}

int64_t LocalOffsetAtLocal(int64_t localSeconds)
{
    // The offset in force at the UTC moment this local time names; the second step settles
    // local times next to a change of offset.
    const int64_t first = LocalOffsetAtUtc(localSeconds - LocalOffsetAtUtc(localSeconds));
    // Take 01:59:59 on 2024-03-31 in a zone going from one hour ahead to two at 01:00 UTC. Read as
    // UTC it falls after the change and gives 7200; one step back gives 3600, and this last step
    // confirms 3600.
    return LocalOffsetAtUtc(localSeconds - first);
}
} // namespace DateTimeText

namespace
{
using namespace DateTimeText;

// The kind sits in the top two bits of dateData and the ticks below it. kMaxTicks is less than 2
// to the power of 62, so valid ticks never reach the kind.
constexpr int kDateKindShift = 62;

// Ticks must already lie in 0 to kMaxTicks: nothing is checked here, and a negative value would
// spill into the kind bits.
DateTime DateOf(int64_t ticks, DateTimeKind kind)
{
    return DateTime{static_cast<uint64_t>(ticks) | static_cast<uint64_t>(kind) << kDateKindShift};
}

// Lets the zone conversions stop at either end of the range instead of raising an exception.
int64_t ClampedTicks(int64_t ticks) { return ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks); }

int64_t SecondsOfTicks(int64_t ticks) { return (ticks - kUnixEpochTicks) / kTicksPerSecond; }

DateTime NowWithOffset(bool local)
{
    timespec now{};
    // Seconds and fraction come from one reading of the clock, so they belong to the same moment,
    // and the offset is looked up for that moment too.
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t offset = local ? LocalOffsetAtUtc(now.tv_sec) : 0;
    // A tick is 100 nanoseconds, hence tv_nsec / 100.
    const int64_t ticks =
        kUnixEpochTicks + (static_cast<int64_t>(now.tv_sec) + offset) * kTicksPerSecond + now.tv_nsec / 100;
    return DateOf(ticks, local ? DateTimeKind::Local : DateTimeKind::Utc);
}
} // namespace

// Both are zero until InitializeStatics, registered below as the static constructor, has run;
// MaxValue holds no usable limit before that.
DateTime DateTime::MinValue{};
DateTime DateTime::MaxValue{};

void DateTime::InitializeStatics()
{
    MinValue = DateOf(0, DateTimeKind::Unspecified);
    MaxValue = DateOf(kMaxTicks, DateTimeKind::Unspecified);
}

// Both checks come before the assignment, so a refused call leaves the value as it was.
void DateTime::Construct(int64_t ticks, DateTimeKind kind)
{
    if (ticks < 0 || ticks > kMaxTicks)
        TorvicThrow(
            TorvicClassOf<ArgumentOutOfRangeException>(),
            "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.\nParameter name: ticks");
    // An enum parameter can carry any number, so only the three named kinds are let through to the
    // two kind bits.
    if (kind != DateTimeKind::Unspecified && kind != DateTimeKind::Utc && kind != DateTimeKind::Local)
        TorvicThrow(TorvicClassOf<ArgumentException>(), "Invalid DateTimeKind value.\nParameter name: kind");
    *this = DateOf(ticks, kind);
}

void DateTime::Construct(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                         DateTimeKind kind)
{
    // The month has to be tested before DaysInMonth is called: for month 13 the || chain stops
    // early and the table is not read past its end.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(),
                    "Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(),
                    "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    // At most 86399, so the time never runs into the next day. For 2000-02-29 12:30:15 this is
    // 45015, which with day 730178 gives 630874242150000000 ticks.
    const int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    Construct(DaysFromCivil(year, month, day) * kTicksPerDay + seconds * kTicksPerSecond, kind);
}

DateTime DateTime::get_Now() { return NowWithOffset(true); }

DateTime DateTime::get_UtcNow() { return NowWithOffset(false); }

DateTime DateTime::AddSeconds(double value)
{
    // Whole milliseconds, rounded half away from zero.
    constexpr double kMaxMilliseconds = 315537897600000.0;
    // The cast below drops the fraction, so adding a half first does the rounding: 1000.4 becomes
    // 1000.9 and then 1000, while -1000.5 becomes -1001.
    const double milliseconds = value * 1000.0 + (value >= 0.0 ? 0.5 : -0.5);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well. It
    // must come before the cast, which is undefined for a double outside int64_t; the bound also
    // keeps the tick sum from overflowing.
    if (!(milliseconds > -kMaxMilliseconds && milliseconds < kMaxMilliseconds))
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(),
                    "Value to add was out of range.\nParameter name: value");
    const int64_t ticks = get_Ticks() + static_cast<int64_t>(milliseconds) * 10000;
    if (ticks < 0 || ticks > kMaxTicks)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(),
                    "The added or subtracted value results in an un-representable DateTime.\nParameter name: value");
    return DateOf(ticks, get_Kind());
}

// Keeps the clock reading and replaces the kind only; no zone conversion takes place. Going
// through Construct means an invalid kind raises ArgumentException here too.
DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind)
{
    DateTime result{};
    result.Construct(value.get_Ticks(), kind);
    return result;
}

DateTime DateTime::ToUniversalTime()
{
    if (get_Kind() == DateTimeKind::Utc)
        return *this;
    // Local and unspecified dates both get here, so an unspecified one is read as local time. Its
    // ticks follow the local clock, which is why LocalOffsetAtLocal is the right lookup.
    const int64_t offset = LocalOffsetAtLocal(SecondsOfTicks(get_Ticks()));
    // 0001-01-01 00:30 in a zone one hour ahead would be 30 minutes before the first tick, and
    // becomes tick 0.
    return DateOf(ClampedTicks(get_Ticks() - offset * kTicksPerSecond), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime()
{
    if (get_Kind() == DateTimeKind::Local)
        return *this;
    // Here an unspecified date is read as UTC, the opposite of ToUniversalTime, so calling both on
    // the same unspecified value shifts it in opposite directions.
    const int64_t offset = LocalOffsetAtUtc(SecondsOfTicks(get_Ticks()));
    return DateOf(ClampedTicks(get_Ticks() + offset * kTicksPerSecond), DateTimeKind::Local);
}

// The provider is ignored, as the invariant culture is the only one. A null format is passed on as
// an empty pattern.
TorvicString* DateTime::ToString(TorvicString* format, IFormatProvider*)
{
    const std::u16string pattern = format != nullptr ? std::u16string(format->chars, format->length) : u"";
    const std::optional<std::u16string> text = DateTimeText::Format(*this, pattern);
    if (!text)
        TorvicThrow(TorvicClassOf<FormatException>(), "Input string was not in a correct format.");
    return torvic_string_new_utf16(text->data(), static_cast<int32_t>(text->size()));
}

bool DateTime::TryParseExact(TorvicString* s, TorvicArrayOf<TorvicString*>* formats, IFormatProvider*,
                             Globalization::DateTimeStyles style, DateTime& result)
{
    // Cleared first, so every return of false leaves the zero date and not the caller's old value.
    result = DateTime{};
    if (s == nullptr || formats == nullptr)
        return false;
    const std::u16string text(s->chars, s->length);
    const auto* array = reinterpret_cast<TorvicArray*>(formats);
    for (int64_t i = 0; i < static_cast<int64_t>(array->length); ++i)
    {
        TorvicString* format = TorvicArrayAt(formats, i);
        // A null or empty entry ends the search at once, even if a later format would fit; the
        // formats before it have already had their turn.
        if (format == nullptr || format->length == 0)
            return false;
        // The first format that fits wins, so the order of the array matters when a text fits
        // several.
        if (const std::optional<DateTime> parsed =
                DateTimeText::ParseExact(text, std::u16string(format->chars, format->length), style))
        {
            result = *parsed;
            return true;
        }
    }
    return false;
}

DateTime DateTime::ParseExact(TorvicString* s, TorvicArrayOf<TorvicString*>* formats, IFormatProvider* provider,
                              Globalization::DateTimeStyles style)
{
    // TryParseExact answers null arguments with a plain false, so they are told apart here to
    // raise ArgumentNullException instead of FormatException.
    if (s == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "Value cannot be null.\nParameter name: s");
    if (formats == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "Value cannot be null.\nParameter name: formats");
    DateTime result{};
    if (!TryParseExact(s, formats, provider, style, result))
        TorvicThrow(TorvicClassOf<FormatException>(), "String was not recognized as a valid DateTime.");
    return result;
}

namespace Globalization
{
DateTimeFormatInfo* DateTimeFormatInfo::get_InvariantInfo()
{
    return CultureInfo::get_InvariantCulture()->get_DateTimeFormat();
}

TorvicString* DateTimeFormatInfo::get_SortableDateTimePattern()
{
    return torvic_string_new_utf8(DateTimeText::kSortablePattern,
                                  std::char_traits<char>::length(DateTimeText::kSortablePattern));
}

TorvicString* DateTimeFormatInfo::get_UniversalSortableDateTimePattern()
{
    return torvic_string_new_utf8(DateTimeText::kUniversalSortablePattern,
                                  std::char_traits<char>::length(DateTimeText::kUniversalSortablePattern));
}

CultureInfo* CultureInfo::get_InvariantCulture()
{
    // Made once and kept alive by its GC handle.
    static CultureInfo* s_Invariant = []
    {
        auto* culture = reinterpret_cast<CultureInfo*>(torvic_object_new(TorvicClassOf<CultureInfo>()));
        // The format object gets no handle of its own; it is referred to through the culture's
        // dateTimeFormat field.
        culture->dateTimeFormat =
            reinterpret_cast<DateTimeFormatInfo*>(torvic_object_new(TorvicClassOf<DateTimeFormatInfo>()));
        torvic_gchandle_new(reinterpret_cast<TorvicObject*>(culture), false);
        return culture;
    }();
    return s_Invariant;
}
} // namespace Globalization

constexpr uint32_t kDatePublicStruct =
    kTorvicTypePublic | kTorvicTypeSerializable | kTorvicTypeSealed | kTorvicTypeSequentialLayout;

TORVIC_CLASS(kTorvicCorlib, DateTimeKind, Enum, "System", "DateTimeKind", kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("Unspecified", DateTimeKind::Unspecified);
    Value("Utc", DateTimeKind::Utc);
    Value("Local", DateTimeKind::Local);
}

TORVIC_CLASS(kTorvicCorlib, TimeSpan, ValueType, "System", "TimeSpan", kDatePublicStruct)
{
    Field("_ticks", &TimeSpan::_ticks, kTorvicFieldPrivate);
    Method<&TimeSpan::get_Ticks>("get_Ticks", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&TimeSpan::get_TotalSeconds>("get_TotalSeconds", kTorvicMethodPublic | kTorvicMethodSpecialName);
}

TORVIC_CLASS(kTorvicCorlib, IFormatProvider, void, "System", "IFormatProvider",
             kTorvicTypePublic | kTorvicTypeInterface | kTorvicTypeAbstract)
{
}

TORVIC_CLASS(kTorvicCorlib, DateTime, ValueType, "System", "DateTime", kDatePublicStruct)
{
    constexpr uint32_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    using Kind = DateTimeKind;
    using Styles = Globalization::DateTimeStyles;
    using Formats = TorvicArrayOf<TorvicString*>*;
    Field("dateData", &DateTime::dateData, kTorvicFieldPrivate);
    StaticField("MinValue", &DateTime::MinValue);
    StaticField("MaxValue", &DateTime::MaxValue);
    StaticConstructor<&DateTime::InitializeStatics>();
    // Construct is overloaded, so each registration casts to the exact signature it means. The
    // ToString and ParseExact entries below need the same; TryParseExact is named without a cast.
    Constructor<static_cast<void (DateTime::*)(int64_t)>(&DateTime::Construct)>();
    Constructor<static_cast<void (DateTime::*)(int64_t, Kind)>(&DateTime::Construct)>();
    Constructor<static_cast<void (DateTime::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
        &DateTime::Construct)>();
    Constructor<static_cast<void (DateTime::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Kind)>(
        &DateTime::Construct)>();
    Method<&DateTime::get_Ticks>("get_Ticks", kAccessor);
    Method<&DateTime::get_Kind>("get_Kind", kAccessor);
    Method<&DateTime::get_Now>("get_Now", kAccessor);
    Method<&DateTime::get_UtcNow>("get_UtcNow", kAccessor);
    Method<&DateTime::get_Hour>("get_Hour", kAccessor);
    Method<&DateTime::get_Minute>("get_Minute", kAccessor);
    Method<&DateTime::get_Second>("get_Second", kAccessor);
    Method<&DateTime::AddSeconds>("AddSeconds");
    Method<&DateTime::SpecifyKind>("SpecifyKind");
    Method<&DateTime::ToUniversalTime>("ToUniversalTime");
    Method<&DateTime::ToLocalTime>("ToLocalTime");
    Method<&DateTime::op_Subtraction>("op_Subtraction", kAccessor);
    Method<&DateTime::op_Equality>("op_Equality", kAccessor);
    Method<&DateTime::op_Inequality>("op_Inequality", kAccessor);
    Method<static_cast<TorvicString* (DateTime::*)(TorvicString*, IFormatProvider*)>(&DateTime::ToString)>("ToString");
    Method<static_cast<TorvicString* (DateTime::*)(TorvicString*)>(&DateTime::ToString)>("ToString");
    // The override of System.Object's, so a boxed date prints as one.
    Virtual<static_cast<TorvicString* (DateTime::*)()>(&DateTime::ToString)>("ToString");
    Method<static_cast<DateTime (*)(TorvicString*, Formats, IFormatProvider*, Styles)>(&DateTime::ParseExact)>(
        "ParseExact");
    Method<&DateTime::TryParseExact>("TryParseExact");
}
} // namespace Managed::System

namespace Managed::System::Globalization
{
TORVIC_CLASS(kTorvicCorlib, DateTimeStyles, Enum, "System.Globalization", "DateTimeStyles",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("None", DateTimeStyles::None);
    Value("AllowLeadingWhite", DateTimeStyles::AllowLeadingWhite);
    Value("AllowTrailingWhite", DateTimeStyles::AllowTrailingWhite);
    Value("AllowInnerWhite", DateTimeStyles::AllowInnerWhite);
    // The union of the three white-space flags above: 1 + 2 + 4 = 7.
    Value("AllowWhiteSpaces", DateTimeStyles::AllowWhiteSpaces);
    Value("NoCurrentDateDefault", DateTimeStyles::NoCurrentDateDefault);
    Value("AdjustToUniversal", DateTimeStyles::AdjustToUniversal);
    Value("AssumeLocal", DateTimeStyles::AssumeLocal);
    Value("AssumeUniversal", DateTimeStyles::AssumeUniversal);
    Value("RoundtripKind", DateTimeStyles::RoundtripKind);
}

TORVIC_CLASS(kTorvicCorlib, DateTimeFormatInfo, Object, "System.Globalization", "DateTimeFormatInfo",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    constexpr uint32_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    // Lets managed code pass this object, or a CultureInfo, wherever a format provider is
    // expected.
    Implements<IFormatProvider>();
    Method<&DateTimeFormatInfo::get_InvariantInfo>("get_InvariantInfo", kAccessor);
    Method<&DateTimeFormatInfo::get_SortableDateTimePattern>("get_SortableDateTimePattern", kAccessor);
    Method<&DateTimeFormatInfo::get_UniversalSortableDateTimePattern>("get_UniversalSortableDateTimePattern",
                                                                      kAccessor);
}

TORVIC_CLASS(kTorvicCorlib, CultureInfo, Object, "System.Globalization", "CultureInfo", kTorvicTypePublic)
{
    constexpr uint32_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Implements<IFormatProvider>();
    Field("dateTimeFormat", &CultureInfo::dateTimeFormat, kTorvicFieldPrivate);
    Method<&CultureInfo::get_InvariantCulture>("get_InvariantCulture", kAccessor);
    Method<&CultureInfo::get_CurrentCulture>("get_CurrentCulture", kAccessor);
    Method<&CultureInfo::get_DateTimeFormat>("get_DateTimeFormat", kAccessor);
}
} // namespace Managed::System::Globalization
