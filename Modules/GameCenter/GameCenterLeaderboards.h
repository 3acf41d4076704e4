#pragma once
// Scores and leaderboards as the managed platform asks for them: score reports, the top score of
// a board by identifier, and board loads that fill a managed GcLeaderboard with a range of scores,
// the local player's score, the maximum range and the title. Completions arrive on GameKit's
// thread; the fill calls run there, the final callback is queued for the main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GKLeaderboard;

namespace GameCenter
{
// The native leaderboard object; its address is the managed proxy's handle.
struct GcLeaderboard
{
    // Retained; null until made (after the player lookup when ids were given).
    GKLeaderboard* m_Leaderboard;
    // The managed GcLeaderboard, kept alive by the platform's list.
    ScriptingObjectPtr m_ScriptingLeaderboard;

    // The leaderboard screen (GameCenterScreens.cpp): the default one, all time; or the board
    // (null is empty text) with the time scope. Main thread; nothing without GameKit.
    static void ShowLeaderboardUI();
    static void ShowLeaderboardUI(const char* identifier, int32_t timeScope);
};
static_assert(sizeof(GcLeaderboard) == 16);

namespace GcScore
{
// A null category is sent as empty text. Queues ScoreCallbackWrapper(callback, success).
void ReportScore(int64_t score, const char* category, ScriptingObjectPtr callback);
// The all-time top score, delivered at once as ScoreLoaderCallbackWrapper(callback, records).
void LoadScores(const char* category, ScriptingObjectPtr callback);
} // namespace GcScore

// Starts a board load; no player ids loads every player's scores. Without GameKit nothing loads
// and nothing is delivered.
GcLeaderboard* LoadLeaderboard(ScriptingObjectPtr receiver, const std::string& identifier, int32_t from, int32_t count,
                               std::optional<std::vector<std::string>> playerIDs, int32_t playerScope,
                               int32_t timeScope, ScriptingObjectPtr callback);
// False for null and while the platform board is not made yet.
bool IsLeaderboardLoading(const GcLeaderboard* leaderboard);
// Frees the object, or, while its load is under way, leaves that to the load's completion, which
// then fills nothing and still queues the callback. Null does nothing.
void DisposeLeaderboard(GcLeaderboard* leaderboard);
// Drops the kept screen wrappers (tests).
void ResetScreensForTests();
} // namespace GameCenter
