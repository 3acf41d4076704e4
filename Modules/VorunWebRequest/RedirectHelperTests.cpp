/*
 * Checks how many redirects a limit lets through and which new limits are accepted once some
 * redirects have been counted. Each limit case starts from a fresh helper, so no count carries
 * over between cases.
 */
#include "Modules/VorunWebRequest/RedirectHelper.h"

#include <gtest/gtest.h>

namespace
{
TEST(RedirectHelperTest, TheDefaultLimitAllows32RedirectsAndRefusesThe33rd)
{
    RedirectHelper redirects;
    EXPECT_EQ(redirects.GetRedirectLimit(), 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE(redirects.CountRedirect()) << i;
    // The refused call is counted too, which is why the count below reads 33 and not 32.
    EXPECT_FALSE(redirects.CountRedirect());
    EXPECT_EQ(redirects.GetRedirectCount(), 33);
}

TEST(RedirectHelperTest, SetRedirectLimitRefusesLimitsAbove128OrBelowTheCountAndMapsNegativesToUnlimited)
{
    struct Case
    {
        int32_t limit;
        VorunWebRequestError expected;
        int32_t stored;
    };
    const Case cases[] = {
        {0, kWebErrorRedirectLimitInvalid, 32},
        {1, kWebErrorRedirectLimitInvalid, 32},
        {2, kWebErrorNone, 2},
        {128, kWebErrorNone, 128},
        {129, kWebErrorRedirectLimitInvalid, 32},
        {-1, kWebErrorNone, -1},
        {-7, kWebErrorNone, -1},
    };
    for (const Case& c : cases)
    {
        RedirectHelper redirects;
        // Two counted redirects make 2 the lowest finite limit accepted: 1 is refused and leaves
        // 32 stored, while 2 is taken.
        redirects.CountRedirect();
        redirects.CountRedirect();
        EXPECT_EQ(redirects.SetRedirectLimit(c.limit), c.expected) << c.limit;
        EXPECT_EQ(redirects.GetRedirectLimit(), c.stored) << c.limit;
    }
    RedirectHelper unlimited;
    ASSERT_EQ(unlimited.SetRedirectLimit(-1), kWebErrorNone);
    // 200 lies beyond 128, the largest finite limit, so it shows that -1 lifts the limit
    // altogether.
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(unlimited.CountRedirect());
}
} // namespace
