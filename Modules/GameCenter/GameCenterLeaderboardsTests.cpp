// Scores and board loads through GameKit's store: reports, the top score by identifier, board
// loads filling the receiver before the queued callback, player lookups, errors, the 64-bit values
// and the disposal of a board whose load is under way.
#include "Modules/GameCenter/GameCenterLeaderboards.h"

#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/GameCenter/GameCenterTestPlatform.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/GameKit/GameKitTestFolder.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

namespace
{
// Three scores on one board, listed out of rank order. The local player holds 4294967295, the
// largest unsigned 32-bit value, and G:3 holds one more, which would read as 0 if cut to 32 bits.
// Only G:2 is a friend. BoardLoadsFillTheReceiverBeforeTheCallback cuts the closing brace to add
// errors.
constexpr char kStore[] = R"({
  "localPlayer": {"alias": "Ada", "playerID": "G:1", "authenticated": true},
  "players": [{"alias": "Bo", "playerID": "G:2"}, {"alias": "Cy", "playerID": "G:3"}],
  "friends": ["G:2"],
  "leaderboards": [{"identifier": "all", "title": "Best", "scores": [
    {"playerID": "G:3", "value": 4294967296, "date": 100, "formattedValue": "4294967296 pts"},
    {"playerID": "G:1", "value": 4294967295, "date": 200, "formattedValue": "4294967295 pts"},
    {"playerID": "G:2", "value": 9000000000, "date": 300, "formattedValue": "9000000000 pts"}]}]
})";
// A delivered score reads as board, value, date, formatted value, player id and rank. Ranks run
// from the highest value down, so 9000000000 is 1, 4294967296 is 2 and the local player's
// 4294967295 is 3.
constexpr char kFirst[] = "all 9000000000 300 9000000000 pts G:2 1";
constexpr char kSecond[] = "all 4294967296 100 4294967296 pts G:3 2";
constexpr char kLocal[] = "all 4294967295 200 4294967295 pts G:1 3";

// Holds the managed callback and receiver through strong handles, so both stay alive while a load
// works with them on GameKit's thread. Each test writes its own store before its first call into
// GameKit.
class GcLeaderboardTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        GameCenter::SetClassesForTests(&GameCenterTestClasses());
        // The list of deliveries is shared by the whole test program, so entries of an earlier
        // test must go first.
        GameCenterTestDeliveries().clear();
        m_Callback.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("cb")));
        m_Receiver.AcquireStrong(NewGameCenterTestReceiver());
    }
    void TearDown() override
    {
        m_Callback.Release();
        m_Receiver.Release();
        StopGameCenterTestGameKit();
    }

    // Keeps the path as well, so that StoredScore can read back the file the layer was given.
    void UseStore(const std::string& text) { SetGameKitStorePath(m_StorePath = m_Folder.Write("store.json", text)); }
    static void Deliver() { DeliverGameCenterTestResults(); }
    // The defaults ask for ranks 1 to 10, which covers all three scores of kStore. The range
    // counts from 1: from 2 with count 1 yields the score ranked 2.
    GameCenter::GcLeaderboard* Load(std::optional<std::vector<std::string>> players, const char* identifier = "all",
                                    int32_t from = 1, int32_t count = 10, int32_t playerScope = 0)
    {
        return GameCenter::LoadLeaderboard(m_Receiver.Resolve(), identifier, from, count, std::move(players),
                                           playerScope, 2, m_Callback.Resolve());
    }
    // Reads the file again rather than asking the layer, so a match shows that the report was
    // written to disk. A missing score gives nullopt, which cannot be mistaken for a stored 0.
    std::optional<int64_t> StoredScore(const std::string& board, const std::string& player)
    {
        std::string reason;
        const std::optional<GameKitStore> store = GameKitStore::Read(m_StorePath, &reason);
        for (const GameKitLeaderboardRecord& record : store->Data().leaderboards)
            for (const GameKitScoreRecord& score : record.scores)
                if (record.identifier == board && score.playerID == player)
                    return score.value;
        return std::nullopt;
    }

    GameKitTestFolder m_Folder;
    std::string m_StorePath;
    ScriptingGCHandle m_Callback;
    ScriptingGCHandle m_Receiver;
};

