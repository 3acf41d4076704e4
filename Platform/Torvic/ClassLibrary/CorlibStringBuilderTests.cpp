#include "Platform/Torvic/ClassLibrary/CorlibStringBuilder.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Managed::System::Text::StringBuilder;

std::u16string UnitsOf(TorvicString* s) { return std::u16string(s->chars, s->chars + s->length); }

TEST(CorlibStringBuilder, AppendsThroughGrowthAndReadsEachUnit)
{
    torvic_init("TORVIC Root Domain", nullptr);
    StringBuilder* builder = StringBuilder::New();
    const std::u16string piece = u"abc\xD83D\xDE00";
    for (int n = 0; n < 5; ++n)
        builder->Append(torvic_string_new_utf16(piece.data(), static_cast<int32_t>(piece.size())));
    builder->Append(u'!')->Append(static_cast<TorvicString*>(nullptr));
    EXPECT_EQ(builder->get_Length(), 26);
    EXPECT_EQ(builder->get_Chars(3), u'\xD83D');
    EXPECT_EQ(UnitsOf(builder->ToString()), piece + piece + piece + piece + piece + u"!");
    EXPECT_EQ(CorlibRaisedClassName([&] { builder->get_Chars(26); }), "IndexOutOfRangeException");
    EXPECT_EQ(CorlibRaisedClassName([&] { builder->get_Chars(-1); }), "IndexOutOfRangeException");
    builder->Clear();
    EXPECT_EQ(builder->get_Length(), 0);
    EXPECT_EQ(CorlibRaisedClassName([&] { builder->get_Chars(0); }), "IndexOutOfRangeException")
        << "the old units are not readable";
}
} // namespace
