/*
 * Pins the ends of the error-text range and the rule that a stored error stays. Sample texts from
 * the start, middle and end of the table would expose an entry put in or left out, which shifts
 * the texts after it.
 */
#include "Modules/VorunWebRequest/VorunWebRequestError.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(VorunWebRequestErrorTest, TextsCoverExactlyTheErrorCodes)
{
    EXPECT_EQ(GetWebErrorString(kWebErrorNone), nullptr);
    EXPECT_EQ(GetWebErrorString(kWebErrorOK), nullptr);
    // One past the last code, 38; with 1 and -1 it checks both bounds.
    EXPECT_EQ(GetWebErrorString(39), nullptr);
    EXPECT_EQ(GetWebErrorString(-1), nullptr);
    EXPECT_STREQ(GetWebErrorString(kWebErrorUnknown), "Unknown Error");
    EXPECT_STREQ(GetWebErrorString(kWebErrorGenericHttpError), "Generic/unknown HTTP error");
    EXPECT_STREQ(GetWebErrorString(kWebErrorTimeout), "Request timeout");
    EXPECT_STREQ(GetWebErrorString(kWebErrorAborted), "Request aborted");
    EXPECT_STREQ(GetWebErrorString(kWebErrorInvalidRedirect),
                 "Encountered invalid redirect (missing Location header?)");
    EXPECT_STREQ(GetWebErrorString(kWebErrorInvalidMethod), "Invalid HTTP Method");
    EXPECT_STREQ(GetWebErrorString(kWebErrorNoInternetConnection), "No Internet Connection");
    for (int64_t code = kWebErrorUnknown; code <= kWebErrorNoInternetConnection; ++code)
        EXPECT_GT(std::strlen(GetWebErrorString(code)), 0u) << code;
}

TEST(VorunWebRequestErrorTest, TheFirstErrorWinsOverLaterResults)
{
    std::atomic<int64_t> result{kWebErrorNone};
    EXPECT_TRUE(StoreWebRequestResult(result, kWebErrorOK));
    // 0 may replace 1, because only values from 2 up are kept.
    EXPECT_TRUE(StoreWebRequestResult(result, kWebErrorNone));
    EXPECT_TRUE(StoreWebRequestResult(result, kWebErrorAborted));
    // From here the stored 17 must survive another error, a success and a reset to 0.
    EXPECT_FALSE(StoreWebRequestResult(result, kWebErrorTimeout));
    EXPECT_FALSE(StoreWebRequestResult(result, kWebErrorOK));
    EXPECT_FALSE(StoreWebRequestResult(result, kWebErrorNone));
    EXPECT_EQ(result.load(), kWebErrorAborted);
}
} // namespace
