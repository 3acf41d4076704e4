#pragma once
// The Game Center operations not yet on GameKit, as the module's internal calls reach them: one
// operation per call, with the managed callback objects passed through. The bridge made on first
// use does nothing for them; tests put a bridge of their own in its place. The local player is
// GameCenter::GcLocalUser (GameCenterLocalUser.h).
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct GcLeaderboardHandle
{
    // The platform leaderboard (retained); null until the bridge has made it.
    void* leaderboard;
    ScriptingObjectPtr managedLeaderboard;
};
static_assert(sizeof(GcLeaderboardHandle) == 16);

class GameCenterBridge
{
  public:
    virtual ~GameCenterBridge() = default;

    virtual void LoadFriends(ScriptingObjectPtr callback) = 0;
    virtual void LoadUsers(const std::vector<std::string>& identifiers, ScriptingObjectPtr callback) = 0;
    virtual void ReportScore(int64_t score, const char* leaderboard, ScriptingObjectPtr callback) = 0;
    virtual void LoadScores(const char* category, ScriptingObjectPtr callback) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowSpecificLeaderboardUI(const char* identifier, int32_t timeScope) = 0;
    virtual void CreateAndLoadLeaderboard(GcLeaderboardHandle* handle, const std::vector<std::string>& userIdentifiers,
                                          const std::string& category, int32_t rangeStart, int32_t rangeLength,
                                          int32_t playerScope, int32_t timeScope, ScriptingObjectPtr callback) = 0;
    virtual bool IsLeaderboardLoading(GcLeaderboardHandle* handle) = 0;
    virtual void ReleaseLeaderboard(GcLeaderboardHandle* handle) = 0;

    // The process's bridge, made on first use.
    static GameCenterBridge& Get();
    // Replaces the process's bridge (tests); null goes back to the one made on first use.
    static void SetForTests(GameCenterBridge* bridge);
};
