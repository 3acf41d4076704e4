// The style counters, the older alignment numbering and the change-only property store.
#include "Managed/Quillo/QLR_Compatibility.h"
#include "Managed/Quillo/QLR_NotificationArgs.h"
#include "Managed/Quillo/QLR_PropertySetter.h"
#include "Managed/Quillo/QLR_StyleCounters.h"
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QuilloNew.h"

#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace Managed::Quillo;

// Checks three small helpers without any text object: counters that track nested styles, the
// mapping from old alignment numbers to combined codes, and setters that store a value only when
// it differs and report whether they did. The tests are independent of each other, and only the
// one for references needs the scripting runtime. Style flags go to the counters as plain
// integers, which is why the conversion here is used throughout the counter tests.
int32_t Flag(QLR_StyleFlags flag) { return static_cast<int32_t>(flag); }

TEST(QLR_StyleCountersTest, EachStyleCountsInItsOwnCounter)
{
    // The pointer to member names the counter a flag should move, so one loop body can check every
    // style.
    struct Case
    {
        QLR_StyleFlags flag;
        uint8_t QLR_StyleCounters::*counter;
    };
    const Case cases[] = {
        {QLR_StyleFlags::Bold, &QLR_StyleCounters::bold},
        {QLR_StyleFlags::Italic, &QLR_StyleCounters::italic},
        {QLR_StyleFlags::Underline, &QLR_StyleCounters::underline},
        {QLR_StyleFlags::Strikethrough, &QLR_StyleCounters::strikethrough},
        {QLR_StyleFlags::Highlight, &QLR_StyleCounters::highlight},
        {QLR_StyleFlags::Superscript, &QLR_StyleCounters::superscript},
        {QLR_StyleFlags::Subscript, &QLR_StyleCounters::subscript},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Flag(c.flag));
        QLR_StyleCounters counters{};
        EXPECT_EQ(counters.Increment(Flag(c.flag)), 1);
        EXPECT_EQ(counters.Increment(Flag(c.flag)), 2);
        EXPECT_EQ(counters.Increment(Flag(c.flag)), 3);
        EXPECT_EQ(counters.Decrement(Flag(c.flag)), 2);
        EXPECT_EQ(counters.*c.counter, 2);
        // The counters are unsigned and cannot cancel each other out. With the flag's own counter
        // at 2, a total of 2 therefore proves that the other six are 0.
        int32_t total = counters.bold + counters.italic + counters.underline + counters.strikethrough +
                        counters.highlight + counters.superscript + counters.subscript;
        EXPECT_EQ(total, 2) << "no other counter moved";
        counters.Clear();
        EXPECT_EQ(counters.*c.counter, 0);
    }
}

TEST(QLR_StyleCountersTest, CountersWrapUpAndStopAtZeroDown)
{
    QLR_StyleCounters counters{};
    // 255 is the largest value of a uint8_t, so the next increment wraps to 0. The return value
    // must be the stored 0 and not 256.
    for (int32_t i = 0; i < 255; ++i)
        counters.Increment(Flag(QLR_StyleFlags::Bold));
    EXPECT_EQ(counters.bold, 255);
    EXPECT_EQ(counters.Increment(Flag(QLR_StyleFlags::Bold)), 0) << "8-bit counters wrap";

    EXPECT_EQ(counters.Decrement(Flag(QLR_StyleFlags::Italic)), 0) << "a decrement of 0 stays 0";
    counters.Increment(Flag(QLR_StyleFlags::Italic));
    EXPECT_EQ(counters.Decrement(Flag(QLR_StyleFlags::Italic)), 0) << "a decrement of 1 gives 0";

    // These values have no counter; 3 has two bits set and is not split into its single flags.
    // Both calls return 0, and the byte comparison shows that nothing in the struct moved.
    for (QLR_StyleFlags none : {QLR_StyleFlags::LowerCase, QLR_StyleFlags::UpperCase, QLR_StyleFlags::SmallCaps,
                                QLR_StyleFlags::Normal, static_cast<QLR_StyleFlags>(3)})
    {
        QLR_StyleCounters before = counters;
        EXPECT_EQ(counters.Increment(Flag(none)), 0);
        EXPECT_EQ(counters.Decrement(Flag(none)), 0);
        EXPECT_EQ(std::memcmp(&before, &counters, sizeof counters), 0) << Flag(none);
    }
}

