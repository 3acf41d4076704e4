/*
 * Checks the rules for script headers through a table of names, values and expected errors, then
 * the storage behaviour of the list and the token test on its own. The table runs through
 * SetRequestHeader, so each row covers both the returned code and what was stored. The later tests
 * call SetHeader and IsHttpToken directly, where merging of repeated values and explicit lengths
 * can be seen without the script rules in the way.
 */
#include "Modules/VorunWebRequest/HeaderHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One row of the table: the header to set and the code SetRequestHeader must return for it. The
// name and value are zero-terminated, so a row cannot carry an embedded zero byte; the token test
// at the end covers that.
struct RequestHeaderCase
{
    const char* name;
    const char* value;
    VorunWebRequestError expected;
};

// Short names for the four possible results, which keep each table row on one line.
constexpr VorunWebRequestError kOk = kWebErrorNone;
constexpr VorunWebRequestError kBadName = kWebErrorHeaderNameContainsInvalidCharacters;
constexpr VorunWebRequestError kBadValue = kWebErrorHeaderValueContainsInvalidCharacters;
constexpr VorunWebRequestError kSystem = kWebErrorCannotOverrideSystemHeaders;

// Rows that fail must leave the list empty, and rows that pass must store the value byte for byte,
// including quotes, escapes and folds, because validation never rewrites it.
TEST(HeaderHelperTest, SetRequestHeaderAppliesTheRulesAndStoresOnlyWhatPasses)
{
    // The name rows put each separator after a valid letter, so that byte alone causes the
    // refusal. In the quoted row the first quote opens, each backslash skips the quote behind it,
    // and the last quote closes. A value ending in CR or CR LF fails because the terminator stands
    // where a line feed, or a space or tab, is needed. System names carry the valid value "x",
    // except where the row checks that a bad value is reported first. Mixed-case rows show that
    // both the exact names and the prefixes ignore case.
    const RequestHeaderCase cases[] = {{"X-Custom", "value", kOk},
                                       {"X-Custom", "", kOk},
                                       {"", "value", kBadName},
                                       {"X Custom", "v", kBadName},
                                       {"X(", "v", kBadName},
                                       {"X)", "v", kBadName},
                                       {"X<", "v", kBadName},
                                       {"X>", "v", kBadName},
                                       {"X@", "v", kBadName},
                                       {"X,", "v", kBadName},
                                       {"X;", "v", kBadName},
                                       {"X:", "v", kBadName},
                                       {"X\\", "v", kBadName},
                                       {"X\"", "v", kBadName},
                                       {"X/", "v", kBadName},
                                       {"X[", "v", kBadName},
                                       {"X]", "v", kBadName},
                                       {"X?", "v", kBadName},
                                       {"X=", "v", kBadName},
                                       {"X{", "v", kBadName},
                                       {"X}", "v", kBadName},
                                       {"X\x7F", "v", kBadName},
                                       {"X\xC3\xA9", "v", kBadName},
                                       // A bad name is reported before a bad value.
                                       {"X Y", "(", kBadName},
                                       // Comments, quotes, escapes and folded lines.
                                       {"User-Agent", "App (Linux; x64)", kOk},
                                       {"User-Agent", "App (outer (inner))", kOk},
                                       {"User-Agent", "App (unclosed", kBadValue},
                                       {"User-Agent", "App )", kBadValue},
                                       {"From", "me (comment)", kBadValue},
                                       {"from", "me (comment)", kBadValue},
                                       {"Accept-Encoding", "gzip (x)", kBadValue},
                                       {"ACCEPT-LANGUAGE", "en (x)", kBadValue},
                                       {"From", "\"(not a comment)\"", kOk},
                                       {"X-Quoted", "\"say \\\"hi\\\"\"", kOk},
                                       {"X-Quoted", "\"open", kBadValue},
                                       {"X-Quoted", "\"ends in escape\\", kBadValue},
                                       {"X-Escape", "a\\b", kBadValue},
                                       {"X-Folded", "one\r\n two", kOk},
                                       {"X-Folded", "one\r\n\ttwo", kOk},
                                       {"X-Folded", "\"one\r\n two\"", kOk},
                                       {"X-Folded", "one\r\ntwo", kBadValue},
                                       {"X-Folded", "one\rtwo", kBadValue},
                                       {"X-Folded", "ends\r", kBadValue},
                                       {"X-Folded", "ends\r\n", kBadValue},
                                       {"X-Control", "a\tb", kBadValue},
                                       {"X-Control", "a\nb", kBadValue},
                                       {"X-Control", "a\x7F", kBadValue},
                                       {"X-Control", "caf\xC3\xA9", kBadValue},
                                       // A good value under a system name still fails with 34; a bad one with 33.
                                       {"Content-Length", "5", kSystem},
                                       {"content-length", "5", kSystem},
                                       {"Content-Length", "a\tb", kBadValue},
                                       {"X-Vorun-Version", "1", kSystem},
                                       {"dnt", "1", kSystem},
                                       {"Accept-Charset", "x", kSystem},
                                       {"Access-Control-Request-Headers", "x", kSystem},
                                       {"Access-Control-Request-Method", "x", kSystem},
                                       {"Connection", "x", kSystem},
                                       {"Date", "x", kSystem},
                                       {"Expect", "x", kSystem},
                                       {"Host", "x", kSystem},
                                       {"Keep-Alive", "x", kSystem},
                                       {"Origin", "x", kSystem},
                                       {"Referer", "x", kSystem},
                                       {"TE", "x", kSystem},
                                       {"Trailer", "x", kSystem},
                                       {"Transfer-Encoding", "x", kSystem},
                                       {"Upgrade", "x", kSystem},
                                       {"Via", "x", kSystem},
                                       {"Sec-Fetch-Mode", "x", kSystem},
                                       {"SEC-x", "x", kSystem},
                                       {"Proxy-Authorization", "x", kSystem},
                                       {"pRoXy-x", "x", kSystem},
                                       // Only the prefixes and exact names are system headers.
                                       {"Secret", "x", kOk},
                                       {"X-Host", "x", kOk},
                                       {"Hosts", "x", kOk}};
    for (const RequestHeaderCase& c : cases)
    {
        // Names the failing row in the output, as all rows share the same assertions.
        SCOPED_TRACE(testing::Message() << c.name << ": " << c.value);
        // A new list for each row, so that a header stored by an earlier row cannot satisfy or
        // break the lookup.
        HeaderHelper headers;
        EXPECT_EQ(headers.SetRequestHeader(c.name, c.value), c.expected);
        const EngineString* stored = headers.FindHeader(c.name);
        if (c.expected == kWebErrorNone)
        {
            // Stops before the dereference below when nothing was stored.
            ASSERT_NE(stored, nullptr);
            EXPECT_STREQ(stored->c_str(), c.value);
        }
        else
        {
            EXPECT_EQ(stored, nullptr);
            // The lookup alone would miss an entry stored under some other name, so the size is
            // checked too.
            EXPECT_EQ(headers.size(), 0u);
        }
    }
}

