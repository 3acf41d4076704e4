/*
 * Exercises DateTime from construction and arithmetic through zone conversion to formatting and
 * exact parsing. The fixture sets TZ to one fixed rule before each test and puts the old value
 * back afterwards, so expected local times do not depend on the machine. Dates are built with Date
 * and format lists with Formats, and expectations compare ticks and kind separately. Refusals are
 * checked by the class name of the raised exception.
 */
#include "Platform/Torvic/ClassLibrary/CorlibDateTime.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace CorlibDateTimeTests
{
using Managed::System::DateTime;
using Managed::System::DateTimeKind;
using Managed::System::Globalization::CultureInfo;
using Managed::System::Globalization::DateTimeStyles;

// Central European time with its summer rule, as a POSIX zone (no zone files needed).
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// TZ belongs to the whole process, so a test that changes it again, as the conversion test does,
// relies on TearDown to restore it.
class CorlibDateTime : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        torvic_init("TORVIC Root Domain", nullptr);
        // The value is copied because setenv may invalidate the pointer that getenv returned. The
        // optional stays empty when TZ was not set, so that TearDown can unset it rather than
        // leave it blank.
        if (const char* zone = std::getenv("TZ"))
            m_SavedZone = zone;
        setenv("TZ", kCentralEurope, 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_SavedZone)
            setenv("TZ", m_SavedZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    static DateTime Date(int y, int mo, int d, int h, int mi, int s, DateTimeKind kind)
    {
        DateTime date{};
        date.Construct(y, mo, d, h, mi, s, kind);
        return date;
    }
    static TorvicArrayOf<TorvicString*>* Formats(std::initializer_list<const char*> formats)
    {
        auto* array = Managed::System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(
            static_cast<int32_t>(formats.size()));
        int64_t i = 0;
        // A null entry stays null in the managed array, so a test can hand over a missing format.
        for (const char* format : formats)
            TorvicArrayAt(array, i++) = format != nullptr ? Text(format) : nullptr;
        return array;
    }
    std::optional<std::string> m_SavedZone;
};

TEST_F(CorlibDateTime, FieldsTicksAndKinds)
{
    EXPECT_EQ(Date(1, 1, 1, 0, 0, 0, DateTimeKind::Unspecified).get_Ticks(), 0);
    EXPECT_EQ(Date(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc).get_Ticks(), 621355968000000000);
    EXPECT_EQ(Date(2000, 2, 29, 12, 30, 15, DateTimeKind::Local).get_Ticks(), 630874242150000000);
    // The last whole second is 9999999 ticks short of the largest date, because the parts carry no
    // fraction.
    EXPECT_EQ(Date(9999, 12, 31, 23, 59, 59, DateTimeKind::Utc).get_Ticks(), 3155378975990000000);
    EXPECT_EQ(Date(2024, 3, 1, 0, 0, 0, DateTimeKind::Local).get_Kind(), DateTimeKind::Local);

    struct Bad
    {
        int y, mo, d, h, mi, s;
    };
    // Each row breaks a single rule, such as 29 February in a year that is not leap, the 31st of a
    // 30-day month or hour 24.
    for (const Bad& b :
         {Bad{0, 1, 1, 0, 0, 0}, Bad{10000, 1, 1, 0, 0, 0}, Bad{2023, 2, 29, 0, 0, 0}, Bad{2024, 13, 1, 0, 0, 0},
          Bad{2024, 4, 31, 0, 0, 0}, Bad{2024, 1, 1, 24, 0, 0}, Bad{2024, 1, 1, 0, 60, 0}, Bad{2024, 1, 1, 0, 0, -1}})
        EXPECT_EQ(CorlibRaisedClassName([&] { Date(b.y, b.mo, b.d, b.h, b.mi, b.s, DateTimeKind::Utc); }),
                  "ArgumentOutOfRangeException")
            << b.y << "-" << b.mo << "-" << b.d << " " << b.h << ":" << b.mi << ":" << b.s;

    // Seconds round to whole milliseconds; the kind is kept.
    const DateTime epoch = Date(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    DateTime moved = epoch;
    EXPECT_EQ(moved.AddSeconds(1.0004).get_Ticks() - epoch.get_Ticks(), 10000000);
    EXPECT_EQ(moved.AddSeconds(1.0005).get_Ticks() - epoch.get_Ticks(), 10010000);
    EXPECT_EQ(moved.AddSeconds(-1.0005).get_Ticks() - epoch.get_Ticks(), -10010000);
    EXPECT_EQ(moved.AddSeconds(86400.0).get_Kind(), DateTimeKind::Utc);
    // The two calls meet different checks. 1e300 fails the limit on milliseconds, while -7e10
    // seconds passes it and is refused only because the sum falls before tick 0.
    EXPECT_EQ(CorlibRaisedClassName([&] { moved.AddSeconds(1e300); }), "ArgumentOutOfRangeException");
    EXPECT_EQ(CorlibRaisedClassName([&] { moved.AddSeconds(-7e10); }), "ArgumentOutOfRangeException");
    // Equality looks at the ticks and not the kind: the same reading marked Utc and Local counts
    // as equal.
    EXPECT_TRUE(DateTime::op_Equality(epoch, DateTime::SpecifyKind(epoch, DateTimeKind::Local)));
}

// The local zone comes from TZ: an hour ahead in winter, two in summer, the change itself
// included; unspecified dates count as local to UTC and as UTC to local.
TEST_F(CorlibDateTime, ConversionsFollowTheZoneOfTz)
{
    struct Case
    {
        DateTime utc;
        DateTime local;
    };
    const Case cases[] = {
        {Date(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc), Date(2024, 1, 15, 13, 0, 0, DateTimeKind::Local)},
        {Date(2024, 7, 1, 22, 30, 0, DateTimeKind::Utc), Date(2024, 7, 2, 0, 30, 0, DateTimeKind::Local)},
        // The last winter second, then the first summer one.
        {Date(2024, 3, 31, 0, 59, 59, DateTimeKind::Utc), Date(2024, 3, 31, 1, 59, 59, DateTimeKind::Local)},
        {Date(2024, 3, 31, 1, 0, 0, DateTimeKind::Utc), Date(2024, 3, 31, 3, 0, 0, DateTimeKind::Local)},
    };
    for (const Case& c : cases)
    {
        // The cases are const and the conversion methods are not, so they are called on copies.
        DateTime utc = c.utc;
        DateTime local = c.local;
        EXPECT_EQ(utc.ToLocalTime().get_Ticks(), c.local.get_Ticks()) << c.utc.get_Ticks();
        EXPECT_EQ(utc.ToLocalTime().get_Kind(), DateTimeKind::Local);
        EXPECT_EQ(local.ToUniversalTime().get_Ticks(), c.utc.get_Ticks()) << c.local.get_Ticks();
        EXPECT_EQ(local.ToUniversalTime().get_Kind(), DateTimeKind::Utc);
        // The local reading without its kind must convert to UTC just as the local date does;
        // below, the UTC reading without its kind must convert to local time.
        DateTime unspecified = DateTime::SpecifyKind(c.local, DateTimeKind::Unspecified);
        EXPECT_EQ(unspecified.ToUniversalTime().get_Ticks(), c.utc.get_Ticks());
        unspecified = DateTime::SpecifyKind(c.utc, DateTimeKind::Unspecified);
        EXPECT_EQ(unspecified.ToLocalTime().get_Ticks(), c.local.get_Ticks());
    }
    // Results past either end are clamped.
    DateTime first = Date(1, 1, 1, 0, 30, 0, DateTimeKind::Local);
    // The zone is one hour ahead in January, so the true result would be 30 minutes before the
    // first date.
    EXPECT_EQ(first.ToUniversalTime().get_Ticks(), 0);

    // There is no tzset here on purpose of the check: LocalOffsetAtUtc calls it itself, so the new
    // zone must apply to the very next conversion.
    setenv("TZ", "UTC0", 1);
    DateTime winter = cases[0].utc;
    EXPECT_EQ(winter.ToLocalTime().get_Ticks(), winter.get_Ticks());

    // Now and UtcNow agree with the zone within a second.
    const int64_t difference = DateTime::get_Now().get_Ticks() - DateTime::get_UtcNow().get_Ticks();
    // With offset 0 the two values differ only by the time between two clock readings; 10000000
    // ticks are one second.
    EXPECT_LT(std::llabs(difference), 10000000);
}

TEST_F(CorlibDateTime, FormatsUnderPatternsAndStandardLetters)
{
    const DateTime utc = Date(2024, 3, 5, 14, 7, 9, DateTimeKind::Utc);
    // The constructor from parts takes whole seconds only, so 1234500 ticks, or 0.12345 seconds,
    // are put into the raw value. SpecifyKind then rebuilds the date with the kind wanted.
    DateTime withFraction = DateTime::SpecifyKind(
        DateTime{static_cast<uint64_t>(utc.get_Ticks() + 1234500) | uint64_t{1} << 62}, DateTimeKind::Utc);
    const DateTime local = DateTime::SpecifyKind(utc, DateTimeKind::Local);
    struct Case
    {
        DateTime date;
        const char* format;
        const char* text;
    };
    // Some rows pin down finer rules. Adjacent quoted runs join, so 'It''s' prints Its without a
    // quote; a backslash makes the next letter literal; %d is the day without padding. Lower-case
    // f keeps trailing zeros and cuts without rounding, upper-case F drops them. K prints nothing
    // for an unspecified date, and midnight is 12 on the 12-hour clock.
    const Case cases[] = {
        {utc, "yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
        {utc, "s", "2024-03-05T14:07:09"},
        {utc, "u", "2024-03-05 14:07:09Z"},
        {utc, nullptr, "03/05/2024 14:07:09"},
        {utc, "d/M/yy h:m:s tt", "5/3/24 2:7:9 PM"},
        {utc, "dddd, dd MMMM yyyy", "Tuesday, 05 March 2024"},
        {utc, "ddd MMM", "Tue Mar"},
        {utc, "'It''s' \\y\"yy\" %d", "Its yyy 5"},
        {withFraction, "ss.fff ss.FFFFFFF ss.fffffff", "09.123 09.12345 09.1234500"},
        {utc, "K|z", "Z|+0"},
        {local, "K zz zzz", "+01:00 +01 +01:00"},
        {DateTime::SpecifyKind(utc, DateTimeKind::Unspecified), "[K]", "[]"},
        {Date(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc), "hh t", "12 A"},
    };
    for (const Case& c : cases)
    {
        DateTime date = c.date;
        EXPECT_EQ(TorvicStringToUtf8(date.ToString(c.format ? Text(c.format) : nullptr, nullptr)), c.text)
            << (c.format ? c.format : "(null)");
    }
    DateTime date = utc;
    // In turn: an unknown single letter, a quote left open, more fraction digits than the seven
    // that ticks can hold, a backslash with nothing after it, and a doubled percent sign.
    for (const char* bad : {"Q", "'open", "fffffffff", "yyyy\\", "%%"})
        EXPECT_EQ(CorlibRaisedClassName([&] { date.ToString(Text(bad), nullptr); }), "FormatException") << bad;

    auto* format = CultureInfo::get_InvariantCulture()->get_DateTimeFormat();
    EXPECT_EQ(TorvicStringToUtf8(format->get_SortableDateTimePattern()), "yyyy'-'MM'-'dd'T'HH':'mm':'ss");
    EXPECT_EQ(TorvicStringToUtf8(format->get_UniversalSortableDateTimePattern()), "yyyy'-'MM'-'dd HH':'mm':'ss'Z'");
    // Compares pointers: both calls must return the one shared object.
    EXPECT_EQ(CultureInfo::get_CurrentCulture(), CultureInfo::get_InvariantCulture());
}

// Exact reading: each format in turn; the kind follows the zone in the text and the styles.
TEST_F(CorlibDateTime, ParsesExactlyAgainstTheFormats)
{
    constexpr int32_t kNone = 0;
    // The numeric value of DateTimeStyles::AdjustToUniversal. In the rows below 64 is
    // AssumeUniversal, 32 is AssumeLocal and 7 is AllowWhiteSpaces.
    constexpr int32_t kAdjust = 16;
    struct Case
    {
        const char* text;
        int32_t style;
        DateTime expected;
        DateTimeKind kind;
    };
    const DateTime noon = Date(2024, 3, 5, 12, 0, 0, DateTimeKind::Unspecified);
    // Noon at +02:00 is 10:00 UTC; it stays UTC when adjusted and otherwise becomes local. A text
    // without a zone stays unspecified even with kAdjust, unless an assume style gives it one:
    // noon taken as local is 11:00 UTC, since the zone is one hour ahead on 5 March.
    const Case cases[] = {
        {"2024-03-05 12:00:00", kNone, noon, DateTimeKind::Unspecified},
        {"2024-03-05 12:00:00", kAdjust, noon, DateTimeKind::Unspecified},
        {"2024-03-05T12:00:00", kAdjust, noon, DateTimeKind::Unspecified},
        {"2024-03-05T12:00:00+02:00", kAdjust, Date(2024, 3, 5, 10, 0, 0, DateTimeKind::Utc), DateTimeKind::Utc},
        {"2024-03-05T12:00:00+02:00", kNone, Date(2024, 3, 5, 10, 0, 0, DateTimeKind::Utc), DateTimeKind::Local},
        {"2024-03-05 12:00:00", 64 | kAdjust, noon, DateTimeKind::Utc},
        {"2024-03-05 12:00:00", 32 | kAdjust, Date(2024, 3, 5, 11, 0, 0, DateTimeKind::Utc), DateTimeKind::Utc},
        {"Tue, 05 Mar 2024 12:00:00 GMT", kNone, noon, DateTimeKind::Unspecified},
        {"5/3/24 12:00 PM", kNone, noon, DateTimeKind::Unspecified},
        {"  2024-03-05 12:00:00 ", 7, noon, DateTimeKind::Unspecified},
    };
    const auto formats = [&] {
        return Formats({"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:sszzz", "s", "r", "d/M/yy hh:mm tt"});
    };
    for (const Case& c : cases)
    {
        DateTime parsed{};
        ASSERT_TRUE(DateTime::TryParseExact(Text(c.text), formats(), CultureInfo::get_InvariantCulture(),
                                            static_cast<DateTimeStyles>(c.style), parsed))
            << c.text;
        // For a Local row the expected date holds the UTC moment, so it goes through the same zone
        // first: 10:00 UTC is compared as 11:00.
        EXPECT_EQ(parsed.get_Ticks(),
                  c.kind == DateTimeKind::Local
                      ? DateTime::SpecifyKind(c.expected, DateTimeKind::Utc).ToLocalTime().get_Ticks()
                      : c.expected.get_Ticks())
            << c.text;
        EXPECT_EQ(parsed.get_Kind(), c.kind) << c.text;
    }

    // Each text comes close to one of the formats and fails on a detail: 5 March 2024 was a
    // Tuesday and not a Monday, an offset of 15 hours is too large, hour 13 cannot go with PM, and
    // leading white space needs its style.
    for (const char* bad :
         {"", "2024-03-05 12:00", "2024-03-05 12:00:00x", "2024-02-30 12:00:00", "2024-03-05 24:00:00",
          "2024-3-05 12:00:00", "Mon, 05 Mar 2024 12:00:00 GMT", "2024-03-05T12:00:00+15:00", " 2024-03-05 12:00:00",
          "13/13/24 12:00 PM", "5/3/24 13:00 PM", "0000-01-01 00:00:00"})
    {
        // Starts from a real date, so the zero ticks below prove that a failed parse clears the
        // result.
        DateTime parsed = noon;
        EXPECT_FALSE(DateTime::TryParseExact(Text(bad), formats(), nullptr, DateTimeStyles::None, parsed)) << bad;
        EXPECT_EQ(parsed.get_Ticks(), 0) << bad;
        EXPECT_EQ(
            CorlibRaisedClassName([&] { DateTime::ParseExact(Text(bad), formats(), nullptr, DateTimeStyles::None); }),
            "FormatException")
            << bad;
    }
    EXPECT_EQ(CorlibRaisedClassName([&] { DateTime::ParseExact(nullptr, formats(), nullptr, DateTimeStyles::None); }),
              "ArgumentNullException");
    DateTime parsed{};
    // A null format makes the attempt fail quietly, without an exception.
    EXPECT_FALSE(DateTime::TryParseExact(Text("x"), Formats({nullptr}), nullptr, DateTimeStyles::None, parsed));

    // A time alone takes today's date, unless asked not to.
    ASSERT_TRUE(DateTime::TryParseExact(Text("07:08"), Formats({"HH:mm"}), nullptr, DateTimeStyles::None, parsed));
    // Dividing by the ticks of a day drops the time and leaves the day number, so only the dates
    // are compared.
    EXPECT_EQ(parsed.get_Ticks() / 864000000000, DateTime::get_Now().get_Ticks() / 864000000000);
    ASSERT_TRUE(DateTime::TryParseExact(Text("07:08"), Formats({"HH:mm"}), nullptr,
                                        DateTimeStyles::NoCurrentDateDefault, parsed));
    // 07:08 is 428 minutes of 600000000 ticks each. The date part adds nothing, because it is
    // 0001-01-01, day 0.
    EXPECT_EQ(parsed.get_Ticks(), (7 * 60 + 8) * 600000000LL);
}
} // namespace CorlibDateTimeTests
