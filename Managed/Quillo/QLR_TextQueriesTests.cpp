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
} // namespace
