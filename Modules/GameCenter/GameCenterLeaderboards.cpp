/*
 * Reports scores and loads leaderboards through GameKit, turning the results into managed records.
 * A plain score list and a board request share LoadLeaderboardScores; a board request also has a
 * native GcLeaderboard, whose receiver gets the scores, range and title before its callback is
 * queued. Completions may arrive after the managed side has disposed the board, so s_LoadsUnderWay
 * decides whether the completion or DisposeLeaderboard frees the object. Both take
 * s_LeaderboardMutex for that decision.
 */
#include "Modules/GameCenter/GameCenterLeaderboards.h"

#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterRecords.h"
#include "Modules/GameCenter/GameCenterScriptingClasses.h"
#include "Platform/Foundation/Assertions/NSLog.h"
#include "Platform/GameKit/GKLeaderboard.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GKScore.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace GameCenter
{
namespace
{
// Guards every native leaderboard object's fields and the loads under way: an object in the map
// has a load that has not completed; true once disposed meanwhile.
std::mutex s_LeaderboardMutex;
std::map<GcLeaderboard*, bool> s_LoadsUnderWay;

// Call with s_LeaderboardMutex held and the object no longer in s_LoadsUnderWay. std::free matches
// the calloc in LoadLeaderboard.
void Free(GcLeaderboard* leaderboard)
{
    if (leaderboard->m_Leaderboard != nullptr)
        leaderboard->m_Leaderboard->release();
    std::free(leaderboard);
}

void FillScoreData(const GKScore& score, GcScoreData& record)
{
    record.m_Category = ManagedText(score.leaderboardIdentifier);
    SplitScoreValue(score.value, record.m_ValueLow, record.m_ValueHigh);
    record.m_Date = DateSeconds(score.date);
    record.m_FormattedValue = ManagedText(score.formattedValue);
    record.m_PlayerID = ManagedText(score.playerID);
    record.m_Rank = score.rank;
}

// Calls the receiver's instance method by name, checked first; exceptions are logged.
void CallReceiver(ScriptingObjectPtr receiver, const char* method, ScriptingArguments arguments)
{
    ScriptingInvocation invocation(receiver, method);
    invocation.arguments = arguments;
    if (!invocation.Check())
        return;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// A board without a local player's score skips SetLocalScore, while the range and title are still
// sent, a missing title as an empty string.
void ApplyLeaderboardInfo(const GKLeaderboard& leaderboard, ScriptingObjectPtr receiver)
{
    if (leaderboard.localPlayerScore().has_value())
    {
        GcScoreData local{};
        FillScoreData(*leaderboard.localPlayerScore(), local);
        ScriptingArguments arguments;
        arguments.AddStruct(&local);
        CallReceiver(receiver, "SetLocalScore", arguments);
    }
    ScriptingArguments maxRange;
    // Keeps the low 32 bits and passes them as signed: 100 stays 100, but 3000000000 would arrive
    // as -1294967296.
    maxRange.AddInt(static_cast<int32_t>(static_cast<uint32_t>(leaderboard.maxRange())));
    CallReceiver(receiver, "SetMaxRange", maxRange);
    ScriptingArguments title;
    title.AddManagedString(ManagedText(leaderboard.title().value_or("")));
    CallReceiver(receiver, "SetTitle", title);
}

// The common load. `owner` is the native object of a board request, null for a plain list.
void LoadLeaderboardScores(GKLeaderboard* leaderboard, GcLeaderboard* owner, ScriptingObjectPtr callback)
{
    // The completion shares this handle, which keeps the managed callback reachable until the load
    // has ended.
    const std::shared_ptr<ScriptingGCHandle> handle = HoldCallback(callback);
    leaderboard->loadScoresWithCompletionHandler(
        [leaderboard, owner, handle](const std::vector<GKScore>& scores, const GKError* error)
        {
            // The completion may run on a thread the scripting runtime does not know, and managed
            // objects are made from here on.
            ScopedScriptingThreadAttach attach(ScriptingDomainGet());
            const GameCenterScriptingClasses* classes = GetClasses();
            const ScriptingClassPtr recordClass = classes != nullptr ? classes->GcScoreData : nullptr;
            // With an error the scores are ignored and the array has length 0, so a plain list
            // still gets its callback, with an empty array.
            const size_t count = error != nullptr ? 0 : scores.size();
            ScriptingArrayPtr array = ScriptingArrayNew(recordClass, sizeof(GcScoreData), count);
            if (error != nullptr)
                NSLog("Failed to load scores %s\n", error->localizedDescription.c_str());
            for (size_t i = 0; i < count; ++i)
            {
                const GKScore& score = scores[i];
                NSLog("Nr %d: %s - %s - %s\n", static_cast<int>(i), score.playerID.c_str(),
                      score.formattedValue.c_str(), DateDescription(score.date).c_str());
                FillScoreData(score,
                              *static_cast<GcScoreData*>(ScriptingArrayElementPtr(array, i, sizeof(GcScoreData))));
            }
            if (owner == nullptr)
            {
                ScriptingArguments arguments;
                arguments.AddObject(handle->Resolve());
                arguments.AddArray(array);
                return InvokeCallback("ScoreLoaderCallbackWrapper", arguments);
            }
            // Held through the receiver's calls, so a dispose on another thread waits instead of
            // clearing the receiver halfway.
            std::lock_guard<std::mutex> lock(s_LeaderboardMutex);
            const bool disposed = s_LoadsUnderWay[owner];
            // Once the entry is gone, a later DisposeLeaderboard frees the object itself. If the
            // dispose came first, this completion does it at the end.
            s_LoadsUnderWay.erase(owner);
            if (error == nullptr && !disposed && owner->m_ScriptingLeaderboard != nullptr)
            {
                ScriptingArguments arguments;
                arguments.AddArray(array);
                CallReceiver(owner->m_ScriptingLeaderboard, "SetScores", arguments);
                ApplyLeaderboardInfo(*leaderboard, owner->m_ScriptingLeaderboard);
            }
            // Queued after the receiver is updated, so the callback finds the new scores in place.
            // It is queued for failed and disposed loads too, with 0 only for an error.
            QueueCallback("LeaderboardCallbackWrapper", *handle, error == nullptr ? 1 : 0);
            if (disposed)
                Free(owner);
        });
}

// Configures the made board and starts its load (any thread).
void StartLoad(GcLeaderboard* owner, GKLeaderboard* made, const std::string& identifier, int32_t from, int32_t count,
               int32_t playerScope, int32_t timeScope, const std::shared_ptr<ScriptingGCHandle>& callback)
{
    {
        // The owner takes over the reference that came with `made`. The lock covers just the swap,
        // as IsLeaderboardLoading reads the field, and is let go before the load starts because
        // the completion takes it again.
        std::lock_guard<std::mutex> lock(s_LeaderboardMutex);
        if (owner->m_Leaderboard != nullptr)
            owner->m_Leaderboard->release();
        owner->m_Leaderboard = made;
    }
    made->setIdentifier(identifier);
    made->setTimeScope(timeScope);
    made->setPlayerScope(playerScope);
    made->setRange(GKRange{static_cast<uint64_t>(from), static_cast<uint64_t>(count)});
    LoadLeaderboardScores(made, owner, callback->Resolve());
}
} // namespace

namespace GcScore
{
// Without the GKScore class this returns and no callback is queued. Otherwise the callback gets 1
// for success and 0 for an error; a null category is sent as an empty identifier.
void ReportScore(int64_t score, const char* category, ScriptingObjectPtr callback)
{
    if (GetGKScoreClass() == nullptr)
        return;
    GKScore report(category != nullptr ? category : "");
    report.value = score;
    const std::shared_ptr<ScriptingGCHandle> handle = HoldCallback(callback);
    GKScore::reportScores({report}, [handle](const GKError* error)
                          { QueueCallback("ScoreCallbackWrapper", *handle, error == nullptr ? 1 : 0); });
}

void LoadScores(const char* category, ScriptingObjectPtr callback)
{
    if (GetGKLeaderboardClass() == nullptr)
        return;
    GKLeaderboard* leaderboard = GKLeaderboard::init();
    leaderboard->setIdentifier(category != nullptr ? category : "");
    leaderboard->setTimeScope(2);
    // Asks for a single entry, starting at rank 1.
    leaderboard->setRange(GKRange{1, 1});
    LoadLeaderboardScores(leaderboard, nullptr, callback);
    // Can be released here because, with a null owner, the completion does not touch the board.
    leaderboard->release();
}
} // namespace GcScore

// Returns the native object at once, before any scores are in; the caller gives it back through
// DisposeLeaderboard. Without the GKLeaderboard class the object is returned with no load begun
// and no callback queued.
GcLeaderboard* LoadLeaderboard(ScriptingObjectPtr receiver, const std::string& identifier, int32_t from, int32_t count,
                               std::optional<std::vector<std::string>> playerIDs, int32_t playerScope,
                               int32_t timeScope, ScriptingObjectPtr callback)
{
    // Zeroed memory makes m_Leaderboard null, which StartLoad, Free and IsLeaderboardLoading test
    // for.
    auto* owner = static_cast<GcLeaderboard*>(std::calloc(1, sizeof(GcLeaderboard)));
    owner->m_ScriptingLeaderboard = receiver;
    if (GetGKLeaderboardClass() == nullptr)
        return owner;
    {
        std::lock_guard<std::mutex> lock(s_LeaderboardMutex);
        // Entered before the player lookup begins, so a dispose during the lookup only marks the
        // object, which StartLoad still has to use.
        s_LoadsUnderWay[owner] = false;
    }
    const std::shared_ptr<ScriptingGCHandle> handle = HoldCallback(callback);
    // Only an absent list skips the lookup; a list that is present but empty still goes through
    // it.
    if (!playerIDs.has_value())
    {
        StartLoad(owner, GKLeaderboard::init(), identifier, from, count, playerScope, timeScope, handle);
        return owner;
    }
    GKPlayer::loadPlayersForIdentifiers(
        std::move(*playerIDs),
        [=](const std::vector<GKPlayer>& players, const GKError* error)
        {
            GKLeaderboard* made = nullptr;
            if (error != nullptr)
            {
                NSLog("Failed to init leaderboard with player ids %s\n", error->localizedDescription.c_str());
                // A failed lookup falls back to a board without a player list, so the request
                // still ends with scores and a callback.
                made = GKLeaderboard::init();
            }
            else
            {
                std::vector<std::string> ids;
                for (const GKPlayer& player : players)
                    ids.push_back(player.playerID);
                made = GKLeaderboard::initWithPlayers(std::move(ids));
            }
            StartLoad(owner, made, identifier, from, count, playerScope, timeScope, handle);
        });
    return owner;
}

// False as well while the player lookup is under way, since m_Leaderboard is set only in
// StartLoad.
bool IsLeaderboardLoading(const GcLeaderboard* leaderboard)
{
    if (leaderboard == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(s_LeaderboardMutex);
    return leaderboard->m_Leaderboard != nullptr && leaderboard->m_Leaderboard->isLoading();
}

// Frees the object now if no load is under way; otherwise it marks the entry and clears the
// receiver, and the completion frees it. Either way the caller must not use the pointer again.
void DisposeLeaderboard(GcLeaderboard* leaderboard)
{
    if (leaderboard == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_LeaderboardMutex);
    const auto underWay = s_LoadsUnderWay.find(leaderboard);
    if (underWay != s_LoadsUnderWay.end())
    {
        underWay->second = true;
        leaderboard->m_ScriptingLeaderboard = nullptr;
        return;
    }
    Free(leaderboard);
}
} // namespace GameCenter