TEST(QLR_CompatibilityTest, OlderAlignmentsMapToHorizontalPlusVerticalCodes)
{
    // The old numbers run in rows of four. In these rows number / 4 picks the vertical part 256 <<
    // row, and number % 4 picks the horizontal part 1 << column. For example 23 is row 5, column
    // 3: 8192 + 8 = 8200. Numbers outside 0 to 23 fall back to 257, the code of 0.
    const struct
    {
        int32_t legacy;
        int32_t code;
    } cases[] = {{0, 257},   {1, 258},   {2, 260},   {3, 264},  {4, 513},  {5, 514},   {12, 2049},
                 {16, 4097}, {20, 8193}, {23, 8200}, {24, 257}, {-1, 257}, {1000, 257}};
    for (const auto& c : cases)
        EXPECT_EQ(QLR_Compatibility::ConvertLegacyAlignment(c.legacy), c.code) << c.legacy;
}

TEST(QLR_PropertySetterTest, OnlyAChangedValueIsStored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN over NaN counts as unchanged, although == says they differ. A plain comparison would
    // report a change on every call once a field held NaN.
    const struct
    {
        float held;
        float value;
        bool stored;
    } floats[] = {{nan, nan, false}, {1.0f, 1.0f, false}, {1.0f, 2.0f, true}, {1.0f, nan, true}, {nan, 0.0f, true}};
    for (const auto& c : floats)
    {
        float field = c.held;
        EXPECT_EQ(QLR_PropertySetter::SetValue(field, c.value), c.stored) << c.held << " <- " << c.value;
        const float expected = c.stored ? c.value : c.held;
        // The isnan branch is needed because a correctly stored NaN would fail the == check.
        EXPECT_TRUE(field == expected || (std::isnan(field) && std::isnan(expected)));
    }

    bool flag = true;
    EXPECT_FALSE(QLR_PropertySetter::SetValue(flag, true));
    EXPECT_TRUE(QLR_PropertySetter::SetValue(flag, false));
    EXPECT_FALSE(flag);
    char16_t code = u'a';
    EXPECT_FALSE(QLR_PropertySetter::SetValue(code, u'a'));
    EXPECT_TRUE(QLR_PropertySetter::SetValue(code, u'b'));
    EXPECT_EQ(code, u'b');
}

TEST(QLR_PropertySetterTest, AReferenceIsStoredUnlessBothAreNullOrEqual)
{
    // The runtime must be up before the managed objects below are created.
    EnsureTestScriptingRuntime();
    // Both objects get the same arguments, so only their identity differs. That makes the later
    // replacement of first by second a test of identity, not of contents.
    auto* first = QuilloNew<QLR_NotificationArgs>(1, 0.0f);
    auto* second = QuilloNew<QLR_NotificationArgs>(1, 0.0f);
    QLR_NotificationArgs* field = nullptr;
    // The type is spelled out because it cannot be deduced from nullptr.
    EXPECT_FALSE(QLR_PropertySetter::SetReference<QLR_NotificationArgs>(field, nullptr));
    EXPECT_TRUE(QLR_PropertySetter::SetReference(field, first));
    EXPECT_EQ(field, first);
    EXPECT_FALSE(QLR_PropertySetter::SetReference(field, first));
    EXPECT_TRUE(QLR_PropertySetter::SetReference(field, second)) << "a distinct object is a change";
    EXPECT_EQ(field, second);
    EXPECT_TRUE(QLR_PropertySetter::SetReference<QLR_NotificationArgs>(field, nullptr));
    EXPECT_EQ(field, nullptr);
}
} // namespace
