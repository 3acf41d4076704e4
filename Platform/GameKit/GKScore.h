#pragma once
// One player's score on a leaderboard. Reports complete on the GameKit layer's thread and are
// written to the store; a player keeps only a better score.
#include "Platform/GameKit/GameKitFramework.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GKScore
{
  public:
    GKScore() = default;
    // initWithLeaderboardIdentifier:
    explicit GKScore(std::string identifier) : leaderboardIdentifier(std::move(identifier)) {}

    std::string leaderboardIdentifier;
    int64_t value = 0;
    // Seconds since 1970-01-01 UTC.
    double date = 0.0;
    std::string formattedValue;
    // The scoring player's id; `player` answers it too where the system has score players.
    std::string playerID;
    int32_t rank = 0;

    using Handler = std::function<void(const GKError* error)>;
    // Each score as the local player's, dated now, unless the store gives "reportScores" an error.
    static void reportScores(std::vector<GKScore> scores, Handler handler);
};
