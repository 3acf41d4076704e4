// Unix times, date text and tolerant date reading, in a zone set through TZ.
#include "Managed/PluginScripts/TimeTools.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Platform/Torvic/ClassLibrary/CorlibDateTime.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace TimeToolsTests
{
using Managed::TimeTools;
using Managed::System::DateTime;
using Managed::System::DateTimeKind;

class TimeToolsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        if (const char* zone = std::getenv("TZ"))
            m_SavedZone = zone;
        // Central European time with its summer rule, as a POSIX zone.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    }
    void TearDown() override
    {
        if (m_SavedZone)
            setenv("TZ", m_SavedZone->c_str(), 1);
        else
            unsetenv("TZ");
    }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    static DateTime Date(int y, int mo, int d, int h, int mi, int s, DateTimeKind kind)
    {
        DateTime date{};
        date.Construct(y, mo, d, h, mi, s, kind);
        return date;
    }
    std::optional<std::string> m_SavedZone;
};

TEST_F(TimeToolsTest, UnixSecondsBothWays)
{
    const DateTime epoch = TimeTools::FromUnixSeconds(0);
    EXPECT_EQ(epoch.get_Ticks(), Date(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc).get_Ticks());
    EXPECT_EQ(epoch.get_Kind(), DateTimeKind::Utc);
    struct Case
    {
        int64_t seconds;
        DateTime utc;
    };
    for (const Case& c : {Case{1709640000, Date(2024, 3, 5, 12, 0, 0, DateTimeKind::Utc)},
                          Case{-86400, Date(1969, 12, 31, 0, 0, 0, DateTimeKind::Utc)},
                          Case{253402300799, Date(9999, 12, 31, 23, 59, 59, DateTimeKind::Utc)}})
    {
        EXPECT_EQ(TimeTools::FromUnixSeconds(c.seconds).get_Ticks(), c.utc.get_Ticks()) << c.seconds;
        EXPECT_EQ(TimeTools::ToUnixSeconds(c.utc), c.seconds) << c.seconds;
    }
    // A local date goes through the zone: 13:00 in Berlin's winter is 12:00 UTC.
    EXPECT_EQ(TimeTools::ToUnixSeconds(Date(2024, 3, 5, 13, 0, 0, DateTimeKind::Local)), 1709640000);
    EXPECT_EQ(TimeTools::ToUnixSeconds(Date(2024, 3, 5, 13, 0, 0, DateTimeKind::Unspecified)), 1709640000);
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([&] { TimeTools::FromUnixSeconds(253402300800); }),
              "ArgumentOutOfRangeException");

    const int64_t now = TimeTools::ToUnixSeconds(DateTime::get_Now());
    EXPECT_LE(std::llabs(now - TimeTools::UnixNow()), 1);
}

TEST_F(TimeToolsTest, FormatDateAndTheParseTable)
{
    torvic_class_init(TorvicClassOf<DateTime>());
    EXPECT_EQ(TorvicStringToUtf8(TimeTools::FormatDate(DateTime::MinValue)), "never");
    EXPECT_EQ(TorvicStringToUtf8(TimeTools::FormatDate(Date(2024, 3, 5, 14, 7, 9, DateTimeKind::Local))),
              "2024-03-05 14:07:09");

    TorvicArrayOf<TorvicString*>* formats = TimeTools::GetParseFormats();
    ASSERT_EQ(reinterpret_cast<TorvicArray*>(formats)->length, 11u);
    EXPECT_EQ(TimeTools::GetParseFormats(), formats);
    EXPECT_EQ(TorvicStringToUtf8(TorvicArrayAt(formats, 8)), TorvicStringToUtf8(TorvicArrayAt(formats, 0)));
    EXPECT_EQ(TorvicStringToUtf8(TorvicArrayAt(formats, 9)), "yyyy'-'MM'-'dd HH':'mm':'ss'Z'");
    EXPECT_EQ(TorvicStringToUtf8(TorvicArrayAt(formats, 10)), "yyyy'-'MM'-'dd'T'HH':'mm':'ss");
}

// Every accepted form reads as UTC and comes back in local time; the rest leave the result at now.
TEST_F(TimeToolsTest, TryParseDateReadsTheFormsAsUtcAndShowsThemLocally)
{
    struct Case
    {
        const char* text;
        DateTime utc;
    };
    const DateTime noon = Date(2024, 3, 5, 12, 0, 0, DateTimeKind::Utc);
    const Case cases[] = {
        {"2024-03-05T12:00:00", noon},
        {"2024-03-05 12:00:00Z", noon},
        {"2024-03-05 12:00:00", noon},
        {"2024-03-05 12:00", noon},
        {"2024-03-05", Date(2024, 3, 5, 0, 0, 0, DateTimeKind::Utc)},
        {"2024-03-05T12:00:00.250", DateTime{static_cast<uint64_t>(noon.get_Ticks() + 2500000)}},
        {"2024-03-05T14:00:00+02:00", noon},
        {"2024-03-05T07:30:00.000-04:30", noon},
        {"20240305T120000", noon},
        {"Tue, 05 Mar 2024 12:00:00 GMT", noon},
        {"2024-07-01T12:00:00", Date(2024, 7, 1, 12, 0, 0, DateTimeKind::Utc)},
    };
    for (const Case& c : cases)
    {
        DateTime result{};
        ASSERT_TRUE(TimeTools::TryParseDate(Text(c.text), result)) << c.text;
        DateTime utc = DateTime::SpecifyKind(c.utc, DateTimeKind::Utc);
        EXPECT_EQ(result.get_Ticks(), utc.ToLocalTime().get_Ticks()) << c.text;
        EXPECT_EQ(result.get_Kind(), DateTimeKind::Local) << c.text;
    }
    DateTime summer{};
    ASSERT_TRUE(TimeTools::TryParseDate(Text("2024-07-01T12:00:00"), summer));
    EXPECT_EQ(summer.get_Ticks(), Date(2024, 7, 1, 14, 0, 0, DateTimeKind::Local).get_Ticks());

    for (const char* bad : {"", "yesterday", "2024-03-05T12:00", "1e3", "2024-13-01", "05.03.2024", "2024-03-05 "})
    {
        DateTime result{};
        const int64_t before = DateTime::get_Now().get_Ticks();
        EXPECT_FALSE(TimeTools::TryParseDate(Text(bad), result)) << bad;
        EXPECT_EQ(result.get_Kind(), DateTimeKind::Local) << bad;
        EXPECT_GE(result.get_Ticks(), before) << bad;
        EXPECT_LE(result.get_Ticks(), DateTime::get_Now().get_Ticks()) << bad;
    }
    DateTime result{};
    EXPECT_FALSE(TimeTools::TryParseDate(nullptr, result));
    EXPECT_NE(result.get_Ticks(), 0);
}
} // namespace TimeToolsTests
