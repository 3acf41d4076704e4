/*
 * Answers a leaderboard request from the store's scores. A load drops the previous results, finds
 * the board, filters its scores by player and date, keeps each player's best, ranks them and cuts
 * out the range. The results stay in the object for the handler to read, and a reference taken by
 * the load keeps the object alive until then.
 */
#include "Platform/GameKit/GKLeaderboard.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace
{
constexpr int32_t kTimeScopeToday = 0;
constexpr int32_t kTimeScopeWeek = 1;
constexpr double kSecondsPerDay = 86400.0;

// Seconds since 1970 from which a score counts in the scope.
double ScopeStart(int32_t timeScope)
{
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (timeScope == kTimeScopeToday)
        return now - kSecondsPerDay;
    if (timeScope == kTimeScopeWeek)
        return now - 7 * kSecondsPerDay;
    return -std::numeric_limits<double>::infinity();
}
} // namespace

GKLeaderboard* GKLeaderboard::init() { return new GKLeaderboard(); }

GKLeaderboard* GKLeaderboard::initWithPlayers(std::vector<std::string> playerIDs)
{
    GKLeaderboard* leaderboard = init();
    // An empty list is still a filter and counts nobody, unlike init, which leaves the list unset.
    leaderboard->m_Players = std::move(playerIDs);
    return leaderboard;
}

void GKLeaderboard::Load(const GameKitStoreData& data)
{
    // Cleared before the board is looked up, so an unknown board does not show the results of an
    // earlier load.
    m_Loaded.clear();
    m_Title.reset();
    m_LocalPlayerScore.reset();
    m_MaxRange = 0;
    const GameKitLeaderboardRecord* board = nullptr;
    for (const GameKitLeaderboardRecord& stored : data.leaderboards)
        if (stored.identifier == m_Identifier)
            board = &stored;
    if (board == nullptr)
        return;
    m_Title = board->title;
    const std::string& local = data.localPlayer.playerID;
    const auto counts = [&](const std::string& player)
    {
        // A given player list replaces the player scope altogether.
        if (m_Players.has_value())
            return std::find(m_Players->begin(), m_Players->end(), player) != m_Players->end();
        return m_PlayerScope != 1 || player == local ||
               std::find(data.friends.begin(), data.friends.end(), player) != data.friends.end();
    };
    // Each counted player's best score of the scope.
    const double since = ScopeStart(m_TimeScope);
    std::vector<GameKitScoreRecord> ranked;
    for (const GameKitScoreRecord& score : board->scores)
    {
        if (!counts(score.playerID) || score.date < since)
            continue;
        const auto best = std::find_if(ranked.begin(), ranked.end(),
                                       [&](const GameKitScoreRecord& kept) { return kept.playerID == score.playerID; });
        if (best == ranked.end())
            ranked.push_back(score);
        else if (score.value > best->value)
            *best = score;
    }
    // Stable, so equal values stay in the order their players first appear on the board; they
    // still get different ranks.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const GameKitScoreRecord& a, const GameKitScoreRecord& b) { return a.value > b.value; });
    m_MaxRange = ranked.size();
    for (size_t i = 0; i < ranked.size(); ++i)
    {
        GKScore score(m_Identifier);
        score.value = ranked[i].value;
        score.date = ranked[i].date;
        score.formattedValue = ranked[i].formattedValue;
        score.playerID = ranked[i].playerID;
        score.rank = static_cast<int32_t>(i + 1);
        // Checked before the range, so the local player's score is set even when its rank is not
        // among those returned.
        if (score.playerID == local)
            m_LocalPlayerScore = score;
        const uint64_t rank = i + 1;
        // Subtracting avoids the overflow that location + length could have, and the first test
        // keeps the difference from wrapping. Range {2, 5} rejects rank 1 and takes ranks 2 to 6.
        if (rank >= m_Range.location && rank - m_Range.location < m_Range.length)
            m_Loaded.push_back(std::move(score));
    }
}

void GKLeaderboard::release()
{
    if (m_RetainCount.fetch_sub(1) == 1)
        delete this;
}

void GKLeaderboard::loadScoresWithCompletionHandler(LoadHandler handler)
{
    m_Loading.store(true);
    // Taken before the work is queued, while the caller's own reference still holds the object;
    // the caller may release it as soon as this call returns.
    retain();
    GameKit::Perform(
        [this, handler = std::move(handler)](GameKitStore& store)
        {
            if (const std::string* error = store.ErrorFor("loadScores"))
            {
                // Cleared before the handler runs, so the handler already sees the load as
                // finished. The results of an earlier load are left in place on this path.
                m_Loading.store(false);
                const GKError failure{*error};
                handler({}, &failure);
            }
            else
            {
                Load(store.Data());
                m_Loading.store(false);
                handler(m_Loaded, nullptr);
            }
            release();
        });
}
