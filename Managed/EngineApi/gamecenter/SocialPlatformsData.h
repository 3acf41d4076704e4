#pragma once
// The social-data objects the Game Center platform hands to the application: plain holders with
// public getters, and setters that only the platform and the leaderboard proxy call.
#include "Managed/EngineApi/gamecenter/SocialPlatformsInterfaces.h"

#include <cstdint>

namespace Managed::VorunEngine::SocialPlatforms
{
// Shared by a new profile and a new score: the platform recognises a local user not yet filled
// by this id.
inline constexpr char kDefaultUserID[] = "0";

struct UserProfile : System::Object
{
    TorvicString* m_UserName;
    TorvicString* m_ID;
    bool m_IsFriend;
    ProfileState m_State;
    Texture2D* m_Image;

    // The default profile, with a new 32 x 32 image.
    void Construct();
    void Construct(TorvicString* name, TorvicString* id, bool isFriend, ProfileState state, Texture2D* image);
    TorvicString* get_userName() { return m_UserName; }
    TorvicString* get_id() { return m_ID; }
    bool get_isFriend() { return m_IsFriend; }
    ProfileState get_state() { return m_State; }
    Texture2D* get_image() { return m_Image; }
    void SetUserName(TorvicString* name) { m_UserName = name; }
    void SetUserID(TorvicString* id) { m_ID = id; }
    void SetImage(Texture2D* image) { m_Image = image; }
    // "id - name - friend - state".
    TorvicString* ToString();
};

struct LocalUser : UserProfile
{
    TorvicArrayOf<IPlayerProfile*>* m_Friends;
    bool m_Authenticated;
    bool m_Underage;

    void Construct();
    bool get_authenticated() { return m_Authenticated; }
    bool get_underage() { return m_Underage; }
    TorvicArrayOf<IPlayerProfile*>* get_friends() { return m_Friends; }
    void SetFriends(TorvicArrayOf<IPlayerProfile*>* friends) { m_Friends = friends; }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }
};

struct Achievement : System::Object
{
    bool m_Completed;
    bool m_Hidden;
    System::DateTime m_LastReportedDate;
    TorvicString* m_Id;
    double m_PercentCompleted;

    void Construct(TorvicString* id, double percentCompleted, bool completed, bool hidden,
                   System::DateTime lastReportedDate);
    // Not completed, not hidden, reported at tick 0.
    void Construct(TorvicString* id, double percentCompleted);
    void Construct();
    TorvicString* get_id() { return m_Id; }
    void set_id(TorvicString* value) { m_Id = value; }
    double get_percentCompleted() { return m_PercentCompleted; }
    void set_percentCompleted(double value) { m_PercentCompleted = value; }
    bool get_completed() { return m_Completed; }
    bool get_hidden() { return m_Hidden; }
    System::DateTime get_lastReportedDate() { return m_LastReportedDate; }
    // "id - percent - completed - hidden - date".
    TorvicString* ToString();
};

struct AchievementDescription : System::Object
{
    TorvicString* m_Title;
    Texture2D* m_Image;
    TorvicString* m_AchievedDescription;
    TorvicString* m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    TorvicString* m_Id;

    void Construct(TorvicString* id, TorvicString* title, Texture2D* image, TorvicString* achievedDescription,
                   TorvicString* unachievedDescription, bool hidden, int32_t points);
    TorvicString* get_id() { return m_Id; }
    void set_id(TorvicString* value) { m_Id = value; }
    TorvicString* get_title() { return m_Title; }
    Texture2D* get_image() { return m_Image; }
    TorvicString* get_achievedDescription() { return m_AchievedDescription; }
    TorvicString* get_unachievedDescription() { return m_UnachievedDescription; }
    bool get_hidden() { return m_Hidden; }
    int32_t get_points() { return m_Points; }
    void SetImage(Texture2D* image) { m_Image = image; }
    // "id - title - achieved - unachieved - points - hidden".
    TorvicString* ToString();
};

struct Score : System::Object
{
    System::DateTime m_Date;
    TorvicString* m_FormattedValue;
    TorvicString* m_UserID;
    int32_t m_Rank;
    TorvicString* m_LeaderboardID;
    int64_t m_Value;

    // Dated now, by the default user, rank -1.
    void Construct(TorvicString* leaderboardID, int64_t value);
    void Construct(TorvicString* leaderboardID, int64_t value, TorvicString* userID, System::DateTime date,
                   TorvicString* formattedValue, int32_t rank);
    TorvicString* get_leaderboardID() { return m_LeaderboardID; }
    void set_leaderboardID(TorvicString* value) { m_LeaderboardID = value; }
    int64_t get_value() { return m_Value; }
    void set_value(int64_t value) { m_Value = value; }
    System::DateTime get_date() { return m_Date; }
    TorvicString* get_formattedValue() { return m_FormattedValue; }
    TorvicString* get_userID() { return m_UserID; }
    int32_t get_rank() { return m_Rank; }
    // Each of rank, value, board, player and date after its label.
    TorvicString* ToString();
};

struct Leaderboard : System::Object
{
    bool m_Loading;
    IScoreEntry* m_LocalUserScore;
    uint32_t m_MaxRange;
    TorvicArrayOf<IScoreEntry*>* m_Scores;
    TorvicString* m_Title;
    TorvicArrayOf<TorvicString*>* m_UserIDs;
    TorvicString* m_Id;
    PlayerScope m_UserScope;
    Range m_Range;
    TimeScope m_TimeScope;

    // Range (1, 10), all players, all time, no scores, an empty user filter.
    void Construct();
    TorvicString* get_id() { return m_Id; }
    void set_id(TorvicString* value) { m_Id = value; }
    PlayerScope get_playerScope() { return m_UserScope; }
    void set_playerScope(PlayerScope value) { m_UserScope = value; }
    Range get_range() { return m_Range; }
    void set_range(Range value) { m_Range = value; }
    TimeScope get_timeScope() { return m_TimeScope; }
    void set_timeScope(TimeScope value) { m_TimeScope = value; }
    bool get_loading() { return m_Loading; }
    IScoreEntry* get_localUserScore() { return m_LocalUserScore; }
    uint32_t get_maxRange() { return m_MaxRange; }
    TorvicArrayOf<IScoreEntry*>* get_scores() { return m_Scores; }
    TorvicString* get_title() { return m_Title; }
    TorvicArrayOf<TorvicString*>* GetUserFilter() { return m_UserIDs; }
    void SetUserFilter(TorvicArrayOf<TorvicString*>* userIDs) { m_UserIDs = userIDs; }
    void SetLocalUserScore(IScoreEntry* score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetScores(TorvicArrayOf<IScoreEntry*>* scores) { m_Scores = scores; }
    void SetTitle(TorvicString* title) { m_Title = title; }
    // Each of id, title, loading, range, maximum range, score count, scopes and filter length
    // after its label; the null-reference error without a score array or a user filter.
    TorvicString* ToString();
};

// A new object of the class, constructed as `new T(args...)` would be.
template <class T, class... A> T* NewSocialObject(A... arguments)
{
    T* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    object->Construct(arguments...);
    return object;
}
} // namespace Managed::VorunEngine::SocialPlatforms
