/*
 * Checks the string builder's growth, its bounds and its maximum capacity. Text is appended until
 * the array must grow, then compared unit by unit or whole. Failures are checked by class name, or
 * through a helper that also returns the parameter and message, since the two appends and the
 * constructor checks differ only in those. Each test initialises the runtime before it creates a
 * managed object.
 */
#include "Platform/Torvic/ClassLibrary/CorlibStringBuilder.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace CorlibStringBuilderTests
{
using Managed::System::Text::StringBuilder;

std::u16string UnitsOf(TorvicString* s) { return std::u16string(s->chars, s->chars + s->length); }

TEST(CorlibStringBuilder, AppendsThroughGrowthAndReadsEachUnit)
{
    torvic_init("TORVIC Root Domain", nullptr);
    StringBuilder* builder = StringBuilder::New();
    // Five units: three letters and a surrogate pair.
    const std::u16string piece = u"abc\xD83D\xDE00";
    // 25 units in all, past the default capacity of 16; the fourth append, reaching 20, makes the
    // array grow.
    for (int n = 0; n < 5; ++n)
        builder->Append(torvic_string_new_utf16(piece.data(), static_cast<int32_t>(piece.size())));
    // The cast selects the string overload. Null adds nothing, so the length is 25 + 1 = 26.
    builder->Append(u'!')->Append(static_cast<TorvicString*>(nullptr));
    EXPECT_EQ(builder->get_Length(), 26);
    // Index 3 is the first half of the pair: indexing counts units, not characters.
    EXPECT_EQ(builder->get_Chars(3), u'\xD83D');
    EXPECT_EQ(UnitsOf(builder->ToString()), piece + piece + piece + piece + piece + u"!");
    EXPECT_EQ(CorlibRaisedClassName([&] { builder->get_Chars(26); }), "IndexOutOfRangeException");
    EXPECT_EQ(CorlibRaisedClassName([&] { builder->get_Chars(-1); }), "IndexOutOfRangeException");
    builder->Clear();
    EXPECT_EQ(builder->get_Length(), 0);
    EXPECT_EQ(CorlibRaisedClassName([&] { builder->get_Chars(0); }), "IndexOutOfRangeException")
        << "the old units are not readable";
}

// The parameter and message of the out-of-range error the body raised, or "none".
template <class F> std::string OutOfRange(F body)
{
    try
    {
        body();
    }
    catch (const TorvicManagedException& e)
    {
        auto* raised = reinterpret_cast<Managed::System::ArgumentException*>(e.GetObject());
        // The class is compared before the parameter name is read. Another exception yields its
        // bare class name, which then shows in the failed comparison.
        if (raised->klass != TorvicClassOf<Managed::System::ArgumentOutOfRangeException>())
            return raised->klass->name;
        return TorvicStringToUtf8(raised->m_paramName) + ": " + TorvicStringToUtf8(raised->_message);
    }
    return "none";
}

TEST(CorlibStringBuilder, AMaximumCapacityStopsAppendsThatWouldPassIt)
{
    torvic_init("TORVIC Root Domain", nullptr);
    // The accepted rows sit on the limits: the smallest maximum, and a capacity equal to its
    // maximum. Each refused row fails a different check.
    const struct
    {
        int32_t capacity, maximum;
        const char* raised;
    } constructions[] = {
        {0, 1, "none"},
        {4, 4, "none"},
        {5, 4, "capacity: Capacity exceeds maximum capacity."},
        {0, 0, "maxCapacity: MaxCapacity must be one or greater."},
        {-1, 4, "capacity: 'capacity' must be greater than zero."},
    };
    for (const auto& c : constructions)
        EXPECT_EQ(OutOfRange([&] { StringBuilder::New()->Construct(c.capacity, c.maximum); }), c.raised)
            << c.capacity << " of " << c.maximum;
    EXPECT_EQ(StringBuilder::New()->get_MaxCapacity(), INT32_MAX);

    // Grown within the maximum of 35, then refused whole.
    StringBuilder* builder = StringBuilder::New();
    // Constructing again replaces the array and the maximum that New set.
    builder->Construct(2, 35);
    const std::u16string piece = u"0123456789";
    TorvicString* text = torvic_string_new_utf16(piece.data(), static_cast<int32_t>(piece.size()));
    for (int n = 0; n < 3; ++n)
        builder->Append(text);
    // 30 + 10 = 40 is over 35, although five units would still fit: an append is never cut short.
    EXPECT_EQ(OutOfRange([&] { builder->Append(text); }),
              "valueCount: The length cannot be greater than the capacity.");
    EXPECT_EQ(builder->get_Length(), 30) << "nothing of the refused text";
    // Fills the builder to exactly 35, so the next unit must go through Reserve and is refused
    // under that overload's own parameter name.
    for (int n = 0; n < 5; ++n)
        builder->Append(u'x');
    EXPECT_EQ(OutOfRange([&] { builder->Append(u'y'); }),
              "repeatCount: The length cannot be greater than the capacity.");
    EXPECT_EQ(UnitsOf(builder->ToString()), piece + piece + piece + u"xxxxx");
    // Clearing keeps the maximum of 35, and 10 units fit again.
    builder->Clear()->Append(text);
    EXPECT_EQ(builder->get_Length(), 10) << "a cleared builder takes units again";
}
} // namespace CorlibStringBuilderTests
