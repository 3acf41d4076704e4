#include "Managed/Quillo/QLR_TextQueries.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Managed::Quillo::QLR_TextQueries;

TorvicString* Utf16(const std::u16string& text)
{
    return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
}

TEST(QLR_TextQueriesTest, TheNameHashWrapsOverUtf16Units)
{
    EnsureTestScriptingRuntime();
    const struct
    {
        std::u16string text;
        int32_t hash;
    } cases[] = {
        {u"", 0},
        {u"abc", 108832},
        // Wraps past 32 bits and reads back negative.
        {u"Fallback Font Asset", -1867856721},
        {u"\u00e9", 0xe9},
        {u"\U0001F600", 1769949},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QLR_TextQueries::HashCode(Utf16(c.text)), c.hash);
    EXPECT_EQ(CorlibRaisedClassName([] { QLR_TextQueries::HashCode(nullptr); }), "NullReferenceException");
}

TEST(QLR_TextQueriesTest, TagCharactersReadThroughTheTables)
{
    const struct
    {
        char16_t code;
        char16_t upper;
        int32_t hexDigit;
    } cases[] = {
        {u'0', u'0', 0},
        {u'9', u'9', 9},
        {u'a', u'A', 10},
        {u'E', u'E', 14},
        {u'e', u'E', 14},
        {u'f', u'F', 15},
        {u'F', u'F', 15},
        {u'z', u'Z', 15},
        {u'<', u'<', 15},
        {u'\u00e9', u'\u00e9', 15},
        {u'\u0101', u'\u0101', 15},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(QLR_TextQueries::ToUpperByTable(c.code), c.upper) << static_cast<int>(c.code);
        EXPECT_EQ(QLR_TextQueries::HexDigitValue(c.code), c.hexDigit) << static_cast<int>(c.code);
    }
}
} // namespace
