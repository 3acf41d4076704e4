/*
 * Checks the comparison, prefix, suffix and lowering helpers on short literals. The cases
 * concentrate on the edges: bytes above 0x7F, strings ending before the count, empty affixes and
 * texts shorter than what is sought.
 */
#include "Runtime/Utilities/Word.h"

#include "Runtime/Utilities/EngineString.h"

#include <gtest/gtest.h>

namespace
{
// Reduces a result to -1, 0 or 1, because the size of a byte difference is not what the table
// states.
int Sign(int value) { return (value > 0) - (value < 0); }

struct CompareCase
{
    const char* a;
    const char* b;
    // Expected signs. One row serves both functions, so "abc" against "ABC" shows 1 for the exact
    // comparison and 0 for the folded one.
    int strCmp;
    int strICmp;
};

TEST(Word, StrCmpAndStrICmpOrderBytesAsUnsigned)
{
    const CompareCase cases[] = {
        {"", "", 0, 0},
        {"abc", "abc", 0, 0},
        {"abc", "ABC", 1, 0},
        {"batchMode", "BATCHMODE", 1, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        {"abc", "ab", 1, 1},
        // Bytes above 0x7F sort after ASCII and are not folded.
        {"\xC3\xA9", "a", 1, 1},
        {"\xC3\x89", "\xC3\xA9", -1, -1},
        // '[' lies between 'Z' and 'a': folding must be to lower case.
        {"[", "A", 1, -1},
    };
    for (const CompareCase& c : cases)
    {
        EXPECT_EQ(Sign(StrCmp(c.a, c.b)), c.strCmp) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(StrICmp(c.a, c.b)), c.strICmp) << c.a << " vs " << c.b;
    }
}

TEST(Word, BoundedComparisonsStopAtTheCountOrTheEnd)
{
    EXPECT_EQ(StrNCmp("abcX", "abcY", 3), 0);
    // The fourth byte is now included, and 'X' sorts before 'Y'.
    EXPECT_LT(StrNCmp("abcX", "abcY", 4), 0);
    EXPECT_EQ(StrNCmp("ab", "ab", 10), 0);
    // The count exceeds both strings; the NUL of "ab" against 'c' decides.
    EXPECT_LT(StrNCmp("ab", "abc", 10), 0);
    EXPECT_EQ(StrNCmp("x", "y", 0), 0);

    EXPECT_EQ(StrNICmp("RunTests", "runtestsX", 8), 0);
    // The ninth byte compares the NUL of the first text with 'X'.
    EXPECT_NE(StrNICmp("RunTests", "runtestsX", 9), 0);
    EXPECT_EQ(StrNICmp("ab", "AB", 10), 0);
}

TEST(Word, PrefixesAndSuffixes)
{
    EXPECT_TRUE(BeginsWith("debugallocator", "debug"));
    // An empty prefix matches any text, as the loop has nothing to compare.
    EXPECT_TRUE(BeginsWith("debug", ""));
    EXPECT_FALSE(BeginsWith("debug", "Debug"));
    EXPECT_FALSE(BeginsWith("de", "debug"));
    EXPECT_TRUE(BeginsWithCaseInsensitive("DebugAllocator", "debug"));
    EXPECT_FALSE(BeginsWithCaseInsensitive("de", "DEBUG"));

    EXPECT_TRUE(EndsWith("shader.compute", 14, ".compute", 8));
    EXPECT_FALSE(EndsWith("shader.compute", 14, ".COMPUTE", 8));
    EXPECT_TRUE(EndsWithCaseInsensitive("shader.compute", 14, ".COMPUTE", 8));
    // The text is itself the end of the longer suffix, yet the length check must reject it.
    EXPECT_FALSE(EndsWith("ute", 3, "compute", 7));
    EXPECT_FALSE(EndsWithCaseInsensitive("ute", 3, "compute", 7));
    EXPECT_TRUE(EndsWith("abc", 3, "", 0));
}
} // namespace

TEST(Word, ToLowerChangesOnlyAsciiCapitals)
{
    // The bytes 0xC3 0x84 encode a capital letter in UTF-8 and must stay unchanged, since only 'A'
    // to 'Z' are lowered.
    EXPECT_STREQ(ToLower(EngineString("Assets/Ab_Z9\xC3\x84")).c_str(), "assets/ab_z9\xC3\x84");
}
