#include "Managed/EngineApi/gamecenter/SocialPlatformsData.h"

#include "Managed/EngineApi/gamecenter/GameCenterModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstring>

namespace Managed::VorunEngine::SocialPlatforms
{
using System::Collections::Generic::TorvicNewArrayOf;

namespace
{
TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
constexpr char kDefaultLeaderboardID[] = "unknown";

System::Object* AsObject(TorvicString* text) { return reinterpret_cast<System::Object*>(text); }
template <class T> System::Object* AsObject(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

// The texts and boxed values in the composite format, each through its own ToString.
template <class... T> TorvicString* Joined(const char* format, T... values)
{
    auto* args = TorvicNewArrayOf<System::Object*>(static_cast<int32_t>(sizeof...(T)));
    int64_t index = 0;
    ((TorvicArrayAt(args, index++) = AsObject(values)), ...);
    return System::StringMethods::Format(Text(format), args);
}
} // namespace

void UserProfile::Construct()
{
    auto* image = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
    image->Construct(32, 32);
    Construct(Text("Uninitialized"), Text(kDefaultUserID), false, ProfileState::Offline, image);
}

void UserProfile::Construct(TorvicString* name, TorvicString* id, bool isFriend, ProfileState state, Texture2D* image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = isFriend;
    m_State = state;
    m_Image = image;
}

void LocalUser::Construct()
{
    UserProfile::Construct();
    m_Friends = TorvicNewArrayOf<IPlayerProfile*>(0);
    m_Authenticated = false;
    m_Underage = false;
}

void Achievement::Construct(TorvicString* id, double percentCompleted, bool completed, bool hidden,
                            System::DateTime lastReportedDate)
{
    m_Id = id;
    m_PercentCompleted = percentCompleted;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

void Achievement::Construct(TorvicString* id, double percentCompleted)
{
    Construct(id, percentCompleted, false, false, System::DateTime{0});
}

void Achievement::Construct() { Construct(Text("unknown"), 0.0); }

void AchievementDescription::Construct(TorvicString* id, TorvicString* title, Texture2D* image,
                                       TorvicString* achievedDescription, TorvicString* unachievedDescription,
                                       bool hidden, int32_t points)
{
    m_Id = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

void Score::Construct(TorvicString* leaderboardID, int64_t value)
{
    Construct(leaderboardID, value, Text(kDefaultUserID), System::DateTime::get_Now(), Text("-1"), -1);
}

void Score::Construct(TorvicString* leaderboardID, int64_t value, TorvicString* userID, System::DateTime date,
                      TorvicString* formattedValue, int32_t rank)
{
    m_LeaderboardID = leaderboardID;
    m_Value = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

void Leaderboard::Construct()
{
    m_Id = Text(kDefaultLeaderboardID);
    m_Title = Text(kDefaultLeaderboardID);
    m_Range = Range{1, 10};
    m_UserScope = PlayerScope::Global;
    m_TimeScope = TimeScope::AllTime;
    m_Loading = false;
    m_LocalUserScore = reinterpret_cast<IScoreEntry*>(NewSocialObject<Score>(Text(kDefaultLeaderboardID), int64_t{0}));
    m_MaxRange = 0;
    m_Scores = TorvicNewArrayOf<IScoreEntry*>(0);
    m_UserIDs = TorvicNewArrayOf<TorvicString*>(0);
}

TorvicString* UserProfile::ToString() { return Joined("{0} - {1} - {2} - {3}", m_ID, m_UserName, m_IsFriend, m_State); }

TorvicString* Achievement::ToString()
{
    return Joined("{0} - {1} - {2} - {3} - {4}", m_Id, m_PercentCompleted, m_Completed, m_Hidden, m_LastReportedDate);
}

TorvicString* AchievementDescription::ToString()
{
    return Joined("{0} - {1} - {2} - {3} - {4} - {5}", m_Id, m_Title, m_AchievedDescription, m_UnachievedDescription,
                  m_Points, m_Hidden);
}

TorvicString* Score::ToString()
{
    return Joined("Rank: '{0}' Value: '{1}' Category: '{2}' PlayerID: '{3}' Date: '{4}'", m_Rank, m_Value,
                  m_LeaderboardID, m_UserID, m_Date);
}

TorvicString* Leaderboard::ToString()
{
    if (m_Scores == nullptr || m_UserIDs == nullptr)
        TorvicRaiseNullReference();
    return Joined("ID: '{0}' Title: '{1}' Loading: '{2}' Range: [{3},{4}] Max Range: '{5}' Scores: '{6}' "
                  "User Scope: '{7}' Time Scope: '{8}' User Filter: '{9}'",
                  m_Id, m_Title, m_Loading, m_Range.from, m_Range.count, m_MaxRange, TorvicArrayLength(m_Scores),
                  m_UserScope, m_TimeScope, TorvicArrayLength(m_UserIDs));
}

TORVIC_CLASS(kGameCenterModuleAssembly, TimeScope, System::Enum, "VorunEngine.SocialPlatforms", "TimeScope",
             kGameCenterClass | kTorvicTypeSealed)
{
    Value("Today", TimeScope::Today);
    Value("Week", TimeScope::Week);
    Value("AllTime", TimeScope::AllTime);
}
TORVIC_CLASS(kGameCenterModuleAssembly, PlayerScope, System::Enum, "VorunEngine.SocialPlatforms", "PlayerScope",
             kGameCenterClass | kTorvicTypeSealed)
{
    Value("Global", PlayerScope::Global);
    Value("FriendsOnly", PlayerScope::FriendsOnly);
}
TORVIC_CLASS(kGameCenterModuleAssembly, ProfileState, System::Enum, "VorunEngine.SocialPlatforms", "ProfileState",
             kGameCenterClass | kTorvicTypeSealed)
{
    Value("Unknown", ProfileState::Unknown);
    Value("Online", ProfileState::Online);
    Value("OnlineAndAway", ProfileState::OnlineAndAway);
    Value("Offline", ProfileState::Offline);
}
TORVIC_CLASS(kGameCenterModuleAssembly, Range, System::ValueType, "VorunEngine.SocialPlatforms", "Range",
             kGameCenterStruct)
{
    Field("from", &Range::from);
    Field("count", &Range::count);
    Constructor<&Range::Construct>();
}

TORVIC_CLASS(kGameCenterModuleAssembly, IPlayerProfile, void, "VorunEngine.SocialPlatforms", "IPlayerProfile",
             kGameCenterInterface)
{
    Abstract<&IPlayerProfile::get_userName>("get_userName", kGameCenterAccessor);
    Abstract<&IPlayerProfile::get_id>("get_id", kGameCenterAccessor);
    Abstract<&IPlayerProfile::get_isFriend>("get_isFriend", kGameCenterAccessor);
    Abstract<&IPlayerProfile::get_state>("get_state", kGameCenterAccessor);
    Abstract<&IPlayerProfile::get_image>("get_image", kGameCenterAccessor);
}
TORVIC_CLASS(kGameCenterModuleAssembly, ILocalPlayer, void, "VorunEngine.SocialPlatforms", "ILocalPlayer",
             kGameCenterInterface)
{
    Implements<IPlayerProfile>();
    Abstract<&ILocalPlayer::get_authenticated>("get_authenticated", kGameCenterAccessor);
    Abstract<&ILocalPlayer::get_underage>("get_underage", kGameCenterAccessor);
    Abstract<&ILocalPlayer::get_friends>("get_friends", kGameCenterAccessor);
}
TORVIC_CLASS(kGameCenterModuleAssembly, IAchievementState, void, "VorunEngine.SocialPlatforms", "IAchievementState",
             kGameCenterInterface)
{
    Abstract<&IAchievementState::get_id>("get_id", kGameCenterAccessor);
    Abstract<&IAchievementState::get_percentCompleted>("get_percentCompleted", kGameCenterAccessor);
    Abstract<&IAchievementState::get_completed>("get_completed", kGameCenterAccessor);
    Abstract<&IAchievementState::get_hidden>("get_hidden", kGameCenterAccessor);
    Abstract<&IAchievementState::get_lastReportedDate>("get_lastReportedDate", kGameCenterAccessor);
}
TORVIC_CLASS(kGameCenterModuleAssembly, IAchievementInfo, void, "VorunEngine.SocialPlatforms", "IAchievementInfo",
             kGameCenterInterface)
{
    Abstract<&IAchievementInfo::get_id>("get_id", kGameCenterAccessor);
    Abstract<&IAchievementInfo::get_title>("get_title", kGameCenterAccessor);
    Abstract<&IAchievementInfo::get_image>("get_image", kGameCenterAccessor);
    Abstract<&IAchievementInfo::get_achievedDescription>("get_achievedDescription", kGameCenterAccessor);
    Abstract<&IAchievementInfo::get_unachievedDescription>("get_unachievedDescription", kGameCenterAccessor);
    Abstract<&IAchievementInfo::get_hidden>("get_hidden", kGameCenterAccessor);
    Abstract<&IAchievementInfo::get_points>("get_points", kGameCenterAccessor);
}
TORVIC_CLASS(kGameCenterModuleAssembly, IScoreEntry, void, "VorunEngine.SocialPlatforms", "IScoreEntry",
             kGameCenterInterface)
{
    Abstract<&IScoreEntry::get_leaderboardID>("get_leaderboardID", kGameCenterAccessor);
    Abstract<&IScoreEntry::get_value>("get_value", kGameCenterAccessor);
    Abstract<&IScoreEntry::get_date>("get_date", kGameCenterAccessor);
    Abstract<&IScoreEntry::get_formattedValue>("get_formattedValue", kGameCenterAccessor);
    Abstract<&IScoreEntry::get_userID>("get_userID", kGameCenterAccessor);
    Abstract<&IScoreEntry::get_rank>("get_rank", kGameCenterAccessor);
}
TORVIC_CLASS(kGameCenterModuleAssembly, IScoreBoard, void, "VorunEngine.SocialPlatforms", "IScoreBoard",
             kGameCenterInterface)
{
    Abstract<&IScoreBoard::get_id>("get_id", kGameCenterAccessor);
    Abstract<&IScoreBoard::get_playerScope>("get_playerScope", kGameCenterAccessor);
    Abstract<&IScoreBoard::get_range>("get_range", kGameCenterAccessor);
    Abstract<&IScoreBoard::get_timeScope>("get_timeScope", kGameCenterAccessor);
    Abstract<&IScoreBoard::get_loading>("get_loading", kGameCenterAccessor);
    Abstract<&IScoreBoard::get_localUserScore>("get_localUserScore", kGameCenterAccessor);
    Abstract<&IScoreBoard::get_maxRange>("get_maxRange", kGameCenterAccessor);
    Abstract<&IScoreBoard::get_scores>("get_scores", kGameCenterAccessor);
    Abstract<&IScoreBoard::get_title>("get_title", kGameCenterAccessor);
}
TORVIC_CLASS(kGameCenterModuleAssembly, ISocialBackend, void, "VorunEngine.SocialPlatforms", "ISocialBackend",
             kGameCenterInterface)
{
    Abstract<static_cast<void (ISocialBackend::*)(ILocalPlayer*, System::Action_1*)>(&ISocialBackend::Authenticate)>(
        "Authenticate");
    Abstract<static_cast<void (ISocialBackend::*)(ILocalPlayer*, System::Action_2*)>(&ISocialBackend::Authenticate)>(
        "Authenticate");
    Abstract<&ISocialBackend::get_localUser>("get_localUser", kGameCenterAccessor);
    Abstract<&ISocialBackend::LoadFriends>("LoadFriends");
    Abstract<&ISocialBackend::LoadAchievementDescriptions>("LoadAchievementDescriptions");
    Abstract<&ISocialBackend::LoadAchievements>("LoadAchievements");
    Abstract<&ISocialBackend::ReportProgress>("ReportProgress");
    Abstract<&ISocialBackend::ReportScore>("ReportScore");
    Abstract<&ISocialBackend::LoadScores>("LoadScores");
    Abstract<&ISocialBackend::LoadUsers>("LoadUsers");
    Abstract<&ISocialBackend::ShowAchievementsUI>("ShowAchievementsUI");
    Abstract<&ISocialBackend::ShowLeaderboardUI>("ShowLeaderboardUI");
}

TORVIC_CLASS(kGameCenterModuleAssembly, UserProfile, System::Object, "VorunEngine.SocialPlatforms.Impl", "UserProfile",
             kGameCenterClass)
{
    Implements<IPlayerProfile>();
    Field("m_UserName", &UserProfile::m_UserName, kTorvicFieldPrivate);
    Field("m_ID", &UserProfile::m_ID, kTorvicFieldPrivate);
    Field("m_IsFriend", &UserProfile::m_IsFriend, kTorvicFieldPrivate);
    Field("m_State", &UserProfile::m_State, kTorvicFieldPrivate);
    Field("m_Image", &UserProfile::m_Image, kTorvicFieldPrivate);
    Constructor<static_cast<void (UserProfile::*)()>(&UserProfile::Construct)>();
    Constructor<static_cast<void (UserProfile::*)(TorvicString*, TorvicString*, bool, ProfileState, Texture2D*)>(
        &UserProfile::Construct)>();
    Virtual<&UserProfile::get_userName>("get_userName", kGameCenterAccessor);
    Virtual<&UserProfile::get_id>("get_id", kGameCenterAccessor);
    Virtual<&UserProfile::get_isFriend>("get_isFriend", kGameCenterAccessor);
    Virtual<&UserProfile::get_state>("get_state", kGameCenterAccessor);
    Virtual<&UserProfile::get_image>("get_image", kGameCenterAccessor);
    Method<&UserProfile::SetUserName>("SetUserName");
    Method<&UserProfile::SetUserID>("SetUserID");
    Method<&UserProfile::SetImage>("SetImage");
    Virtual<&UserProfile::ToString>("ToString");
}
TORVIC_CLASS(kGameCenterModuleAssembly, LocalUser, UserProfile, "VorunEngine.SocialPlatforms.Impl", "LocalUser",
             kGameCenterClass)
{
    Implements<ILocalPlayer>();
    Field("m_Friends", &LocalUser::m_Friends, kTorvicFieldPrivate);
    Field("m_Authenticated", &LocalUser::m_Authenticated, kTorvicFieldPrivate);
    Field("m_Underage", &LocalUser::m_Underage, kTorvicFieldPrivate);
    Constructor<&LocalUser::Construct>();
    Virtual<&LocalUser::get_authenticated>("get_authenticated", kGameCenterAccessor);
    Virtual<&LocalUser::get_underage>("get_underage", kGameCenterAccessor);
    Virtual<&LocalUser::get_friends>("get_friends", kGameCenterAccessor);
    Method<&LocalUser::SetFriends>("SetFriends");
    Method<&LocalUser::SetAuthenticated>("SetAuthenticated");
    Method<&LocalUser::SetUnderage>("SetUnderage");
}
TORVIC_CLASS(kGameCenterModuleAssembly, Achievement, System::Object, "VorunEngine.SocialPlatforms.Impl", "Achievement",
             kGameCenterClass)
{
    Implements<IAchievementState>();
    Field("m_Completed", &Achievement::m_Completed, kTorvicFieldPrivate);
    Field("m_Hidden", &Achievement::m_Hidden, kTorvicFieldPrivate);
    Field("m_LastReportedDate", &Achievement::m_LastReportedDate, kTorvicFieldPrivate);
    Field("m_Id", &Achievement::m_Id, kTorvicFieldPrivate);
    Field("m_PercentCompleted", &Achievement::m_PercentCompleted, kTorvicFieldPrivate);
    Constructor<static_cast<void (Achievement::*)(TorvicString*, double, bool, bool, System::DateTime)>(
        &Achievement::Construct)>();
    Constructor<static_cast<void (Achievement::*)(TorvicString*, double)>(&Achievement::Construct)>();
    Constructor<static_cast<void (Achievement::*)()>(&Achievement::Construct)>();
    Virtual<&Achievement::get_id>("get_id", kGameCenterAccessor);
    Method<&Achievement::set_id>("set_id", kGameCenterAccessor);
    Virtual<&Achievement::get_percentCompleted>("get_percentCompleted", kGameCenterAccessor);
    Method<&Achievement::set_percentCompleted>("set_percentCompleted", kGameCenterAccessor);
    Virtual<&Achievement::get_completed>("get_completed", kGameCenterAccessor);
    Virtual<&Achievement::get_hidden>("get_hidden", kGameCenterAccessor);
    Virtual<&Achievement::get_lastReportedDate>("get_lastReportedDate", kGameCenterAccessor);
    Virtual<&Achievement::ToString>("ToString");
}
TORVIC_CLASS(kGameCenterModuleAssembly, AchievementDescription, System::Object, "VorunEngine.SocialPlatforms.Impl",
             "AchievementDescription", kGameCenterClass)
{
    Implements<IAchievementInfo>();
    Field("m_Title", &AchievementDescription::m_Title, kTorvicFieldPrivate);
    Field("m_Image", &AchievementDescription::m_Image, kTorvicFieldPrivate);
    Field("m_AchievedDescription", &AchievementDescription::m_AchievedDescription, kTorvicFieldPrivate);
    Field("m_UnachievedDescription", &AchievementDescription::m_UnachievedDescription, kTorvicFieldPrivate);
    Field("m_Hidden", &AchievementDescription::m_Hidden, kTorvicFieldPrivate);
    Field("m_Points", &AchievementDescription::m_Points, kTorvicFieldPrivate);
    Field("m_Id", &AchievementDescription::m_Id, kTorvicFieldPrivate);
    Constructor<&AchievementDescription::Construct>();
    Virtual<&AchievementDescription::get_id>("get_id", kGameCenterAccessor);
    Method<&AchievementDescription::set_id>("set_id", kGameCenterAccessor);
    Virtual<&AchievementDescription::get_title>("get_title", kGameCenterAccessor);
    Virtual<&AchievementDescription::get_image>("get_image", kGameCenterAccessor);
    Virtual<&AchievementDescription::get_achievedDescription>("get_achievedDescription", kGameCenterAccessor);
    Virtual<&AchievementDescription::get_unachievedDescription>("get_unachievedDescription", kGameCenterAccessor);
    Virtual<&AchievementDescription::get_hidden>("get_hidden", kGameCenterAccessor);
    Virtual<&AchievementDescription::get_points>("get_points", kGameCenterAccessor);
    Method<&AchievementDescription::SetImage>("SetImage");
    Virtual<&AchievementDescription::ToString>("ToString");
}
TORVIC_CLASS(kGameCenterModuleAssembly, Score, System::Object, "VorunEngine.SocialPlatforms.Impl", "Score",
             kGameCenterClass)
{
    Implements<IScoreEntry>();
    Field("m_Date", &Score::m_Date, kTorvicFieldPrivate);
    Field("m_FormattedValue", &Score::m_FormattedValue, kTorvicFieldPrivate);
    Field("m_UserID", &Score::m_UserID, kTorvicFieldPrivate);
    Field("m_Rank", &Score::m_Rank, kTorvicFieldPrivate);
    Field("m_LeaderboardID", &Score::m_LeaderboardID, kTorvicFieldPrivate);
    Field("m_Value", &Score::m_Value, kTorvicFieldPrivate);
    Constructor<static_cast<void (Score::*)(TorvicString*, int64_t)>(&Score::Construct)>();
    Constructor<static_cast<void (Score::*)(TorvicString*, int64_t, TorvicString*, System::DateTime, TorvicString*,
                                            int32_t)>(&Score::Construct)>();
    Virtual<&Score::get_leaderboardID>("get_leaderboardID", kGameCenterAccessor);
    Method<&Score::set_leaderboardID>("set_leaderboardID", kGameCenterAccessor);
    Virtual<&Score::get_value>("get_value", kGameCenterAccessor);
    Method<&Score::set_value>("set_value", kGameCenterAccessor);
    Virtual<&Score::get_date>("get_date", kGameCenterAccessor);
    Virtual<&Score::get_formattedValue>("get_formattedValue", kGameCenterAccessor);
    Virtual<&Score::get_userID>("get_userID", kGameCenterAccessor);
    Virtual<&Score::get_rank>("get_rank", kGameCenterAccessor);
    Virtual<&Score::ToString>("ToString");
}
TORVIC_CLASS(kGameCenterModuleAssembly, Leaderboard, System::Object, "VorunEngine.SocialPlatforms.Impl", "Leaderboard",
             kGameCenterClass)
{
    Implements<IScoreBoard>();
    Field("m_Loading", &Leaderboard::m_Loading, kTorvicFieldPrivate);
    Field("m_LocalUserScore", &Leaderboard::m_LocalUserScore, kTorvicFieldPrivate);
    Field("m_MaxRange", &Leaderboard::m_MaxRange, kTorvicFieldPrivate);
    Field("m_Scores", &Leaderboard::m_Scores, kTorvicFieldPrivate);
    Field("m_Title", &Leaderboard::m_Title, kTorvicFieldPrivate);
    Field("m_UserIDs", &Leaderboard::m_UserIDs, kTorvicFieldPrivate);
    Field("m_Id", &Leaderboard::m_Id, kTorvicFieldPrivate);
    Field("m_UserScope", &Leaderboard::m_UserScope, kTorvicFieldPrivate);
    Field("m_Range", &Leaderboard::m_Range, kTorvicFieldPrivate);
    Field("m_TimeScope", &Leaderboard::m_TimeScope, kTorvicFieldPrivate);
    Constructor<&Leaderboard::Construct>();
    Virtual<&Leaderboard::get_id>("get_id", kGameCenterAccessor);
    Virtual<&Leaderboard::get_playerScope>("get_playerScope", kGameCenterAccessor);
    Virtual<&Leaderboard::get_range>("get_range", kGameCenterAccessor);
    Virtual<&Leaderboard::get_timeScope>("get_timeScope", kGameCenterAccessor);
    Virtual<&Leaderboard::get_loading>("get_loading", kGameCenterAccessor);
    Virtual<&Leaderboard::get_localUserScore>("get_localUserScore", kGameCenterAccessor);
    Virtual<&Leaderboard::get_maxRange>("get_maxRange", kGameCenterAccessor);
    Virtual<&Leaderboard::get_scores>("get_scores", kGameCenterAccessor);
    Virtual<&Leaderboard::get_title>("get_title", kGameCenterAccessor);
    Method<&Leaderboard::set_id>("set_id", kGameCenterAccessor);
    Method<&Leaderboard::set_playerScope>("set_playerScope", kGameCenterAccessor);
    Method<&Leaderboard::set_range>("set_range", kGameCenterAccessor);
    Method<&Leaderboard::set_timeScope>("set_timeScope", kGameCenterAccessor);
    Method<&Leaderboard::GetUserFilter>("GetUserFilter");
    Method<&Leaderboard::SetUserFilter>("SetUserFilter");
    Method<&Leaderboard::SetLocalUserScore>("SetLocalUserScore");
    Method<&Leaderboard::SetMaxRange>("SetMaxRange");
    Method<&Leaderboard::SetScores>("SetScores");
    Method<&Leaderboard::SetTitle>("SetTitle");
    Virtual<&Leaderboard::ToString>("ToString");
}
} // namespace Managed::VorunEngine::SocialPlatforms
