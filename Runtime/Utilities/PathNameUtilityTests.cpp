/*
 * Checks the path functions against literal inputs and expected texts. Tables of PathCase rows
 * feed the one-argument functions through ExpectAll, and the other checks call a function
 * directly. Many rows are edge cases: empty text, doubled or trailing separators, dots in
 * directory names, and bytes that are not valid UTF-8.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

namespace
{
struct PathCase
{
    const char* input;
    const char* expected;
};

using PathFunction = EngineString (*)(const EngineString&);

void ExpectAll(PathFunction function, const char* name, std::initializer_list<PathCase> cases)
{
    // EXPECT_EQ carries on after a mismatch, so one failing row does not hide the rest; the
    // streamed name and input tell which row it was.
    for (const PathCase& c : cases)
        EXPECT_EQ(function(c.input).to_std_string(), c.expected) << name << "(\"" << c.input << "\")";
}

TEST(PathNameUtility, JoinPathPutsExactlyOneSeparatorBetweenTheSides)
{
    // JoinPath takes two arguments and does not fit PathFunction, hence a table of its own. The
    // last two rows show that only the seam is handled: doubled separators inside a side survive.
    const struct
    {
        const char* a;
        const char* b;
        const char* expected;
    } cases[] = {
        {"a", "b", "a/b"}, {"a/", "b", "a/b"},   {"a", "/b", "a/b"},    {"a/", "/b", "a/b"},
        {"", "b", "b"},    {"a", "", "a"},       {"", "", ""},          {"", "/b", "/b"},
        {"/", "b", "/b"},  {"a//", "b", "a//b"}, {"a/", "//b", "a//b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.a, c.b).to_std_string(), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, ExtensionsAreOnlyFoundInTheLastComponent)
{
    ExpectAll(
        GetPathExtension, "GetPathExtension",
        {{"a/b.tar.gz", "gz"}, {"dir.x/file", ""}, {"file.", ""}, {"noext", ""}, {".hidden", "hidden"}, {"", ""}});
    // "file." loses its dot while "noext" stays as it is, although GetPathExtension gives "" for
    // both.
    ExpectAll(PathWithoutExtension, "PathWithoutExtension",
              {{"a/b.tar.gz", "a/b.tar"}, {"dir.x/file", "dir.x/file"}, {"file.", "file"}, {"noext", "noext"}});
    EXPECT_EQ(AppendPathExtension("a/b", "txt"), "a/b.txt");
    EXPECT_EQ(AppendPathExtension("a/b", ""), "a/b");
}

TEST(PathNameUtility, ComponentsAroundSeparators)
{
    // "//a" still has a component after its separators and gives the root; "///" has none and
    // gives "".
    ExpectAll(DeleteLastPathComponent, "DeleteLastPathComponent",
              {{"x/y/z", "x/y"},
               {"x/y/z/", "x/y"},
               {"x/y/z//", "x/y"},
               {"/a", "/"},
               {"//a", "/"},
               {"x//y", "x"},
               {"abc", ""},
               {"///", ""},
               {"", ""}});
    ExpectAll(PathLastComponent, "PathLastComponent", {{"x/y/z", "z"}, {"x/y/", ""}, {"abc", "abc"}, {"", ""}});
    ExpectAll(PathAfterFirstSeparator, "PathAfterFirstSeparator",
              {{"x/y/z", "y/z"}, {"/a", "a"}, {"abc", ""}, {"", ""}});
    ExpectAll(StripOneLeadingSeparator, "StripOneLeadingSeparator",
              {{"/a", "a"}, {"//a", "//a"}, {"/", "/"}, {"a/b", "a/b"}, {"", ""}});
}

TEST(PathNameUtility, BackslashesBecomeSlashes)
{
    // A writable array, because the conversion works in place.
    char text[] = "a\\b\\\\c";
    char* end = ConvertBackslashesToSlashes(text);
    EXPECT_STREQ(text, "a/b//c");
    // The converted text has six characters, so the returned pointer is the terminator at index 6.
    EXPECT_EQ(end, text + 6);

    // The explicit length keeps the bytes behind the NUL. The second backslash lies there, so a
    // conversion that stopped at the NUL would fail the comparison.
    EngineString withNul("a\\\0\\b", 5, kMemString);
    ConvertBackslashesToSlashes(withNul);
    EXPECT_EQ(withNul, EngineString("a/\0/b", 5, kMemString));
}

TEST(PathNameUtility, SkipPathPrefixAnchoredAndUnanchored)
{
    const char* path = "/root/dir//file";
    // The nine bytes leave "//file", and both separators are skipped.
    EXPECT_STREQ(SkipPathPrefix(path, "/root/dir", 9, true), "file");
    EXPECT_STREQ(SkipPathPrefix(path, "/other", 6, true), path);
    EXPECT_STREQ(SkipPathPrefix(path, "dir", 3, false), "file");
    EXPECT_STREQ(SkipPathPrefix(path, "missing", 7, false), path);
    // Only `length` bytes of the prefix count.
    EXPECT_STREQ(SkipPathPrefix(path, "/rootXXX", 5, true), "dir//file");
    // A prefix whose terminator lies inside the length matches only the path's end, and the rest
    // is the empty text at the terminator, not the bytes after it.
    const char* whole = "/a";
    // Compares addresses, not text, to prove that the result stops exactly at the terminator.
    EXPECT_EQ(SkipPathPrefix(whole, "/a", 10, true), whole + 2);
}

TEST(PathNameUtility, RebasePathReplacesTheOldRootByLength)
{
    // The old root is 6 bytes long, which leaves "/x/y" after conversion; JoinPath adds no second
    // separator.
    EXPECT_EQ(RebasePath("C:\\old\\x\\y", "C:\\old", "/new"), "/new/x/y");
    EXPECT_EQ(RebasePath("/old/x", "/old/", "/new/"), "/new/x");
    EXPECT_EQ(RebasePath("/o", "/old/root", "/new"), "/new");
    EXPECT_TRUE(IsPathSeparator('/'));
    EXPECT_FALSE(IsPathSeparator('\\'));
}

TEST(PathNameUtility, DotDotAndNonUtf8BytesPassThroughUntouched)
{
    EXPECT_EQ(JoinPath("a/b", "../c"), "a/b/../c");
    // ".." is removed like any other component; resolving it would have given "a".
    EXPECT_EQ(DeleteLastPathComponent("a/b/.."), "a/b");
    // 0xFF and 0xFE never occur in valid UTF-8, so these rows show that bytes are copied without
    // decoding.
    EXPECT_EQ(PathLastComponent("dir/\xff\xfe.bin"), "\xff\xfe.bin");
    EXPECT_EQ(GetPathExtension("dir/\xff.\xfe"), "\xfe");
}
} // namespace
