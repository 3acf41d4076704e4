/*
 * Adds reported scores to the store's leaderboards as the local player's. reportScores queues one
 * piece of layer work, in which ChangeAndSave runs Record for each score and then saves once, so a
 * report is kept or undone as a whole.
 */
#include "Platform/GameKit/GKScore.h"

#include "Platform/GameKit/GKStoreChange.h"

#include <algorithm>
#include <chrono>

namespace
{
double ScoreNow() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

void Record(GameKitStoreData& data, const GKScore& score, double now)
{
    GameKitLeaderboardRecord* board = nullptr;
    for (GameKitLeaderboardRecord& stored : data.leaderboards)
        if (stored.identifier == score.leaderboardIdentifier)
            board = &stored;
    // A board is made on its first score.
    if (board == nullptr)
        board = &data.leaderboards.emplace_back(GameKitLeaderboardRecord{score.leaderboardIdentifier, {}, {}});
    const std::string& player = data.localPlayer.playerID;
    auto& scores = board->scores;
    // The newest score outranks the player's older ones that are no higher in every time scope;
    // older higher ones stay for the scopes that reach back to them.
    std::erase_if(scores, [&](const GameKitScoreRecord& stored)
                  { return stored.playerID == player && stored.value <= score.value && stored.date <= now; });
    // With 50 and 80 stored, a report of 60 drops the 50 and leaves 80, 60. The date and text come
    // from here, not from the reported score.
    scores.push_back(GameKitScoreRecord{player, score.value, now, std::to_string(score.value)});
    // Highest first; being stable, the sort leaves an earlier score ahead of a later equal one.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const GameKitScoreRecord& a, const GameKitScoreRecord& b) { return a.value > b.value; });
}
} // namespace

void GKScore::reportScores(std::vector<GKScore> scores, Handler handler)
{
    GameKit::Perform(
        [scores = std::move(scores), handler = std::move(handler)](GameKitStore& store)
        {
            // One time serves the whole report, so 10 and then 20 on one board leave only the 20.
            const double now = ScoreNow();
            GameKit::ChangeAndSave(
                store, "reportScores",
                [&](GameKitStoreData& data)
                {
                    for (const GKScore& score : scores)
                        Record(data, score, now);
                },
                handler);
        });
}
