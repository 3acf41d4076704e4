/*
 * Binds the managed Game Center platform to the native bridge. A constant table pairs managed
 * method names with small adapters, which turn managed strings and arrays into UTF-8 text, forward
 * to the GameCenter classes and turn text results back into managed strings. Registration merely
 * hands the class list and two steps to the module registry; the per-frame delivery is hooked up
 * when the registry later runs the initialise step. Leaderboards cross the boundary as integer
 * handles holding the native object's address, so a handle is usable from the load call until the
 * dispose call.
 */
#include "Modules/GameCenter/GameCenterModule.h"

#include "Modules/GameCenter/GameCenterAchievements.h"
#include "Modules/GameCenter/GameCenterLeaderboards.h"
#include "Modules/GameCenter/GameCenterLocalUser.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>
#include <optional>

namespace
{
void InitializeGameCenterModule()
{
    // A plain assignment to a fixed slot: running the step again leaves the same single entry, and
    // queued callbacks get no delivery from the player loop until it has run.
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateExecuteGameCenterCallbacks] = &ExecuteGameCenterCallbacks;
}
void CleanupGameCenterModule() {}

// Counted, so a NUL inside the platform's text does not end it.
ScriptingStringPtr ManagedString(const std::string& text)
{
    // The length travels through both conversions: for the three bytes a, NUL, b the count 3
    // reaches the managed string, where a copy by pointer alone would stop after the a.
    const EngineString engineText(text.c_str(), text.size(), kMemString);
    return ScriptingStringNewLength(engineText.c_str(), engineText.size());
}

// Copies the elements in array order into strings of their own, so the result no longer depends on
// the managed array. An empty array gives an empty vector.
std::vector<std::string> Strings(ScriptingArrayPtr array)
{
    std::vector<std::string> strings;
    const uint32_t count = ScriptingArrayLength(array);
    strings.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        ScriptingStringArgument element(reinterpret_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(array, i)));
        // The copy is made from a pointer within the same statement, while a temporary returned by
        // ToUTF8() is still alive. Reading by pointer takes the text up to its first NUL.
        strings.emplace_back(element.ToUTF8().c_str());
    }
    return strings;
}

GameCenter::GcLocalUser& LocalUser() { return GameCenter::GcLocalUser::GetInstance(); }
void Authenticate() { LocalUser().Authenticate(); }
bool GetAuthenticated() { return LocalUser().GetAuthenticated(); }
ScriptingStringPtr InternalUserName() { return ManagedString(LocalUser().GetUserName()); }
ScriptingStringPtr InternalUserID() { return ManagedString(LocalUser().GetUserID()); }
bool GetIsUnderage() { return LocalUser().GetIsUnderage(); }
ScriptingObjectPtr GetUserImage() { return LocalUser().GetUserImage(); }
void LoadFriends(ScriptingObjectPtr callback) { LocalUser().LoadFriends(callback); }
void InternalLoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions(callback);
}
void InternalLoadAchievements(ScriptingObjectPtr callback) { GameCenter::GcAchievement::LoadAchievements(callback); }
void InternalReportProgress(ScriptingStringPtr identifier, double percent, ScriptingObjectPtr callback)
{
    ScriptingStringArgument id(identifier);
    // The bridge takes the callback before the percentage, the reverse of the managed order. The
    // argument wrapper is a named local so that it outlives the call that uses its pointer.
    GameCenter::GcAchievement::ReportProgress(id.ToUTF8OrNull(), callback, percent);
}
void InternalReportScore(int64_t score, ScriptingStringPtr leaderboard, ScriptingObjectPtr callback)
{
    ScriptingStringArgument id(leaderboard);
    GameCenter::GcScore::ReportScore(score, id.ToUTF8OrNull(), callback);
}
void InternalLoadScores(ScriptingStringPtr category, ScriptingObjectPtr callback)
{
    ScriptingStringArgument id(category);
    GameCenter::GcScore::LoadScores(id.ToUTF8OrNull(), callback);
}
void InternalShowAchievementsUI() { GameCenter::GcAchievementDescription::ShowAchievementsUI(); }
void InternalShowLeaderboardUI() { GameCenter::GcLeaderboard::ShowLeaderboardUI(); }
void InternalLoadUsers(ScriptingArrayPtr identifiers, ScriptingObjectPtr callback)
{
    LocalUser().LoadUsers(Strings(identifiers), callback);
}
void ResetAllAchievements() { GameCenter::GcAchievement::ResetAllAchievements(); }
void ShowDefaultAchievementBanner(bool show) { GameCenter::GcAchievement::ShowDefaultAchievementBanner(show); }
// Unlike the plain form, this one makes the bridge set an identifier and a time scope on the
// screen; a null identifier becomes empty text there instead of skipping that step.
void ShowSpecificLeaderboardUI(ScriptingStringPtr identifier, int32_t timeScope)
{
    ScriptingStringArgument id(identifier);
    GameCenter::GcLeaderboard::ShowLeaderboardUI(id.ToUTF8OrNull(), timeScope);
}

