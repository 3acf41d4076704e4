/*
 * Guards the two things the flat records depend on. Compile-time checks compare each native record
 * with its managed twin in size and field offsets, so a layout that drifts apart stops the build.
 * Run-time tests then cover the conversions at their edges: scores around the 32-bit boundary, and
 * dates around the int32 limits.
 */
#include "Modules/GameCenter/GameCenterRecords.h"

#include "Managed/EngineApi/gamecenter/GameCenterRecordTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>

namespace
{
namespace Script = Managed::VorunEngine::SocialPlatforms::GameCenter;
// The native side writes the managed records in place: every field at the same offset.
#define SAME_FIELD(Record, field) static_assert(offsetof(GameCenter::Record, field) == offsetof(Script::Record, field))
// Offsets alone would miss a difference in trailing padding. The sizes must agree too, because
// array elements are one record size apart.
static_assert(sizeof(GameCenter::GcUserProfileData) == sizeof(Script::GcUserProfileData));
SAME_FIELD(GcUserProfileData, userName);
SAME_FIELD(GcUserProfileData, userID);
SAME_FIELD(GcUserProfileData, isFriend);
SAME_FIELD(GcUserProfileData, image);
static_assert(sizeof(GameCenter::GcAchievementDescriptionData) == sizeof(Script::GcAchievementDescriptionData));
SAME_FIELD(GcAchievementDescriptionData, m_Identifier);
SAME_FIELD(GcAchievementDescriptionData, m_Title);
SAME_FIELD(GcAchievementDescriptionData, m_Image);
SAME_FIELD(GcAchievementDescriptionData, m_AchievedDescription);
SAME_FIELD(GcAchievementDescriptionData, m_UnachievedDescription);
SAME_FIELD(GcAchievementDescriptionData, m_Hidden);
SAME_FIELD(GcAchievementDescriptionData, m_Points);
static_assert(sizeof(GameCenter::GcAchievementData) == sizeof(Script::GcAchievementData));
SAME_FIELD(GcAchievementData, m_Identifier);
SAME_FIELD(GcAchievementData, m_PercentCompleted);
SAME_FIELD(GcAchievementData, m_Completed);
SAME_FIELD(GcAchievementData, m_Hidden);
SAME_FIELD(GcAchievementData, m_LastReportedDate);
static_assert(sizeof(GameCenter::GcScoreData) == sizeof(Script::GcScoreData));
SAME_FIELD(GcScoreData, m_Category);
SAME_FIELD(GcScoreData, m_ValueLow);
SAME_FIELD(GcScoreData, m_ValueHigh);
SAME_FIELD(GcScoreData, m_Date);
SAME_FIELD(GcScoreData, m_FormattedValue);
SAME_FIELD(GcScoreData, m_PlayerID);
SAME_FIELD(GcScoreData, m_Rank);
#undef SAME_FIELD

TEST(GameCenterRecords, ScoresSurviveTheSplitIntoHalves)
{
    // The halves are bit patterns, not decimal parts: 9000000000 is 2 * 4294967296 + 410065408,
    // giving high 2 and low 410065408, while 4294967295 fills the low half with ones, which reads
    // as -1.
    const struct
    {
        int64_t value;
        int32_t low;
        int32_t high;
    } cases[] = {
        {0, 0, 0},
        {4294967296, 0, 1},
        {4294967295, -1, 0},
        {-1, -1, -1},
        {9000000000, 410065408, 2},
        {std::numeric_limits<int64_t>::max(), -1, std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int64_t>::min(), 0, std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases)
    {
        // No case expects 7, so an output that was never written fails the comparison.
        int32_t low = 7;
        int32_t high = 7;
        GameCenter::SplitScoreValue(c.value, low, high);
        EXPECT_EQ(low, c.low) << c.value;
        EXPECT_EQ(high, c.high) << c.value;
        // Joins the halves just produced, so the round trip is checked for the extreme values and
        // for negative ones as well.
        EXPECT_EQ(GameCenter::JoinScoreValue(low, high), c.value);
    }
}

TEST(GameCenterRecords, DatesTruncateTowardZeroAndSaturateOutsideInt32)
{
    // The fractions near the limits tell the two rules apart: 2147483647.9 is cut to 2147483647 by
    // truncation, whereas 2147483648.0 is already out of range and saturates to that same number.
    // On the negative side -1.9 gives -1, not -2, which rules out rounding down.
    const struct
    {
        double seconds;
        int32_t expected;
    } cases[] = {
        {0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {2147483647.0, 2147483647},
        {2147483647.9, 2147483647},
        // 2038-01-19 03:14:08 and later.
        {2147483648.0, std::numeric_limits<int32_t>::max()},
        {4102444800.0, std::numeric_limits<int32_t>::max()},
        {1e300, std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
        {-2147483648.0, std::numeric_limits<int32_t>::min()},
        {-2147483648.9, std::numeric_limits<int32_t>::min()},
        {-1e300, std::numeric_limits<int32_t>::min()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameCenter::DateSeconds(c.seconds), c.expected) << c.seconds;
}
} // namespace
