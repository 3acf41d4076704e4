/*
 * Checks how boxed values turn into text through StringMethods::Format and NumberText, and how
 * boxed numbers compare and hash. The fixture starts the runtime, and its helpers make managed
 * strings and boxes, pack them into an object array and bring the result back as UTF-8. Failures
 * are compared by the class name of the managed exception that leaves the call. Where a test walks
 * a table, a new case is a new row.
 */
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace CorlibStringFormatTests
{
using namespace Managed::System;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

class CorlibStringFormat : public ::testing::Test
{
  protected:
    // gtest runs this before each test of the fixture, so torvic_init has to accept being called
    // again in the same process.
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }

    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    // T picks the runtime class, so the literal's type matters: 1 boxes as int32, 1.0f as float
    // and 0.5 as double.
    template <class T> static Object* Boxed(T value)
    {
        return reinterpret_cast<Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
    }
    static std::string Format(const char* format, const std::vector<Object*>& args)
    {
        // With no arguments this is an array of length 0, not a null array, which Format refuses.
        auto* array = TorvicNewArrayOf<Object*>(static_cast<int32_t>(args.size()));
        for (size_t i = 0; i < args.size(); ++i)
            TorvicArrayAt(array, static_cast<int64_t>(i)) = args[i];
        return TorvicStringToUtf8(StringMethods::Format(Text(format), array));
    }
    // The name comes without its namespace. It is empty when the body returns normally, so an
    // expected raise that does not happen fails the comparison.
    template <class F> static std::string Raised(F body) { return CorlibRaisedClassName(body); }
};

