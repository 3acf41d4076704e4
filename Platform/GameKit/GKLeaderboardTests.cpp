// Leaderboard loads and score reports against the store: ranks, ranges, player filters and
// scopes, the board's information, errors, reports written back to the file, and the friend
// and player lookups.
#include "Platform/GameKit/GKLeaderboard.h"

#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitStore.h"
#include "Platform/GameKit/GameKitTestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace
{
// The test's reference, released when the test is done with the board.
std::shared_ptr<GKLeaderboard> Held(GKLeaderboard* leaderboard)
{
    // The board's destructor is private, so the pointer gives back its reference instead of
    // deleting.
    return std::shared_ptr<GKLeaderboard>(leaderboard, [](GKLeaderboard* held) { held->release(); });
}

// The scores are stored out of rank order, so a load has to sort them. Two values do not fit in 32
// bits: 4294967296 is 2 to the power 32 and would become 0 if cut short, ranking below 70.
constexpr char kStore[] = R"({
  "localPlayer": {"alias": "Ada", "playerID": "G:1", "authenticated": true},
  "players": [{"alias": "Bo", "playerID": "G:2"}, {"alias": "Cy", "playerID": "G:3"}],
  "friends": ["G:2"],
  "leaderboards": [{"identifier": "all", "title": "Best", "scores": [
    {"playerID": "G:3", "value": 4294967296, "date": 100, "formattedValue": "4294967296 pts"},
    {"playerID": "G:1", "value": 70, "date": 200, "formattedValue": "70 pts"},
    {"playerID": "G:2", "value": 9000000000, "date": 300, "formattedValue": "9000000000 pts"}]}]
})";

class GKLeaderboardTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Path = m_Folder.Write("store.json", kStore);
        SetGameKitStorePath(m_Path);
        GameKitBundle* bundle = GameKitBundle::bundleWithPath(kGameKitFrameworkPath);
        // A fatal failure here keeps the test body from running against a framework that did not
        // load.
        ASSERT_TRUE(bundle != nullptr && bundle->load());
    }
    void TearDown() override { GameKit::ResetForTests(); }

    // What one load gave its handler, flattened to text so that order, values and ranks are
    // compared at once. The thread flag starts as true, so a handler that never ran fails the
    // check for another thread.
    struct Loaded
    {
        std::string scores; // "player:value:rank" each
        std::string error;
        bool onCallersThread = true;
    };
    static Loaded Load(const std::shared_ptr<GKLeaderboard>& leaderboard)
    {
        Loaded loaded;
        const std::thread::id caller = std::this_thread::get_id();
        leaderboard->loadScoresWithCompletionHandler(
            [&](const std::vector<GKScore>& scores, const GKError* error)
            {
                loaded.onCallersThread = std::this_thread::get_id() == caller;
                for (const GKScore& score : scores)
                    loaded.scores +=
                        score.playerID + ":" + std::to_string(score.value) + ":" + std::to_string(score.rank) + " ";
                loaded.error = error != nullptr ? error->localizedDescription : "";
            });
        // The handler writes to this function's locals from another thread, so they must not be
        // returned or destroyed before the layer is idle.
        GameKit::WaitUntilIdle();
        return loaded;
    }

    GameKitTestFolder m_Folder;
    std::string m_Path;
};

