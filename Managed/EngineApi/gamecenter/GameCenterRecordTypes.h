#pragma once
// The four flat records the native bridge writes in place (the same layouts as its own), and
// their conversions into the social-data objects.
#include "Managed/EngineApi/gamecenter/SocialPlatformsData.h"

#include <cstdint>

namespace Managed::VorunEngine::SocialPlatforms::GameCenter
{
// 1970-01-01 00:00:00 plus the seconds.
System::DateTime DateFromSeconds(int32_t secondsSince1970);

struct GcUserProfileData
{
    TorvicString* userName;
    TorvicString* userID;
    int32_t isFriend;
    Texture2D* image;

    UserProfile* ToUserProfile();
    // A position outside the array is logged and stores nothing; a null array raises.
    void AddToArray(TorvicArrayOf<UserProfile*>*& array, int32_t number);
};

struct GcAchievementDescriptionData
{
    TorvicString* m_Identifier;
    TorvicString* m_Title;
    Texture2D* m_Image;
    TorvicString* m_AchievedDescription;
    TorvicString* m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;

    AchievementDescription* ToAchievementDescription();
};

struct GcAchievementData
{
    TorvicString* m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;

    Achievement* ToAchievement();
};

struct GcScoreData
{
    TorvicString* m_Category;
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    TorvicString* m_FormattedValue;
    TorvicString* m_PlayerID;
    int32_t m_Rank;

    Score* ToScore();
};
static_assert(sizeof(GcUserProfileData) == 32 && sizeof(GcAchievementDescriptionData) == 48 &&
              sizeof(GcAchievementData) == 32 && sizeof(GcScoreData) == 48);
} // namespace Managed::VorunEngine::SocialPlatforms::GameCenter
