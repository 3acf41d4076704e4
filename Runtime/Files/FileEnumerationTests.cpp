/*
 * Checks the listing filter through two tables, one for the kind and hidden bits and one for the
 * name rules.
 */
#include "Runtime/Files/FileEnumeration.h"

#include <gtest/gtest.h>

namespace
{
// Each row sets at most one bit and tries it on all four kinds of entry, which shows that the bit
// skips its own kind and leaves the other three listed.
TEST(FileEnumeration, KindAndHiddenBitsMatchOnlyTheirEntries)
{
    const struct
    {
        uint32_t flags;
        bool skipFile, skipHiddenFile, skipDirectory, skipHiddenDirectory;
    } cases[] = {
        {kEnumerateAll, false, false, false, false},
        {kEnumerateSkipHiddenFiles, false, true, false, false},
        {kEnumerateSkipHiddenDirectories, false, false, false, true},
        {kEnumerateSkipFiles, true, false, false, false},
        {kEnumerateSkipDirectories, false, false, true, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ShouldSkipEntry(false, false, "f", c.flags), c.skipFile) << c.flags;
        EXPECT_EQ(ShouldSkipEntry(false, true, ".f", c.flags), c.skipHiddenFile) << c.flags;
        EXPECT_EQ(ShouldSkipEntry(true, false, "d", c.flags), c.skipDirectory) << c.flags;
        EXPECT_EQ(ShouldSkipEntry(true, true, ".d", c.flags), c.skipHiddenDirectory) << c.flags;
    }
}

TEST(FileEnumeration, NameRules)
{
    // Several rows sit just outside a rule: "cvsroot" shows that the whole name must match, "tmp"
    // that the dot is required, "folder.tmp" that directories are exempt, and the empty name that
    // nothing is read before its start.
    const struct
    {
        const char* name;
        bool isDirectory;
        uint32_t flags;
        bool skipped;
    } cases[] = {
        {".git", true, kEnumerateSkipIgnoredNames, true},       {"CVS", true, kEnumerateSkipIgnoredNames, true},
        {"cvsroot", true, kEnumerateSkipIgnoredNames, false},   {"backup~", false, kEnumerateSkipIgnoredNames, true},
        {"file.tmp", false, kEnumerateSkipIgnoredNames, false}, {"file.TMP", false, kEnumerateSkipTempFiles, true},
        {"folder.tmp", true, kEnumerateSkipTempFiles, false},   {"tmp", false, kEnumerateSkipTempFiles, false},
        {"", false, kEnumerateSkipIgnoredNames, false},
    };
    for (const auto& c : cases)
    {
        // These rows set no kind bits, so the hidden value does not affect their results.
        const bool hidden = c.name[0] == '.';
        EXPECT_EQ(ShouldSkipEntry(c.isDirectory, hidden, c.name, c.flags), c.skipped) << c.name;
    }
}
} // namespace
