#pragma once
// VorunEngine.SocialPlatforms.GameCenter.GameCenterPlatform: the Game Center social backend. It
// checks authentication before requests, calls the native bridge through its internal calls,
// keeps the static state the bridge's deliveries write, and turns delivered records into
// social-data objects before calling the application's callbacks.
//
// Threads: the bridge's direct calls (the clear and set methods, the achievement and score-list
// wrappers) may run on GameKit's completion threads, attached; everything else on the main
// thread. The three profile and description arrays are read and written under s_Gate's monitor.
#include "Managed/EngineApi/gamecenter/GameCenterLeaderboardProxy.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine::SocialPlatforms::GameCenter
{
struct GameCenterPlatform : System::Object
{
    static inline System::Action_2* s_AuthenticateCallback = nullptr;
    static inline TorvicArrayOf<AchievementDescription*>* s_AchievementDescriptions = nullptr;
    static inline TorvicArrayOf<UserProfile*>* s_Friends = nullptr;
    static inline TorvicArrayOf<UserProfile*>* s_Users = nullptr;
    static inline System::Action_1* s_ResetAchievementsCallback = nullptr;
    static inline LocalUser* s_LocalUser = nullptr;
    static inline System::Collections::Generic::List<GcLeaderboard*>* s_Leaderboards = nullptr;
    static inline System::Object* s_Gate = nullptr;

    static void StaticConstruct();
    void Construct() {}

    // The application's operations (ISocialBackend).
    ILocalPlayer* get_localUser();
    void Authenticate(ILocalPlayer* user, System::Action_2* callback);
    // Forwards only the success flag; a null callback is skipped.
    void Authenticate(ILocalPlayer* user, System::Action_1* callback);
    void LoadFriends(ILocalPlayer* user, System::Action_1* callback);
    void LoadAchievementDescriptions(System::Action_1* callback);
    void LoadAchievements(System::Action_1* callback);
    void ReportProgress(TorvicString* id, double progress, System::Action_1* callback);
    void ReportScore(int64_t score, TorvicString* board, System::Action_1* callback);
    void LoadScores(TorvicString* category, System::Action_1* callback);
    // System.InvalidCastException for a board that is no Leaderboard.
    void LoadScores(IScoreBoard* board, System::Action_1* callback);
    bool GetLoading(IScoreBoard* board);
    void LoadUsers(TorvicArrayOf<TorvicString*>* userIDs, System::Action_1* callback);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    static void ShowLeaderboardUI(TorvicString* leaderboardID, TimeScope timeScope);
    static void ResetAllAchievements(System::Action_1* callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);
    IScoreBoard* CreateLeaderboard();
    IAchievementState* CreateAchievement();

    // The bridge's deliveries, by name.
    static void AuthenticateCallbackWrapper(int32_t result, TorvicString* error);
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData& data, int32_t number);
    static void SetAchievementDescriptionImage(Texture2D* texture, int32_t number);
    static void TriggerAchievementDescriptionCallback(System::Object* callback);
    static void ClearFriends(int32_t size);
    static void ClearUsers(int32_t size);
    static void SetFriends(GcUserProfileData& data, int32_t number);
    static void SetUser(GcUserProfileData& data, int32_t number);
    static void SetFriendImage(Texture2D* texture, int32_t number);
    static void SetUserImage(Texture2D* texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(System::Object* callback, int32_t result);
    static void TriggerUsersCallbackWrapper(System::Object* callback);
    static void AchievementCallbackWrapper(System::Object* callback, TorvicArrayOf<GcAchievementData>* result);
    static void ScoreLoaderCallbackWrapper(System::Object* callback, TorvicArrayOf<GcScoreData>* result);
    static void ProgressCallbackWrapper(System::Object* callback, int32_t success);
    static void ScoreCallbackWrapper(System::Object* callback, int32_t success);
    static void LeaderboardCallbackWrapper(System::Object* callback, int32_t success);
    static void TriggerResetAchievementCallback(int32_t result);
    // Creates the local user first when none exists yet.
    static void PopulateLocalUser();

    // The internal calls.
    static void Internal_Authenticate();
    static bool GetAuthenticated();
    static TorvicString* Internal_UserName();
    static TorvicString* Internal_UserID();
    static bool GetIsUnderage();
    static Texture2D* GetUserImage();
    static void Internal_LoadFriends(System::Object* callback);
    static void InternalLoadAchievementDescriptions(System::Object* callback);
    static void InternalLoadAchievements(System::Object* callback);
    static void InternalReportProgress(TorvicString* id, double progress, System::Object* callback);
    static void InternalReportScore(int64_t score, TorvicString* category, System::Object* callback);
    static void InternalLoadScores(TorvicString* category, System::Object* callback);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(TorvicArrayOf<TorvicString*>* userIDs, System::Object* callback);
    static void Internal_ResetAllAchievements();
    static void ShowDefaultAchievementBanner(bool value);
    static void ShowSpecificLeaderboardUI(TorvicString* leaderboardID, int32_t timeScope);

    // Private in the managed class.
    static void SafeClearArray(TorvicArrayOf<UserProfile*>*& array, int32_t size);
    static void SafeSetUserImage(TorvicArrayOf<UserProfile*>*& array, Texture2D* texture, int32_t number);
    bool VerifyAuthentication();
};

// Calls the callback's function with the flag when the callback is set.
void CallWithFlag(System::Object* callback, bool flag);
} // namespace Managed::VorunEngine::SocialPlatforms::GameCenter