// The cases vary the player list, the player scope and the range over the same three scores. In
// "friends", G:3 is dropped, so the local player moves up from rank 3 to rank 2 and the maximum
// range falls to 2. A narrower range alone leaves the maximum at 3, since it is counted before the
// cut.
TEST_F(GKLeaderboardTest, LoadsRankTheRangeOfThePlayersAsked)
{
    const struct
    {
        const char* name;
        std::optional<std::vector<std::string>> players;
        int32_t playerScope;
        GKRange range;
        const char* scores;
        uint64_t maxRange;
        bool hasLocalScore;
    } cases[] = {
        {"everyone", std::nullopt, 0, {1, 10}, "G:2:9000000000:1 G:3:4294967296:2 G:1:70:3 ", 3, true},
        {"the top one", std::nullopt, 0, {1, 1}, "G:2:9000000000:1 ", 3, true},
        {"from rank 2", std::nullopt, 0, {2, 5}, "G:3:4294967296:2 G:1:70:3 ", 3, true},
        {"past the end", std::nullopt, 0, {4, 5}, "", 3, true},
        {"friends", std::nullopt, 1, {1, 10}, "G:2:9000000000:1 G:1:70:2 ", 2, true},
        {"given players", std::vector<std::string>{"G:3"}, 0, {1, 10}, "G:3:4294967296:1 ", 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto leaderboard = Held(c.players ? GKLeaderboard::initWithPlayers(*c.players) : GKLeaderboard::init());
        leaderboard->setIdentifier("all");
        leaderboard->setPlayerScope(c.playerScope);
        leaderboard->setRange(c.range);
        EXPECT_FALSE(leaderboard->isLoading());
        const Loaded loaded = Load(leaderboard);
        EXPECT_FALSE(loaded.onCallersThread);
        EXPECT_EQ(loaded.error, "");
        EXPECT_EQ(loaded.scores, c.scores);
        EXPECT_FALSE(leaderboard->isLoading());
        EXPECT_EQ(leaderboard->maxRange(), c.maxRange);
        // Holds for "past the end" too: a range without scores still loads the board's title.
        EXPECT_EQ(leaderboard->title(), std::optional<std::string>("Best"));
        EXPECT_EQ(leaderboard->localPlayerScore().has_value(), c.hasLocalScore);
    }
    // A board the store does not have ends in an empty result without a title.
    auto unknown = Held(GKLeaderboard::init());
    unknown->setIdentifier("none");
    EXPECT_EQ(Load(unknown).scores, "");
    EXPECT_FALSE(unknown->title().has_value());
}

// The reports build on each other in one store. The 50 is below the stored 70 and changes nothing;
// 4294967297 is one more than G:3's score, so G:1 rises to rank 2 and G:3 drops to rank 3.
TEST_F(GKLeaderboardTest, ReportsKeepEachPlayersBestAndAreWrittenBack)
{
    const struct
    {
        int64_t value;
        const char* scores;
    } reports[] = {
        {50, "G:2:9000000000:1 G:3:4294967296:2 G:1:70:3 "},
        {4294967297, "G:2:9000000000:1 G:1:4294967297:2 G:3:4294967296:3 "},
    };
    for (const auto& r : reports)
    {
        SCOPED_TRACE(r.value);
        GKScore score("all");
        score.value = r.value;
        // Tells a handler that was never called from one that reported success, which empties the
        // text.
        std::string error = "not called";
        GKScore::reportScores({score}, [&](const GKError* e) { error = e != nullptr ? e->localizedDescription : ""; });
        GameKit::WaitUntilIdle();
        EXPECT_EQ(error, "");
        auto leaderboard = Held(GKLeaderboard::init());
        leaderboard->setIdentifier("all");
        EXPECT_EQ(Load(leaderboard).scores, r.scores);
    }
    std::string reason;
    // Read afresh from the file, so the checks below see what was written and not what the layer
    // holds in memory.
    const std::optional<GameKitStore> saved = GameKitStore::Read(m_Path, &reason);
    ASSERT_TRUE(saved.has_value()) << reason;
    ASSERT_EQ(saved->Data().leaderboards.size(), 1u);
    EXPECT_EQ(saved->Data().leaderboards[0].title, "Best");
    // Still three: the higher report took the place of the 70 and was not added beside it.
    EXPECT_EQ(saved->Data().leaderboards[0].scores.size(), 3u);
    EXPECT_EQ(saved->Data().leaderboards[0].scores[1].value, 4294967297);
    EXPECT_EQ(saved->Data().players.size(), 2u) << "the other members stay";

    // A new board is made by its first report.
    GKScore first("weekly");
    first.value = 5;
    GKScore::reportScores({first}, [](const GKError*) {});
    GameKit::WaitUntilIdle();
    // The report named no player, so the G:1 expected here shows that it was credited to the local
    // player.
    auto weekly = Held(GKLeaderboard::init());
    weekly->setIdentifier("weekly");
    EXPECT_EQ(Load(weekly).scores, "G:1:5:1 ");
}

// Scores dated back from now by hours: each scope ranks every player's best of its days, and a
// report keeps the player's older higher scores for the scopes that reach them.
TEST_F(GKLeaderboardTest, TimeScopesRankEachPlayersBestOfTheirDays)
{
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Builds one score record as JSON, dated the given hours before now. With 240 hours the date
    // is 864000 seconds back, which is ten days.
    const auto score = [&](const char* player, int64_t value, double hoursAgo)
    {
        return std::string(R"({"playerID": ")") + player + R"(", "value": )" + std::to_string(value) + R"(, "date": )" +
               std::to_string(now - hoursAgo * 3600.0) + "}";
    };
    // Two scores lie within a day (2 and 1 hours), one more within a week (72 hours), and the
    // other two only within all time (240 and 720 hours). G:1 has a score in each group, lower the
    // newer it is, so its best differs from scope to scope.
    m_Path = m_Folder.Write("timed.json", R"({"localPlayer": {"playerID": "G:1", "authenticated": true},
        "leaderboards": [{"identifier": "timed", "scores": [)" +
                                              score("G:3", 900, 240) + "," + score("G:1", 500, 720) + "," +
                                              score("G:2", 400, 2) + "," + score("G:1", 300, 72) + "," +
                                              score("G:1", 100, 1) + "]}]}");
    // SetUp has already loaded the other store, so the layer is reset before it is pointed at this
    // one.
    GameKit::ResetForTests();
    SetGameKitStorePath(m_Path);
    ASSERT_TRUE(GameKitBundle::bundleWithPath(kGameKitFrameworkPath)->load());

    // Before the report, scope 0 finds only 100 for G:1, scope 1 reaches back to the 300, and
    // scope 2 to the 500. The 7 is no defined scope and must rank as all time does. After a report
    // of 200 only scope 0 changes, as the wider scopes still reach higher scores.
    const struct
    {
        int32_t timeScope;
        const char* scores;
        int64_t localScore;
    } before[] =
        {
            {0, "G:2:400:1 G:1:100:2 ", 100},
            {1, "G:2:400:1 G:1:300:2 ", 300},
            {2, "G:3:900:1 G:1:500:2 G:2:400:3 ", 500},
            {7, "G:3:900:1 G:1:500:2 G:2:400:3 ", 500},
        },
      after[] = {
          {0, "G:2:400:1 G:1:200:2 ", 200},
          {1, "G:2:400:1 G:1:300:2 ", 300},
          {2, "G:3:900:1 G:1:500:2 G:2:400:3 ", 500},
      };
    // Generic because the two tables differ in length and so in type. A failed ASSERT leaves only
    // this lambda, not the test.
    const auto check = [&](const auto& cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.timeScope);
            auto leaderboard = Held(GKLeaderboard::init());
            leaderboard->setIdentifier("timed");
            leaderboard->setTimeScope(c.timeScope);
            // The load has to come first: it is what sets the local player's score read below.
            EXPECT_EQ(Load(leaderboard).scores, c.scores);
            ASSERT_TRUE(leaderboard->localPlayerScore().has_value());
            EXPECT_EQ(leaderboard->localPlayerScore()->value, c.localScore);
        }
    };
    check(before);
    EXPECT_EQ(Held(GKLeaderboard::init())->timeScope(), 2) << "all time unless set";

    GKScore reported("timed");
    reported.value = 200;
    GKScore::reportScores({reported}, [](const GKError*) {});
    GameKit::WaitUntilIdle();
    check(after);
    std::string reason;
    const std::optional<GameKitStore> saved = GameKitStore::Read(m_Path, &reason);
    ASSERT_TRUE(saved.has_value()) << reason;
    std::string kept;
    for (const GameKitScoreRecord& stored : saved->Data().leaderboards.at(0).scores)
        kept += stored.playerID + ":" + std::to_string(stored.value) + " ";
    // The 200 is both newer and higher than the 100, so no scope could pick the 100 again. The 300
    // and 500 are older but higher, and the wider scopes still need them.
    EXPECT_EQ(kept, "G:3:900 G:1:500 G:2:400 G:1:300 G:1:200 ") << "the report replaced only the lower 100";
}

// Each operation is failed by the store entry under its own name, and the handler must receive
// that entry's text unchanged.
TEST_F(GKLeaderboardTest, StoreErrorsFailTheirOperations)
{
    m_Path = m_Folder.Write("errors.json", R"({"errors": {"loadScores": "offline", "reportScores": "denied",
                                              "loadPlayers": "unknown"}})");
    GameKit::ResetForTests();
    SetGameKitStorePath(m_Path);
    ASSERT_TRUE(GameKitBundle::bundleWithPath(kGameKitFrameworkPath)->load());
    auto leaderboard = Held(GKLeaderboard::init());
    EXPECT_EQ(Load(leaderboard).error, "offline");
    // The failing path has to clear the loading flag as well, or the board would seem busy for
    // good.
    EXPECT_FALSE(leaderboard->isLoading());
    std::string reported, looked;
    GKScore::reportScores({GKScore("all")}, [&](const GKError* e) { reported = e ? e->localizedDescription : ""; });
    GKPlayer::loadPlayersForIdentifiers({"G:2"}, [&](const std::vector<GKPlayer>&, const GKError* e)
                                        { looked = e ? e->localizedDescription : ""; });
    GameKit::WaitUntilIdle();
    EXPECT_EQ(reported, "denied");
    EXPECT_EQ(looked, "unknown");
    // The file started without any leaderboards, so finding the word would mean that the refused
    // report had created its board.
    EXPECT_EQ(GameKitTestFolder::Read(m_Path).find("leaderboards"), std::string::npos) << "nothing written";
}

