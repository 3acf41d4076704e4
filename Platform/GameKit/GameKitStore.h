#pragma once
// The JSON file that stands in for the Game Center service on this host: the local player, the
// other players and which of them are friends, the achievement descriptions and the player's
// achievements, the errors that operations answer with, and the API level of the system.
// Reports and resets are written back through a temporary file renamed over the store, so the
// file is whole at every moment. Not thread-safe: the layer serialises its use.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Level 1 is an older system: no friend-player loads, no score player, no controller
// leaderboard identifier. Level 2 has them all.
inline constexpr int32_t kGameKitStoreOldAPILevel = 1;
inline constexpr int32_t kGameKitStoreCurrentAPILevel = 2;

struct GameKitPlayerRecord
{
    std::string alias;
    std::string playerID;
    // A PNG file, relative to the store's folder; empty for none.
    std::string photo;
};

struct GameKitLocalPlayerRecord : GameKitPlayerRecord
{
    bool underage = false;
    bool authenticated = false;
};

struct GameKitAchievementDescriptionRecord
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    int32_t maximumPoints = 0;
    bool hidden = false;
    // A PNG file, relative to the store's folder; empty for none.
    std::string image;
};

struct GameKitAchievementRecord
{
    std::string identifier;
    double percentComplete = 0.0;
    bool hidden = false;
    // Seconds since 1970-01-01 UTC.
    double lastReportedDate = 0.0;
    bool showsCompletionBanner = false;
};

struct GameKitScoreRecord
{
    std::string playerID;
    int64_t value = 0;
    // Seconds since 1970-01-01 UTC.
    double date = 0.0;
    std::string formattedValue;
    bool operator==(const GameKitScoreRecord&) const = default;
};

struct GameKitLeaderboardRecord
{
    std::string identifier;
    std::string title;
    // Best first. A player may have several, each newer one lower than those before it, so
    // that each time scope finds the player's best of its days.
    std::vector<GameKitScoreRecord> scores;
    bool operator==(const GameKitLeaderboardRecord&) const = default;
};

struct GameKitStoreData
{
    int32_t apiLevel = kGameKitStoreCurrentAPILevel;
    GameKitLocalPlayerRecord localPlayer;
    std::vector<GameKitPlayerRecord> players;
    // Player ids of the local player's friends, in the order they load.
    std::vector<std::string> friends;
    std::vector<GameKitAchievementDescriptionRecord> achievementDescriptions;
    std::vector<GameKitAchievementRecord> achievements;
    std::vector<GameKitLeaderboardRecord> leaderboards;
    // The order in which waiting image loads complete: once that many are waiting, the i-th
    // entry names which of them (by request order) completes i-th. Empty: each at once.
    std::vector<int32_t> imageOrder;
    // Operation name (e.g. "loadAchievements") to the error text it answers with.
    std::map<std::string, std::string> errors;
};

class GameKitStore
{
  public:
    // The store read from the file; empty with the reason ("line 3: ..." or the system's error)
    // when it cannot be read.
    static std::optional<GameKitStore> Read(const std::string& path, std::string* reason);
    // The same from text; the path is where Save writes.
    static std::optional<GameKitStore> Parse(const std::string& path, const std::string& text, std::string* reason);

    GameKitStoreData& Data() { return m_Data; }
    const GameKitStoreData& Data() const { return m_Data; }
    const std::string& Path() const { return m_Path; }
    // The folder that photo and image names are relative to.
    std::string Folder() const;
    // The error an operation answers with; null when it succeeds.
    const std::string* ErrorFor(const std::string& operation) const;

    // Writes the achievements (and the leaderboards, once changed) back, leaving the file's other members as they were
    // read. False with the reason when the file cannot be written; the old file is then unchanged.
    bool Save(std::string* reason);

  private:
    std::string m_Path;
    // The file's text as read: members the layer does not model are kept on save.
    std::string m_Text;
    GameKitStoreData m_Data;
    // The leaderboards as last read or written: the member is rewritten only once they change.
    std::vector<GameKitLeaderboardRecord> m_SavedLeaderboards;
};