TEST_F(GcLeaderboardTest, ReportsAreQueuedWithTheirResultAndStored)
{
    UseStore(kStore);
    GameCenter::GcScore::ReportScore(9000000001, "all", m_Callback.Resolve());
    GameCenter::GcScore::ReportScore(5, nullptr, m_Callback.Resolve());
    // With the layer idle both reports are done, so the empty list below means that their results
    // are waiting, not that they are late.
    GameKit::WaitUntilIdle();
    EXPECT_TRUE(GameCenterTestDeliveries().empty()) << "queued for the main thread";
    Deliver();
    EXPECT_EQ(GameCenterTestDeliveries(), (std::vector<std::string>{"Score cb 1", "Score cb 1"}));
    EXPECT_EQ(StoredScore("all", "G:1"), 9000000001);
    EXPECT_EQ(StoredScore("", "G:1"), 5) << "a null board is empty text";

    // Both the layer and the module's own GameKit state are reset, so the store with the error
    // takes the place of the one already loaded.
    GameKit::ResetForTests();
    GameCenter::ResetGameKitForTests();
    UseStore(R"({"errors": {"reportScores": "denied"}})");
    GameCenterTestDeliveries().clear();
    GameCenter::GcScore::ReportScore(1, "all", m_Callback.Resolve());
    Deliver();
    // The error shows only as a 0; its text does not reach the callback.
    EXPECT_EQ(GameCenterTestDeliveries(), std::vector<std::string>{"Score cb 0"});
}

TEST_F(GcLeaderboardTest, AScoreListHoldsTheTopScoreDeliveredAtOnce)
{
    // The first case expects one entry although the board has three. Its logged date is the stored
    // 300 seconds after 1970, hence 00:05:00. The null category becomes empty text, matches no
    // board and gives an empty list, as the failed load does.
    const struct
    {
        const char* store;
        const char* category;
        std::string delivered;
        const char* logged;
    } cases[] = {
        {kStore, "all", std::string("Scores cb [").append(kFirst).append("]"),
         "Nr 0: G:2 - 9000000000 pts - 1970-01-01 00:05:00 +0000\n"},
        {kStore, nullptr, "Scores cb []", nullptr},
        {R"({"errors": {"loadScores": "offline"}})", "all", "Scores cb []", "Failed to load scores offline\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.store);
        GameKit::ResetForTests();
        GameCenter::ResetGameKitForTests();
        UseStore(c.store);
        GameCenterTestDeliveries().clear();
        testing::internal::CaptureStderr();
        GameCenter::GcScore::LoadScores(c.category, m_Callback.Resolve());
        // Deliver is not called in this test: the list must have arrived by the time the layer is
        // idle, unlike the queued report results. Waiting also gets the log written before the
        // capture ends.
        GameKit::WaitUntilIdle();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GameCenterTestDeliveries(), std::vector<std::string>{c.delivered});
        if (c.logged != nullptr)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
}

// The receiver is filled on GameKit's thread; the callback follows on a later frame.
TEST_F(GcLeaderboardTest, BoardLoadsFillTheReceiverBeforeTheCallback)
{
    // Ranks and the maximum range are counted within the chosen players: among friends the local
    // player moves from 3 to 2, and G:3 alone ranks 1. No local score is set when the local player
    // is not among them. When the lookup of ids fails, the load goes on for everyone, so count 1
    // yields the top score with a maximum range of 3.
    const struct
    {
        const char* name;
        std::optional<std::vector<std::string>> players;
        const char* identifier;
        int32_t from, count, playerScope;
        const char* errors;
        std::vector<std::string> filled;
        const char* logged;
    } cases[] = {
        {"everyone",
         std::nullopt,
         "all",
         1,
         10,
         0,
         "{}",
         {std::string("SetScores [") + kFirst + "; " + kSecond + "; " + kLocal + "]",
          std::string("SetLocalScore ") + kLocal, "SetMaxRange 3", "SetTitle 'Best'"},
         nullptr},
        {"a range",
         std::nullopt,
         "all",
         2,
         1,
         0,
         "{}",
         {std::string("SetScores [") + kSecond + "]", std::string("SetLocalScore ") + kLocal, "SetMaxRange 3",
          "SetTitle 'Best'"},
         nullptr},
        {"friends",
         std::nullopt,
         "all",
         1,
         10,
         1,
         "{}",
         {"SetScores [all 9000000000 300 9000000000 pts G:2 1; all 4294967295 200 4294967295 pts G:1 2]",
          "SetLocalScore all 4294967295 200 4294967295 pts G:1 2", "SetMaxRange 2", "SetTitle 'Best'"},
         nullptr},
        {"given players",
         std::vector<std::string>{"G:3", ""},
         "all",
         1,
         10,
         0,
         "{}",
         {"SetScores [all 4294967296 100 4294967296 pts G:3 1]", "SetMaxRange 1", "SetTitle 'Best'"},
         nullptr},
        {"players not found",
         std::vector<std::string>{"G:3"},
         "all",
         1,
         1,
         0,
         R"({"loadPlayers": "unknown"})",
         {std::string("SetScores [") + kFirst + "]", std::string("SetLocalScore ") + kLocal, "SetMaxRange 3",
          "SetTitle 'Best'"},
         "Failed to init leaderboard with player ids unknown\n"},
        {"an unknown board",
         std::nullopt,
         "none",
         1,
         10,
         0,
         "{}",
         {"SetScores []", "SetMaxRange 0", "SetTitle ''"},
         nullptr},
        {"a failed load",
         std::nullopt,
         "all",
         1,
         10,
         0,
         R"({"loadScores": "offline"})",
         {},
         "Failed to load scores offline\n"},
    };
    const std::string store(kStore);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameKit::ResetForTests();
        GameCenter::ResetGameKitForTests();
        // Cuts the store's last brace and closes it again after the errors, giving {..., "errors":
        // {"loadScores": "offline"}} for the failed load. The cases without errors add an empty
        // object.
        UseStore(store.substr(0, store.rfind('}')) + R"(, "errors": )" + c.errors + "}");
        GameCenterTestDeliveries().clear();
        testing::internal::CaptureStderr();
        GameCenter::GcLeaderboard* leaderboard = Load(c.players, c.identifier, c.from, c.count, c.playerScope);
        GameKit::WaitUntilIdle();
        const std::string log = testing::internal::GetCapturedStderr();
        // Checked before Deliver, so the fill calls cannot have come through the main thread's
        // queue. The comparison covers their order too.
        EXPECT_EQ(GameCenterTestDeliveries(), c.filled);
        EXPECT_FALSE(GameCenter::IsLeaderboardLoading(leaderboard));
        Deliver();
        // The callback comes last. An empty fill list marks the failed load, the one case that
        // expects 0; the unknown board still sets empty values and expects 1.
        EXPECT_EQ(GameCenterTestDeliveries().back(),
                  std::string("Leaderboard cb ").append(c.filled.empty() ? "0" : "1"));
        if (c.logged != nullptr)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        GameCenter::DisposeLeaderboard(leaderboard);
    }
}

