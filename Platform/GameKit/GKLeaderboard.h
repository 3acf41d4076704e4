#pragma once
// A leaderboard request: which board, whose scores, over which time and which ranks. A load
// completes on the GameKit layer's thread with the ranked scores of the range, each player's best
// dated within the time scope; the board's title, maximum range and the local player's score are
// set before the handler runs. Reference counted as the system's objects are: made with one
// reference, and a load holds one until its handler has run.
#include "Platform/GameKit/GKScore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct GKRange
{
    uint64_t location = 1;
    uint64_t length = 25;
};

class GKLeaderboard
{
  public:
    // init: every player.
    static GKLeaderboard* init();
    // initWithPlayers: only these players' scores.
    static GKLeaderboard* initWithPlayers(std::vector<std::string> playerIDs);
    // Any thread; the last release deletes it.
    void retain() { m_RetainCount.fetch_add(1); }
    void release();

    void setIdentifier(std::string value) { m_Identifier = std::move(value); }
    const std::string& identifier() const { return m_Identifier; }
    // 0 the last 24 hours, 1 the last 7 days, 2 (and any other value) all time.
    void setTimeScope(int32_t value) { m_TimeScope = value; }
    int32_t timeScope() const { return m_TimeScope; }
    // 0 every player, 1 the local player's friends (and the local player).
    void setPlayerScope(int32_t value) { m_PlayerScope = value; }
    int32_t playerScope() const { return m_PlayerScope; }
    void setRange(GKRange value) { m_Range = value; }
    GKRange range() const { return m_Range; }
    const std::optional<std::vector<std::string>>& players() const { return m_Players; }

    bool isLoading() const { return m_Loading.load(); }
    // Set by a load, read by its handler (the layer's thread).
    const std::optional<std::string>& title() const { return m_Title; }
    uint64_t maxRange() const { return m_MaxRange; }
    const std::optional<GKScore>& localPlayerScore() const { return m_LocalPlayerScore; }

    // The scores of the range, best first, or the error the store gives "loadScores". An unknown
    // board loads no scores and no title.
    using LoadHandler = std::function<void(const std::vector<GKScore>& scores, const GKError* error)>;
    void loadScoresWithCompletionHandler(LoadHandler handler);

  private:
    GKLeaderboard() = default;
    ~GKLeaderboard() = default;
    void Load(const GameKitStoreData& data);

    std::string m_Identifier;
    int32_t m_TimeScope = 2;
    int32_t m_PlayerScope = 0;
    GKRange m_Range;
    std::optional<std::vector<std::string>> m_Players;
    std::atomic<int32_t> m_RetainCount{1};
    std::atomic<bool> m_Loading{false};
    std::optional<std::string> m_Title;
    uint64_t m_MaxRange = 0;
    std::optional<GKScore> m_LocalPlayerScore;
    std::vector<GKScore> m_Loaded;
};
