// Regex.IsMatch: matches over UTF-16 units, Unicode classes, null arguments, bad patterns and the
// backtracking limit.
#include "Platform/Torvic/ClassLibrary/CorlibRegex.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <string>

namespace CorlibRegexTests
{
using namespace Managed::System;
using Managed::System::Text::RegularExpressions::Regex;

class CorlibRegex : public ::testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
    static TorvicString* String(const std::u16string& text)
    {
        return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
    }
    // The class of the exception IsMatch raises, null when it returns.
    static TorvicClass* Raised(TorvicString* input, TorvicString* pattern, std::string* message = nullptr)
    {
        try
        {
            Regex::IsMatch(input, pattern);
        }
        catch (const TorvicManagedException& e)
        {
            if (message != nullptr)
                *message = TorvicStringToUtf8(reinterpret_cast<Exception*>(e.GetObject())->get_Message());
            return e.GetObject()->klass;
        }
        return nullptr;
    }
};

TEST_F(CorlibRegex, PatternsMatchAnywhereInTheInputByUnicodeClasses)
{
    const struct
    {
        std::u16string input;
        std::u16string pattern;
        bool match;
    } cases[] = {
        {u"a", u"[a-z]", true},
        {u"A", u"[a-z]", false}, // case-sensitive by default
        {u"x7y", u"\\d", true},  // unanchored
        {u"x7y", u"^\\d$", false},
        {u"\u00E9", u"\\w", true}, // a letter outside ASCII is a word character
        {u"\u0663", u"\\d", true}, // so is a digit of another script
        {u"\u00A0", u"\\s", true}, // no-break space
        {u"\u00E9", u"[[:alpha:]]", true},
        {u"\u00E9", u"\\p{Ll}", true},
        {u"\U0001F600", u"^..$", true},               // one character per UTF-16 unit
        {std::u16string(1, u'\xD83D'), u"^.$", true}, // a lone surrogate half is a character
        {u"", u"^$", true},
        {u"", u"a", false},
        {u"abc", u"", true},
        {u"a\nb", u"^b", false},                    // '^' is the start of the input, not of a line
        {std::u16string(u"a\0b", 3), u"a.b", true}, // NUL is part of the input
        {u"ab", std::u16string(u"a\0", 2), false},  // and of the pattern
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(TorvicStringToUtf8(String(c.pattern)) + " on " + TorvicStringToUtf8(String(c.input)));
        EXPECT_EQ(Regex::IsMatch(String(c.input), String(c.pattern)), c.match);
    }
}

TEST_F(CorlibRegex, BadArgumentsRaiseTheArgumentExceptions)
{
    EXPECT_EQ(Raised(nullptr, String(u"a")), TorvicClassOf<ArgumentNullException>());
    EXPECT_EQ(Raised(String(u"a"), nullptr), TorvicClassOf<ArgumentNullException>());
    for (const std::u16string pattern : {u"(", u"[a-", u"*", u"a{2,1}", u"\\", u"(?<n>a)(?<n>b)", u"\\p{Nope}"})
    {
        SCOPED_TRACE(TorvicStringToUtf8(String(pattern)));
        std::string message;
        EXPECT_EQ(Raised(String(u"a"), String(pattern), &message), TorvicClassOf<ArgumentException>());
        EXPECT_NE(message.find("offset"), std::string::npos) << message;
    }
}

TEST_F(CorlibRegex, RunawayBacktrackingEndsInAnExceptionInsteadOfAHang)
{
    const std::u16string input = std::u16string(40, u'a') + u"b";
    EXPECT_EQ(Raised(String(input), String(u"^(a+)+$")), TorvicClassOf<InvalidOperationException>());
    EXPECT_TRUE(Regex::IsMatch(String(std::u16string(40, u'a')), String(u"^(a+)+$")));
}
} // namespace CorlibRegexTests