// A board disposed while its load is under way stays until the load completes, which fills
// nothing and still queues the callback. The layer's thread is held until then.
TEST_F(GcLeaderboardTest, DisposingDuringALoadKeepsTheObjectUntilItsCompletion)
{
    UseStore(kStore);
    // Loaded first: work queued before the load would be dropped.
    GameCenter::LoadGameKit();
    // Without ids the platform board is made at once; with ids it waits for the player lookup, so
    // the disposal meets the load at two different stages.
    for (const bool withPlayers : {false, true})
    {
        SCOPED_TRACE(withPlayers);
        GameCenterTestDeliveries().clear();
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Blocks the layer's thread, so the load queued behind this work cannot complete before
        // the disposal. A shared future is used because the lambda can copy it, which a plain one
        // does not allow.
        GameKit::Perform([released](GameKitStore&) { released.wait(); });
        GameCenter::GcLeaderboard* leaderboard =
            Load(withPlayers ? std::optional<std::vector<std::string>>({"G:2"}) : std::nullopt);
        EXPECT_EQ(GameCenter::IsLeaderboardLoading(leaderboard), !withPlayers)
            << "false until the platform board exists";
        GameCenter::DisposeLeaderboard(leaderboard);
        // Must come before Deliver, since the load stays stuck behind the held work until then.
        release.set_value();
        Deliver();
        // A single entry shows that no fill call reached the receiver. The result is still 1,
        // because the load itself succeeded.
        EXPECT_EQ(GameCenterTestDeliveries(), std::vector<std::string>{"Leaderboard cb 1"});
    }
    EXPECT_FALSE(GameCenter::IsLeaderboardLoading(nullptr));
    GameCenter::DisposeLeaderboard(nullptr);
}
} // namespace