// G:9 is unknown and is left out without failing the lookup. G:1 is not among the stored players
// but is found as the local player. The names follow the order asked, so Cy comes before Ada.
TEST_F(GKLeaderboardTest, PlayerLookupsAnswerTheKnownIdsInOrder)
{
    std::string found;
    GKPlayer::loadPlayersForIdentifiers({"G:3", "G:9", "G:1"},
                                        [&](const std::vector<GKPlayer>& players, const GKError*)
                                        {
                                            for (const GKPlayer& player : players)
                                                found += player.alias + " ";
                                        });
    GameKit::WaitUntilIdle();
    EXPECT_EQ(found, "Cy Ada ");
}
} // namespace

namespace
{
// G:2 is the only friend in the store, and a plus after a name stands for the friend mark. Bo must
// carry it both when loaded as a friend and when looked up by identifier, while Cy, looked up in
// the same call, must not.
TEST_F(GKLeaderboardTest, FriendsLoadAsPlayersOrIdsAndLookupsMarkThem)
{
    GKLocalPlayer* local = GKLocalPlayer::localPlayer();
    ASSERT_NE(local, nullptr);
    // Each of the three requests fills its own text, and the single wait below covers them all;
    // the texts are captured by reference and must outlive it.
    std::string players, ids, marked;
    local->loadFriendPlayersWithCompletionHandler(
        [&](const std::vector<GKPlayer>& friends, const GKError*)
        {
            for (const GKPlayer& player : friends)
                players += player.alias + (player.isFriend ? "+ " : " ");
        });
    local->loadFriendsWithCompletionHandler(
        [&](const std::vector<std::string>& friendIDs, const GKError*)
        {
            for (const std::string& id : friendIDs)
                ids += id + " ";
        });
    GKPlayer::loadPlayersForIdentifiers({"G:2", "G:3"},
                                        [&](const std::vector<GKPlayer>& found, const GKError*)
                                        {
                                            for (const GKPlayer& player : found)
                                                marked += player.alias + (player.isFriend ? "+ " : " ");
                                        });
    GameKit::WaitUntilIdle();
    EXPECT_EQ(players, "Bo+ ");
    EXPECT_EQ(ids, "G:2 ");
    EXPECT_EQ(marked, "Bo+ Cy ");
}
} // namespace
