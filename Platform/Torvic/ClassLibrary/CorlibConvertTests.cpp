/*
 * Runs Convert::ToInt32 over accepted texts, null and refused texts, comparing the number for the
 * first two and the class name of the raised exception for the last.
 */
#include "Platform/Torvic/ClassLibrary/CorlibConvert.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace CorlibConvertTests
{
using Managed::System::Convert;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

TEST(CorlibConvert, ToInt32ReadsTheIntegerStyleAndRefusesTheRest)
{
    torvic_init("TORVIC Root Domain", nullptr);
    struct Case
    {
        const char* text;
        int32_t value;
    };
    // Both ends of Int32 are here, one step inside the refused 2147483648 and -2147483649 further
    // down.
    for (const Case& c : {Case{"7", 7}, Case{" -12\t", -12}, Case{"+0", 0}, Case{"2147483647", INT32_MAX},
                          Case{"-2147483648", INT32_MIN}, Case{"000123", 123}})
        EXPECT_EQ(Convert::ToInt32(Text(c.text)), c.value) << c.text;
    EXPECT_EQ(Convert::ToInt32(nullptr), 0);

    struct Bad
    {
        const char* text;
        const char* raised;
    };
    // 99999999999x is far past Int32 yet must give FormatException, so bad form outranks overflow.
    // The 24-digit text exceeds even 64 bits and must still overflow rather than wrap.
    for (const Bad& b : {Bad{"", "FormatException"}, Bad{" ", "FormatException"}, Bad{"-", "FormatException"},
                         Bad{"1e3", "FormatException"}, Bad{"1 2", "FormatException"}, Bad{"0x10", "FormatException"},
                         Bad{"99999999999x", "FormatException"}, Bad{"2147483648", "OverflowException"},
                         Bad{"-2147483649", "OverflowException"}, Bad{"123456789012345678901234", "OverflowException"}})
        EXPECT_EQ(CorlibRaisedClassName([&] { Convert::ToInt32(Text(b.text)); }), b.raised) << b.text;
}
} // namespace CorlibConvertTests