TEST_F(CorlibStringFormat, ItemsTakeIndexAlignmentAndNumericFormat)
{
    struct Case
    {
        const char* format;
        std::vector<Object*> args;
        const char* expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves round away from zero: -2.25 with F1 gives -2.3, and 0.5 with F0 gives 1. A negative
    // that rounds to zero loses its sign, so -0.04 gives 0.0. D counts digits without the sign (-1
    // with D3 is -001), and X follows the boxed width, eight F for an int32 of -1 and sixteen for
    // an int64. Doubled braces are literal. A null argument prints as nothing, and a string
    // ignores its format. The last date is a tick short of the next second, which is cut off, not
    // rounded up.
    const std::vector<Case> cases = {
        {"no placeholders", {}, "no placeholders"},
        {"({0:F1}, {1:F1}, {2:F1})", {Boxed(1.0f), Boxed(-2.25f), Boxed(0.05f)}, "(1.0, -2.3, 0.1)"},
        {"{1}{0}{1}", {Boxed(1), Boxed(2)}, "212"},
        {"[{0,5}] [{0,-5}]", {Boxed(42)}, "[   42] [42   ]"},
        {"[{0, 6:F2}]", {Boxed(3.14159f)}, "[  3.14]"},
        {"{{{0}}}", {Boxed(7)}, "{7}"},
        {"{0:D4} {0:X} {0:x8}", {Boxed(255)}, "0255 FF 000000ff"},
        {"{0:X} {1:X} {0:D3}", {Boxed(-1), Boxed(int64_t{-1})}, "FFFFFFFF FFFFFFFFFFFFFFFF -001"},
        {"{0:F1} {1:F0} {2:F2}", {Boxed(-0.04f), Boxed(0.5), Boxed(-0.0f)}, "0.0 1 0.00"},
        {"{0:G3} {1}", {Boxed(123456.0f), Boxed(1e-5f)}, "1.23E+05 1E-05"},
        {"{0:N2}", {Boxed(1234567.5)}, "1,234,567.50"},
        {"{0:E2}", {Boxed(12345.0f)}, "1.23E+004"},
        {"{0} {1} {2}", {Boxed(0.1f), Boxed(1e10f), Boxed(nan)}, "0.1 1E+10 NaN"},
        {"{0} {1}", {Boxed(std::numeric_limits<float>::infinity()), Boxed(-0.5)}, "Infinity -0.5"},
        {"{0}|{1}", {nullptr, reinterpret_cast<Object*>(Text("text"))}, "|text"},
        {"{0:F3}", {reinterpret_cast<Object*>(Text("ignored"))}, "ignored"},
        {"{0}", {Boxed(static_cast<uint8_t>(200))}, "200"},
        {"{0} {1}", {Boxed(true), Boxed(false)}, "True False"},
        // The smallest date, a leap day with the kind bits set, the largest tick of 9999.
        {"{0}", {Boxed(DateTime{0})}, "01/01/0001 00:00:00"},
        {"{0}",
         {Boxed(DateTime{(uint64_t{2} << 62) | uint64_t(630873792000000000 + 863990000000)})},
         "02/29/2000 23:59:59"},
        {"{0}", {Boxed(DateTime{uint64_t(3155378975999999999)})}, "12/31/9999 23:59:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;

    // The form that takes its arguments one by one, without an array.
    EXPECT_EQ(TorvicStringToUtf8(StringMethods::Format(Text("{0}-{1}"), Boxed(1), Boxed(2))), "1-2");
}

TEST_F(CorlibStringFormat, MalformedItemsAndMissingArgumentsRaise)
{
    struct Case
    {
        const char* format;
        const char* raised;
    };
    // One float is passed, so index 1 has no argument, and D fails because it is for integers. The
    // other rows are wrong in the text itself, such as an unclosed or lone brace, a missing width
    // or an unknown specifier.
    const Case cases[] = {
        {"{1}", "FormatException"},   {"{0", "FormatException"},         {"}", "FormatException"},
        {"{x}", "FormatException"},   {"{0,}", "FormatException"},       {"{0:Q}", "FormatException"},
        {"{0:D}", "FormatException"}, {"{99999999}", "FormatException"}, {"{0:F1000}", "FormatException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raised([&] { Format(c.format, {Boxed(1.5f)}); }), c.raised) << c.format;
    EXPECT_EQ(Raised([] { StringMethods::Format(nullptr, TorvicNewArrayOf<Object*>(0)); }), "ArgumentNullException");
    // The cast gives the null the array type, which selects the array form.
    EXPECT_EQ(Raised([] { StringMethods::Format(Text("{0}"), static_cast<TorvicArrayOf<Object*>*>(nullptr)); }),
              "ArgumentNullException");
}

TEST_F(CorlibStringFormat, BoxedSinglesAndIntegersCompareHashAndPrintByValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto equals = [](Object* a, Object* b) { return TorvicCallVirtual<&Object::Equals>(a, b); };
    const auto hash = [](Object* a) { return TorvicCallVirtual<&Object::GetHashCode>(a); };
    const auto text = [](Object* a) { return TorvicStringToUtf8(TorvicCallVirtual<&Object::ToString>(a)); };

    // Unlike the == operator, Equals takes NaN as equal to NaN. As 0.0 and -0.0 are equal too,
    // their hashes must match, or a hashed lookup could miss one when given the other.
    EXPECT_TRUE(equals(Boxed(nan), Boxed(nan)));
    EXPECT_TRUE(equals(Boxed(0.0f), Boxed(-0.0f)));
    EXPECT_EQ(hash(Boxed(0.0f)), hash(Boxed(-0.0f)));
    // The two differ in the sign bit, which must not reach the hash.
    EXPECT_EQ(hash(Boxed(nan)), hash(Boxed(-nan)));
    EXPECT_FALSE(equals(Boxed(1.0f), Boxed(1.0)));
    EXPECT_FALSE(equals(Boxed(1.0f), nullptr));
    EXPECT_EQ(text(Boxed(1.5f)), "1.5");
    EXPECT_EQ(text(Boxed(0.1f)), "0.1");
    EXPECT_EQ(text(Boxed(-nan)), "NaN");

    EXPECT_TRUE(equals(Boxed(7), Boxed(7)));
    EXPECT_FALSE(equals(Boxed(7), Boxed(7.0f)));
    EXPECT_EQ(hash(Boxed(-3)), -3);
    // This value has no positive counterpart in int32, so negating it before taking the digits
    // would overflow.
    EXPECT_EQ(text(Boxed(std::numeric_limits<int32_t>::min())), "-2147483648");
}
TEST_F(CorlibStringFormat, NumbersFormatThemselvesAndTimesOfDayComeFromTheTicks)
{
    struct Case
    {
        // Held as a function, so the managed string is made when the row is checked.
        std::function<TorvicString*()> text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {[] { return NumberText::Int32ToString(7, Text("D2")); }, "07"},
        {[] { return NumberText::Int32ToString(59, Text("D2")); }, "59"},
        {[] { return NumberText::Int32ToString(-3, Text("D2")); }, "-03"},
        {[] { return NumberText::Int32ToString(123, nullptr); }, "123"},
        {[] { return NumberText::SingleToString(16.666666f, Text("F2")); }, "16.67"},
        {[] { return NumberText::SingleToString(60.0f, Text("F1")); }, "60.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TorvicStringToUtf8(c.text()), c.expected);
    // The precision after the letter has to be digits.
    EXPECT_EQ(Raised([] { NumberText::Int32ToString(1, Text("F?")); }), "FormatException");

    // 2026-12-20 21:07:09.5 as ticks: the date does not reach the time of day.
    constexpr int64_t kDay = 864000000000;
    // The bracketed part is 76029 seconds, at ten million ticks each. The 5000000 adds half a
    // second, which get_Second drops.
    constexpr int64_t kOfDay = ((21 * 60 + 7) * 60 + 9) * int64_t{10000000} + 5000000;
    // The top bit is not part of the tick count, so the getters have to leave it out before they
    // take the time of day.
    const DateTime local{static_cast<uint64_t>(739239 * kDay + kOfDay) | (uint64_t{2} << 62)};
    EXPECT_EQ(local.get_Hour(), 21);
    EXPECT_EQ(local.get_Minute(), 7);
    EXPECT_EQ(local.get_Second(), 9);
    // Exactly one day of ticks leaves no time of day.
    const DateTime midnight{static_cast<uint64_t>(kDay)};
    EXPECT_EQ(midnight.get_Hour() + midnight.get_Minute() + midnight.get_Second(), 0);
}
} // namespace CorlibStringFormatTests
