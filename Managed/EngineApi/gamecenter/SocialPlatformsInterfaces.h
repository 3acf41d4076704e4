#pragma once
// The social-platform interfaces the application reads Game Center data through, the scopes and
// the rank range. Declarations only; the data classes and the platform implement them.
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine::SocialPlatforms
{
// GameKit's numbering: the values travel to it unchanged.
enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};
enum class PlayerScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};
enum class ProfileState : int32_t
{
    Unknown = 0,
    Online = 1,
    OnlineAndAway = 2,
    Offline = 3,
};

// Ranks [from, from + count), counting from 1.
struct Range
{
    int32_t from;
    int32_t count;
    void Construct(int32_t fromValue, int32_t valueCount)
    {
        from = fromValue;
        count = valueCount;
    }
};

struct IPlayerProfile : System::Object
{
    TorvicString* get_userName();
    TorvicString* get_id();
    bool get_isFriend();
    ProfileState get_state();
    Texture2D* get_image();
};

struct ILocalPlayer : System::Object
{
    bool get_authenticated();
    bool get_underage();
    TorvicArrayOf<IPlayerProfile*>* get_friends();
};

struct IAchievementState : System::Object
{
    TorvicString* get_id();
    double get_percentCompleted();
    bool get_completed();
    bool get_hidden();
    System::DateTime get_lastReportedDate();
};

struct IAchievementInfo : System::Object
{
    TorvicString* get_id();
    TorvicString* get_title();
    Texture2D* get_image();
    TorvicString* get_achievedDescription();
    TorvicString* get_unachievedDescription();
    bool get_hidden();
    int32_t get_points();
};

struct IScoreEntry : System::Object
{
    TorvicString* get_leaderboardID();
    int64_t get_value();
    System::DateTime get_date();
    TorvicString* get_formattedValue();
    TorvicString* get_userID();
    int32_t get_rank();
};

// The first four operations are the ones the platform reads, in this order.
struct IScoreBoard : System::Object
{
    TorvicString* get_id();
    PlayerScope get_playerScope();
    Range get_range();
    TimeScope get_timeScope();
    bool get_loading();
    IScoreEntry* get_localUserScore();
    uint32_t get_maxRange();
    TorvicArrayOf<IScoreEntry*>* get_scores();
    TorvicString* get_title();
};

// The platform's operations as the application calls them. The authenticate form with the
// (success, error) callback is the second slot.
struct ISocialBackend : System::Object
{
    void Authenticate(ILocalPlayer* user, System::Action_1* callback);
    void Authenticate(ILocalPlayer* user, System::Action_2* callback);
    ILocalPlayer* get_localUser();
    void LoadFriends(ILocalPlayer* user, System::Action_1* callback);
    void LoadAchievementDescriptions(System::Action_1* callback);
    void LoadAchievements(System::Action_1* callback);
    void ReportProgress(TorvicString* id, double progress, System::Action_1* callback);
    void ReportScore(int64_t score, TorvicString* board, System::Action_1* callback);
    void LoadScores(TorvicString* category, System::Action_1* callback);
    void LoadUsers(TorvicArrayOf<TorvicString*>* userIDs, System::Action_1* callback);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
};
} // namespace Managed::VorunEngine::SocialPlatforms
