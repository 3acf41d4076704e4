/*
 * Checks concatenation, joining, trimming and splitting on short literal texts. The split cases go
 * through a helper that copies the engine's pieces into standard strings, so that each expected
 * list can be written as a braced vector.
 */
#include "Runtime/Utilities/StringComposition.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> SplitToVector(const char* text, char separator, int maximum)
{
    dynamic_array<EngineString> pieces;
    Split(text, separator, pieces, maximum);
    std::vector<std::string> result;
    for (const EngineString& piece : pieces)
        result.push_back(piece.to_std_string());
    return result;
}

TEST(StringComposition, ConcatAndJoin)
{
    EXPECT_EQ(Concat("ab", "cd"), "abcd");
    EXPECT_EQ(Concat(EngineString("a long enough left side"), "!"), "a long enough left side!");
    EXPECT_EQ(JoinWithSeparator("a", ", ", "b"), "a, b");
    EXPECT_EQ(JoinWithSeparator("", ", ", "b"), "b");
    EXPECT_EQ(JoinWithSeparator("a", ", ", ""), "a");
}

TEST(StringComposition, TrimKeepsTheMiddle)
{
    EXPECT_EQ(Trim("  a b \t\n", " \t\n"), "a b");
    EXPECT_EQ(Trim("xxhixx", "x"), "hi");
    EXPECT_EQ(Trim("    ", " "), "");
    EXPECT_EQ(Trim("", " "), "");
    // With an empty character set nothing counts as trimmable, so the text comes back whole.
    EXPECT_EQ(Trim("abc", ""), "abc");
}

TEST(StringComposition, SplitSkipsEmptyPiecesAndHonoursTheMaximum)
{
    using Pieces = std::vector<std::string>;
    // The gap between the adjacent commas and the one after the last comma make no piece.
    EXPECT_EQ(SplitToVector("a,b,,c,", ',', 0), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(SplitToVector(",,", ',', 0), Pieces{});
    EXPECT_EQ(SplitToVector("", ',', 0), Pieces{});
    EXPECT_EQ(SplitToVector("a,b,c", ',', 2), (Pieces{"a", "b,c"}));
    // The rest begins right after the comma that ended "a", so the second comma stays in the last
    // piece: ",b,c".
    EXPECT_EQ(SplitToVector("a,,b,c", ',', 2), (Pieces{"a", ",b,c"}));
    // Leading separators make no piece, so they do not count towards the maximum.
    EXPECT_EQ(SplitToVector(",,a,b", ',', 2), (Pieces{"a", "b"}));
    EXPECT_EQ(SplitToVector("a,b,c", ',', 1), (Pieces{"a,b,c"}));
    // A negative maximum behaves like 0 and sets no limit.
    EXPECT_EQ(SplitToVector("a,b,c", ',', -3), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(SplitToVector("a,b", ',', 5), (Pieces{"a", "b"}));
}
} // namespace