// The third call matches the first entry despite its different case. It must overwrite that value
// instead of appending a third entry or moving the header behind X-Two.
TEST(HeaderHelperTest, SetRequestHeaderReplacesAnEntryOfTheSameNameInItsPlace)
{
    HeaderHelper headers;
    ASSERT_EQ(headers.SetRequestHeader("Accept", "a"), kWebErrorNone);
    ASSERT_EQ(headers.SetRequestHeader("X-Two", "b"), kWebErrorNone);
    ASSERT_EQ(headers.SetRequestHeader("ACCEPT", "c"), kWebErrorNone);
    ASSERT_EQ(headers.size(), 2u);
    // The first spelling stays, although the replacing call used capitals.
    EXPECT_STREQ(headers.GetEntries()[0].name.c_str(), "Accept");
    EXPECT_STREQ(headers.GetEntries()[0].value.c_str(), "c");
    EXPECT_STREQ(headers.GetEntries()[1].name.c_str(), "X-Two");
}

// Covers both modes of SetHeader: false joins repeated values into one entry, true keeps only the
// latest value.
TEST(HeaderHelperTest, SetHeaderFoldsRepeatsWithACommaOrReplacesAndFindHeaderIgnoresCase)
{
    HeaderHelper headers;
    headers.SetHeader("Set-Cookie", "a=1", false);
    headers.SetHeader("set-cookie", "b=2", false);
    headers.SetHeader("SET-COOKIE", "c=3", false);
    // SetHeader accepts this name, which SetRequestHeader would refuse as a system header.
    headers.SetHeader("X-Vorun-Version", "0", true);
    headers.SetHeader("x-vorun-version", "2018.1.6f1", true);
    // Five calls leave two entries, as each repeated name found its existing one.
    ASSERT_EQ(headers.size(), 2u);
    ASSERT_NE(headers.FindHeader("Set-Cookie"), nullptr);
    // The values are joined in call order with a bare comma and no space.
    EXPECT_STREQ(headers.FindHeader("sEt-CoOkIe")->c_str(), "a=1,b=2,c=3");
    EXPECT_STREQ(headers.FindHeader("X-Vorun-Version")->c_str(), "2018.1.6f1");
    EXPECT_STREQ(headers.GetEntries()[1].name.c_str(), "X-Vorun-Version");
    EXPECT_EQ(headers.FindHeader("Location"), nullptr);
    // Names must match in full; a stored name that is a prefix of the one asked for is not enough.
    EXPECT_EQ(headers.FindHeader("Set-Cookie2"), nullptr);
}

// The length is passed explicitly, so the function judges exactly that many bytes and does not
// stop at a zero.
TEST(HeaderHelperTest, IsHttpTokenAcceptsVerbsAndRefusesWhatWouldBreakARequestLine)
{
    EXPECT_TRUE(IsHttpToken("PATCH", 5));
    EXPECT_TRUE(IsHttpToken("M-SEARCH", 8));
    // These 15 are all the ASCII punctuation characters that are not separators, so none of them
    // may be refused.
    EXPECT_TRUE(IsHttpToken("!#$%&'*+-.^_`|~", 15));
    EXPECT_FALSE(IsHttpToken("", 0));
    // The space at index 3 already ends the scan, before the slash or the line break is reached.
    EXPECT_FALSE(IsHttpToken("GET / HTTP/1.1\r\nX: y", 20));
    EXPECT_FALSE(IsHttpToken("GE T", 4));
    // The length argument keeps the zero byte and the T after it; without it the string would end
    // at "GE", which is a valid token.
    const std::string withNul("GE\0T", 4);
    EXPECT_FALSE(IsHttpToken(withNul.data(), withNul.size()));
}
} // namespace
