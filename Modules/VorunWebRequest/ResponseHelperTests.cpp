/*
 * Checks the status classes at their boundaries, and that a reference to an early record survives
 * later additions. The first test sets a bare StatusHelper; the second goes through ResponseHelper
 * and its list.
 */
#include "Modules/VorunWebRequest/ResponseHelper.h"

#include <gtest/gtest.h>

namespace
{
// One status with the answers expected of the three class queries; a code can be both an error and
// final, as 404 is.
struct StatusCase
{
    int64_t status;
    bool error;
    bool final;
    bool redirect;
};

TEST(ResponseHelperTest, StatusClassesFollowTheRedirectAndInterimCodes)
{
    // The codes sit on both sides of each edge, such as 299 and 300, 308 and 309, 399 and 400,
    // with 304 and 306 as the gaps inside the redirect range.
    const StatusCase cases[] = {
        {0, false, true, false},   {100, false, false, false}, {101, false, false, false}, {102, false, true, false},
        {200, false, true, false}, {299, false, true, false},  {300, false, false, true},  {301, false, false, true},
        {302, false, false, true}, {303, false, false, true},  {304, false, true, false},  {305, false, false, true},
        {306, false, true, false}, {307, false, false, true},  {308, false, false, true},  {309, false, true, false},
        {399, false, true, false}, {400, true, true, false},   {404, true, true, false},   {500, true, true, false},
    };
    for (const StatusCase& c : cases)
    {
        StatusHelper status;
        status.SetStatusCode(c.status);
        EXPECT_EQ(status.GetStatusCode(), c.status);
        EXPECT_EQ(status.IsErrorStatus(), c.error) << c.status;
        EXPECT_EQ(status.IsFinalStatus(), c.final) << c.status;
        EXPECT_EQ(status.IsRedirectStatus(), c.redirect) << c.status;
    }
}

TEST(ResponseHelperTest, RecordsStayInPlaceAsMoreAreAdded)
{
    ResponseHelper responses;
    EXPECT_EQ(responses.GetLastResponse(), nullptr);
    StatusHelper& first = responses.AddResponse();
    first.SetStatusCode(302);
    first.GetHeaders().SetHeader("Location", "/next", true);
    // Forty more records make the pointer array grow while `first` is still held. The last one
    // gets 200 + 39 = 239.
    for (int i = 0; i < 40; ++i)
        responses.AddResponse().SetStatusCode(200 + i);
    EXPECT_EQ(responses.size(), 41u);
    EXPECT_EQ(first.GetStatusCode(), 302);
    // The name was stored as "Location" and is looked up in lower case, so header names must match
    // without regard to case.
    EXPECT_STREQ(first.GetHeaders().FindHeader("location")->c_str(), "/next");
    EXPECT_EQ(responses.GetLastResponse()->GetStatusCode(), 239);
    EXPECT_EQ(responses.GetLastResponse()->GetHeaders().size(), 0u);
}
} // namespace
