#include "Managed/EngineApi/gamecenter/GameCenterRecordTypes.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/gamecenter/GameCenterModuleAssembly.h"

#include <cstring>

namespace Managed::VorunEngine::SocialPlatforms::GameCenter
{
namespace
{
constexpr int64_t kTicksAt1970 = 621355968000000000;
constexpr int64_t kTicksPerSecond = 10000000;
} // namespace

System::DateTime DateFromSeconds(int32_t secondsSince1970)
{
    return System::DateTime{static_cast<uint64_t>(kTicksAt1970 + int64_t{secondsSince1970} * kTicksPerSecond)};
}

UserProfile* GcUserProfileData::ToUserProfile()
{
    return NewSocialObject<UserProfile>(userName, userID, isFriend == 1, ProfileState::Offline, image);
}

void GcUserProfileData::AddToArray(TorvicArrayOf<UserProfile*>*& array, int32_t number)
{
    if (number < 0 || number >= TorvicArrayLength(array))
    {
        const char message[] = "Index number out of bounds when setting user data";
        Debug::Log(reinterpret_cast<System::Object*>(torvic_string_new_utf8(message, std::strlen(message))));
        return;
    }
    TorvicArrayAt(array, number) = ToUserProfile();
}

AchievementDescription* GcAchievementDescriptionData::ToAchievementDescription()
{
    return NewSocialObject<AchievementDescription>(m_Identifier, m_Title, m_Image, m_AchievedDescription,
                                                   m_UnachievedDescription, m_Hidden != 0, m_Points);
}

Achievement* GcAchievementData::ToAchievement()
{
    return NewSocialObject<Achievement>(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                                        DateFromSeconds(m_LastReportedDate));
}

Score* GcScoreData::ToScore()
{
    const int64_t value = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(m_ValueHigh)) << 32) |
                                               static_cast<uint32_t>(m_ValueLow));
    return NewSocialObject<Score>(m_Category, value, m_PlayerID, DateFromSeconds(m_Date), m_FormattedValue, m_Rank);
}

TORVIC_CLASS(kGameCenterModuleAssembly, GcUserProfileData, System::ValueType, "VorunEngine.SocialPlatforms.GameCenter",
             "GcUserProfileData", kGameCenterStruct)
{
    Field("userName", &GcUserProfileData::userName);
    Field("userID", &GcUserProfileData::userID);
    Field("isFriend", &GcUserProfileData::isFriend);
    Field("image", &GcUserProfileData::image);
    Method<&GcUserProfileData::ToUserProfile>("ToUserProfile");
    Method<&GcUserProfileData::AddToArray>("AddToArray");
}
TORVIC_CLASS(kGameCenterModuleAssembly, GcAchievementDescriptionData, System::ValueType,
             "VorunEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", kGameCenterStruct)
{
    Field("m_Identifier", &GcAchievementDescriptionData::m_Identifier);
    Field("m_Title", &GcAchievementDescriptionData::m_Title);
    Field("m_Image", &GcAchievementDescriptionData::m_Image);
    Field("m_AchievedDescription", &GcAchievementDescriptionData::m_AchievedDescription);
    Field("m_UnachievedDescription", &GcAchievementDescriptionData::m_UnachievedDescription);
    Field("m_Hidden", &GcAchievementDescriptionData::m_Hidden);
    Field("m_Points", &GcAchievementDescriptionData::m_Points);
    Method<&GcAchievementDescriptionData::ToAchievementDescription>("ToAchievementDescription");
}
TORVIC_CLASS(kGameCenterModuleAssembly, GcAchievementData, System::ValueType, "VorunEngine.SocialPlatforms.GameCenter",
             "GcAchievementData", kGameCenterStruct)
{
    Field("m_Identifier", &GcAchievementData::m_Identifier);
    Field("m_PercentCompleted", &GcAchievementData::m_PercentCompleted);
    Field("m_Completed", &GcAchievementData::m_Completed);
    Field("m_Hidden", &GcAchievementData::m_Hidden);
    Field("m_LastReportedDate", &GcAchievementData::m_LastReportedDate);
    Method<&GcAchievementData::ToAchievement>("ToAchievement");
}
TORVIC_CLASS(kGameCenterModuleAssembly, GcScoreData, System::ValueType, "VorunEngine.SocialPlatforms.GameCenter",
             "GcScoreData", kGameCenterStruct)
{
    Field("m_Category", &GcScoreData::m_Category);
    Field("m_ValueLow", &GcScoreData::m_ValueLow);
    Field("m_ValueHigh", &GcScoreData::m_ValueHigh);
    Field("m_Date", &GcScoreData::m_Date);
    Field("m_FormattedValue", &GcScoreData::m_FormattedValue);
    Field("m_PlayerID", &GcScoreData::m_PlayerID);
    Field("m_Rank", &GcScoreData::m_Rank);
    Method<&GcScoreData::ToScore>("ToScore");
}
} // namespace Managed::VorunEngine::SocialPlatforms::GameCenter