// Starts a board load and returns the new native object's address as the handle. The managed owner
// has to pass it to GcLeaderboardDispose when done.
intptr_t GcLeaderboardLoadScores(ScriptingObjectPtr leaderboard, ScriptingStringPtr category, int32_t rangeStart,
                                 int32_t rangeLength, ScriptingArrayPtr userIdentifiers, int32_t playerScope,
                                 int32_t timeScope, ScriptingObjectPtr callback)
{
    ScriptingStringArgument categoryArgument(category);
    // Keeps a null array apart from an empty one: null leaves the optional without a value, while
    // a zero-length array gives it an empty list.
    std::optional<std::vector<std::string>> players;
    if (userIdentifiers != nullptr)
        players = Strings(userIdentifiers);
    return reinterpret_cast<intptr_t>(GameCenter::LoadLeaderboard(leaderboard, categoryArgument.ToUTF8().c_str(),
                                                                  rangeStart, rangeLength, std::move(players),
                                                                  playerScope, timeScope, callback));
}

// The handle is cast straight back with no lookup, so it must be 0 or an address that has not been
// disposed yet. For 0 the answer is false.
bool GcLeaderboardLoading(intptr_t handle)
{
    return GameCenter::IsLeaderboardLoading(reinterpret_cast<const GameCenter::GcLeaderboard*>(handle));
}

// Accepts 0 as well. After a real handle has been passed here, neither this call nor
// GcLeaderboardLoading may see it again.
void GcLeaderboardDispose(intptr_t handle)
{
    GameCenter::DisposeLeaderboard(reinterpret_cast<GameCenter::GcLeaderboard*>(handle));
}

// Joins the class prefix and the member by literal concatenation, so the member must be a string
// literal. The cast drops the function's type: the compiler cannot compare an adapter's parameters
// with the managed declaration, and a change to either has to be matched by hand.
#define GAME_CENTER_CALL(member, function)                                                                             \
    {                                                                                                                  \
        "VorunEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" member, reinterpret_cast<const void*>(&function) \
    }
#define LEADERBOARD_CALL(member, function)                                                                             \
    {                                                                                                                  \
        "VorunEngine.SocialPlatforms.GameCenter.GcLeaderboard::" member, reinterpret_cast<const void*>(&function)      \
    }
// The text is what the runtime looks up, and its spelling varies: "Internal_LoadUsers" has an
// underscore, "InternalLoadScores" has none.
const InternalCallDefinition kGameCenterCalls[] = {
    GAME_CENTER_CALL("Authenticate", Authenticate),
    GAME_CENTER_CALL("GetAuthenticated", GetAuthenticated),
    GAME_CENTER_CALL("Internal_UserName", InternalUserName),
    GAME_CENTER_CALL("Internal_UserID", InternalUserID),
    GAME_CENTER_CALL("GetIsUnderage", GetIsUnderage),
    GAME_CENTER_CALL("GetUserImage", GetUserImage),
    GAME_CENTER_CALL("LoadFriends", LoadFriends),
    GAME_CENTER_CALL("InternalLoadAchievementDescriptions", InternalLoadAchievementDescriptions),
    GAME_CENTER_CALL("InternalLoadAchievements", InternalLoadAchievements),
    GAME_CENTER_CALL("InternalReportProgress", InternalReportProgress),
    GAME_CENTER_CALL("InternalReportScore", InternalReportScore),
    GAME_CENTER_CALL("InternalLoadScores", InternalLoadScores),
    GAME_CENTER_CALL("Internal_ShowAchievementsUI", InternalShowAchievementsUI),
    GAME_CENTER_CALL("Internal_ShowLeaderboardUI", InternalShowLeaderboardUI),
    GAME_CENTER_CALL("Internal_LoadUsers", InternalLoadUsers),
    GAME_CENTER_CALL("ResetAllAchievements", ResetAllAchievements),
    GAME_CENTER_CALL("ShowDefaultAchievementBanner", ShowDefaultAchievementBanner),
    GAME_CENTER_CALL("ShowSpecificLeaderboardUI", ShowSpecificLeaderboardUI),
    LEADERBOARD_CALL("GcLeaderboard_LoadScores", GcLeaderboardLoadScores),
    LEADERBOARD_CALL("GcLeaderboard_Loading", GcLeaderboardLoading),
    LEADERBOARD_CALL("GcLeaderboard_Dispose", GcLeaderboardDispose),
};
#undef GAME_CENTER_CALL
#undef LEADERBOARD_CALL
// Adding or removing an entry has to change this count too, so a lost line stops the build.
static_assert(std::size(kGameCenterCalls) == 21);
// Defined after the array because objects in one source file are initialised in order of
// definition.
const InternalCallTable g_GameCenterCalls(0, kGameCenterCalls, std::size(kGameCenterCalls));
} // namespace

const ModuleClassPairTable& GetGameCenterModuleClasses()
{
    // A function-local static has one address for the whole run, which the registry can keep as a
    // pointer.
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    return s_Table;
}

// Each call appends another table entry, so calling it twice lists the module twice.
void RegisterGameCenterModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetGameCenterModuleClasses());
    registry.initialize.Register(&InitializeGameCenterModule);
    registry.cleanup.Register(&CleanupGameCenterModule);
}
