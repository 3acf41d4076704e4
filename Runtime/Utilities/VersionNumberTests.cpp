/*
 * Checks the version parser through both its results and its log output, then the ordering built
 * on it. Expected release types are written as plain numbers, from 0 for alpha to 4 for
 * experimental. Log checks go through a filter on the parser's message prefix, so unrelated engine
 * output cannot fail a test.
 */
#include "Runtime/Utilities/VersionNumber.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Only the parser's messages: other parts of the engine may log meanwhile.
std::vector<std::string> VersionMessages(const LogCapture& log)
{
    std::vector<std::string> messages;
    for (const CapturedLogEntry& entry : log.GetEntries())
    {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (entry.message.rfind("Invalid version provided", 0) == 0)
            messages.push_back(entry.message);
    }
    return messages;
}

void ExpectVersion(const VersionNumber& v, int32_t year, int32_t minor, int32_t patch, int32_t type, int32_t revision)
{
    EXPECT_EQ(v.year, year);
    EXPECT_EQ(v.minor, minor);
    EXPECT_EQ(v.patch, patch);
    EXPECT_EQ(v.releaseType, type);
    EXPECT_EQ(v.revision, revision);
}

TEST(VersionNumber, ParsesWellFormedVersions)
{
    LogCapture log;
    ExpectVersion(ParseVersion("2018.1.6f1"), 2018, 1, 6, 2, 1);
    ExpectVersion(ParseVersion("2018.1"), 2018, 1, 0, 2, 0);
    ExpectVersion(ParseVersion("2018"), 2018, 0, 0, 2, 0);
    // The release letter may be a capital, and the revision may have more than one digit.
    ExpectVersion(ParseVersion("5.6.3A12"), 5, 6, 3, 0, 12);
    // Parsing ends after the revision digits, so the suffix is neither read nor reported.
    ExpectVersion(ParseVersion("5.6.3b2-extra"), 5, 6, 3, 1, 2);
    ExpectVersion(ParseVersion("5.6.3p4"), 5, 6, 3, 3, 4);
    ExpectVersion(ParseVersion("5.6.3x9"), 5, 6, 3, 4, 0);
    // Empty text is not an error: all numbers stay 0 and the release type becomes final.
    ExpectVersion(ParseVersion(""), 0, 0, 0, 2, 0);
    // The year does not fit in 32 bits and is held at INT32_MAX, while the minor number after it
    // is still read.
    ExpectVersion(ParseVersion("99999999999.1"), INT32_MAX, 1, 0, 2, 0);
    EXPECT_TRUE(VersionMessages(log).empty());
}

TEST(VersionNumber, AWrongCharacterLogsAndKeepsTheFieldsReadSoFar)
{
    // No revision column is needed, since each of these texts fails before a revision is read. The
    // type column is 0 because the final type is set only when the text ends early, not on an
    // error.
    const struct
    {
        const char* text;
        const char* message;
        int32_t year, minor, patch, type;
    } cases[] = {
        {"2018.1.6q1", "Invalid version provided - release type(a|b|f|p|x) or end of string expected, got q", 2018, 1,
         6, 0},
        {"2018-1", "Invalid version provided - separator (.) or end of string expected, got -", 2018, 0, 0, 0},
        {"2018.x", "Invalid version provided - number digit(0 - 9) or end of string expected, got x", 2018, 0, 0, 0},
        {"v2018", "Invalid version provided - number digit(0 - 9) or end of string expected, got v", 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        ExpectVersion(ParseVersion(c.text), c.year, c.minor, c.patch, c.type, 0);
        // Comparing whole vectors also proves that one wrong character gives exactly one message.
        EXPECT_EQ(VersionMessages(log), std::vector<std::string>{c.message}) << c.text;
        // The filtered list holds only text, so the entries are walked again to check the
        // severity.
        for (const CapturedLogEntry& entry : log.GetEntries())
        {
            if (entry.message == c.message)
            {
                EXPECT_EQ(entry.type, kLogTypeError);
            }
        }
    }
}

TEST(VersionNumber, LessComparesFieldByField)
{
    EXPECT_TRUE(VersionLess(ParseVersion("2017.4.1f1"), ParseVersion("2018.1.0a1")));
    // The release type outranks the revision: beta 9 is still older than final 1.
    EXPECT_TRUE(VersionLess(ParseVersion("2018.1.6b9"), ParseVersion("2018.1.6f1")));
    EXPECT_TRUE(VersionLess(ParseVersion("2018.1.6f1"), ParseVersion("2018.1.6f2")));
    EXPECT_FALSE(VersionLess(ParseVersion("2018.1.6f1"), ParseVersion("2018.1.6f1")));
    // Minor 2 against 1 decides before the absent patch, read as 0, is compared with 9.
    EXPECT_FALSE(VersionLess(ParseVersion("2018.2"), ParseVersion("2018.1.9")));
    ExpectVersion(GetEngineVersion(), 2018, 1, 6, 2, 1);
}
} // namespace
