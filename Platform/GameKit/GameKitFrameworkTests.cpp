/*
 * Runs the GameKit bundle and the achievement calls over real store files. A test writes JSON into
 * its own folder, names that file as the store, opens and loads the bundle, then issues
 * operations. Their handlers run on the layer's thread, so a test calls WaitUntilIdle before it
 * trusts captured results or reads the file back. The loaded store and the bundle's state are
 * shared by the whole process, so the fixture resets them after each test.
 */
#include "Platform/GameKit/GameKitFramework.h"

#include "Platform/GameKit/GKAchievement.h"
#include "Platform/GameKit/GameKitTestFolder.h"
#include "Platform/UIKit/ShellClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
class GameKitFrameworkTest : public testing::Test
{
  protected:
    // TearDown runs before the fixture's members are destroyed, so the layer forgets the store
    // while m_Folder still exists.
    void TearDown() override { GameKit::ResetForTests(); }

    // The bundle loaded over a store of the text; null when it does not load.
    GameKitBundle* Load(const std::string& text)
    {
        m_StorePath = m_Folder.Write("store.json", text);
        // The path must be set before the bundle is asked for, since bundleWithPath gives null
        // while no store is named.
        SetGameKitStorePath(m_StorePath);
        GameKitBundle* bundle = GameKitBundle::bundleWithPath(kGameKitFrameworkPath);
        // Null covers both a missing bundle and a failed load. A test that expects the failure
        // fetches the bundle again by its path.
        return bundle != nullptr && bundle->load() ? bundle : nullptr;
    }

    GameKitTestFolder m_Folder;
    std::string m_StorePath;
};

TEST_F(GameKitFrameworkTest, TheBundleExistsOnlyAtItsPathAndWithAStore)
{
    // No store is named yet, so even the right path finds nothing. This relies on earlier tests
    // having reset the layer.
    EXPECT_EQ(GameKitBundle::bundleWithPath(kGameKitFrameworkPath), nullptr);
    SetGameKitStorePath(m_Folder.Write("store.json", "{}"));
    // The path is matched exactly: one trailing slash is enough to miss.
    EXPECT_EQ(GameKitBundle::bundleWithPath("/System/Library/Frameworks/GameKit.framework/"), nullptr);
    EXPECT_EQ(GameKitBundle::bundleWithPath("/System/Library/Frameworks/UIKit.framework"), nullptr);
    GameKitBundle* bundle = GameKitBundle::bundleWithPath(kGameKitFrameworkPath);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->classNamed("GKLocalPlayer"), nullptr) << "no classes before the load";
    ASSERT_TRUE(bundle->load());
    for (const char* name : {"GKScore", "GKAchievement", "GKAchievementDescription", "GKLeaderboard", "GKPlayer",
                             "GKGameCenterViewController", "GKLocalPlayer"})
    {
        ASSERT_NE(bundle->classNamed(name), nullptr) << name;
        EXPECT_STREQ(bundle->classNamed(name)->name(), name);
    }
    EXPECT_EQ(bundle->classNamed("GKTurnBasedMatch"), nullptr);
}

TEST_F(GameKitFrameworkTest, AnUnreadableStoreLeavesGameKitAbsentAndTheFileUntouched)
{
    // Capturing starts before Load, because the reason is logged during that first load.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load("{\"apiLevel\": 9}"), nullptr);
    GameKitBundle* bundle = GameKitBundle::bundleWithPath(kGameKitFrameworkPath);
    EXPECT_FALSE(bundle->load()) << "not retried";
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string entry = "GameKit store '" + m_StorePath + "' cannot be read: \"apiLevel\" is neither 1 nor 2";
    ASSERT_NE(log.find(entry), std::string::npos) << log;
    // The second search starts one character past the first match, so finding nothing means both
    // load calls together logged one entry.
    EXPECT_EQ(log.find(entry, log.find(entry) + 1), std::string::npos) << "reported once";
    EXPECT_EQ(bundle->classNamed("GKLocalPlayer"), nullptr);
    bool ran = false;
    // With no store loaded the reset is dropped rather than answered with an error, so its handler
    // does not run even once the queue is idle.
    GKAchievement::resetAchievementsWithCompletionHandler([&](const GKError*) { ran = true; });
    GameKit::WaitUntilIdle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(GameKitTestFolder::Read(m_StorePath), "{\"apiLevel\": 9}");
}

TEST_F(GameKitFrameworkTest, NewerSelectorsAnswerByTheStoresAPILevel)
{
    // These selectors are answered at level 2 and not at level 1, while setAuthenticateHandler: is
    // answered at both.
    const struct
    {
        const char* className;
        const char* selector;
    } newer[] = {{"GKLocalPlayer", "loadFriendPlayersWithCompletionHandler:"},
                 {"GKScore", "player"},
                 {"GKGameCenterViewController", "leaderboardIdentifier"}};
    for (int32_t level : {kGameKitStoreOldAPILevel, kGameKitStoreCurrentAPILevel})
    {
        // A bundle reads its store once, so without this reset the second pass would still answer
        // from the level 1 store.
        GameKit::ResetForTests();
        GameKitBundle* bundle = Load("{\"apiLevel\": " + std::to_string(level) + "}");
        ASSERT_NE(bundle, nullptr);
        for (const auto& c : newer)
            EXPECT_EQ(bundle->classNamed(c.className)->instancesRespondToSelector(c.selector),
                      level == kGameKitStoreCurrentAPILevel)
                << c.className << " " << c.selector << " at level " << level;
        EXPECT_TRUE(bundle->classNamed("GKLocalPlayer")->instancesRespondToSelector("setAuthenticateHandler:"));
    }
}

TEST_F(GameKitFrameworkTest, AchievementsCompleteOnTheLayersThreadAndReachTheStore)
{
    ASSERT_NE(Load(R"({"achievements": [{"identifier": "a", "percentComplete": 60}]})"), nullptr);
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id loadThread;
    std::vector<GKAchievement> loaded;
    // The handlers capture locals by reference, so the test must not read them, or return, before
    // WaitUntilIdle.
    GKAchievement::loadAchievementsWithCompletionHandler(
        [&](const std::vector<GKAchievement>& achievements, const GKError* error)
        {
            loadThread = std::this_thread::get_id();
            EXPECT_EQ(error, nullptr);
            loaded = achievements;
        });
    GKAchievement report("a");
    report.percentComplete = 70.0;
    report.showsCompletionBanner = true;
    GKAchievement added("b");
    added.percentComplete = 100.0;
    bool reported = false;
    // Queued behind the load, and work runs in submission order, so the load still sees 60 and not
    // the 70 reported here.
    GKAchievement::reportAchievements({report, added}, [&](const GKError* error) { reported = error == nullptr; });
    GameKit::WaitUntilIdle();

    EXPECT_NE(loadThread, caller);
    // A default id belongs to no thread, so this shows that the handler ran at all; the line above
    // would also pass if it had not.
    EXPECT_NE(loadThread, std::thread::id());
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_DOUBLE_EQ(loaded[0].percentComplete, 60.0);
    EXPECT_TRUE(reported);
    std::string reason;
    // Reading the file afresh shows that the report reached the disk and not just the store in
    // memory.
    const auto written = GameKitStore::Read(m_StorePath, &reason);
    ASSERT_TRUE(written.has_value()) << reason;
    // The report updates "a" in place and appends "b", which the store did not hold.
    ASSERT_EQ(written->Data().achievements.size(), 2u);
    EXPECT_DOUBLE_EQ(written->Data().achievements[0].percentComplete, 70.0);
    EXPECT_TRUE(written->Data().achievements[0].showsCompletionBanner);
    // The store gave no date, so it was read as 0.0; a larger value means that reporting set it.
    EXPECT_GT(written->Data().achievements[0].lastReportedDate, 0.0);
    EXPECT_TRUE(written->Data().achievements[1].showsCompletionBanner == false);

    bool reset = false;
    GKAchievement::resetAchievementsWithCompletionHandler([&](const GKError* error) { reset = error == nullptr; });
    GameKit::WaitUntilIdle();
    EXPECT_TRUE(reset);
    EXPECT_TRUE(GameKitStore::Read(m_StorePath, &reason)->Data().achievements.empty());
}

TEST_F(GameKitFrameworkTest, AScriptedClockJumpsOnlyOnceTheQueuedWorkHasRun)
{
    ASSERT_NE(Load(R"({"achievements": [{"identifier": "a", "percentComplete": 60}]})"), nullptr);
    ScriptedShellClock clock;
    // Written on the layer's thread and read on this one, hence atomic. The value -1 means not
    // answered yet.
    std::atomic<double> answeredAt{-1.0};
    // The answer lingers, so a jump that does not wait for it lands first; one that waits never
    // moves the clock under it, whatever the lingering's length.
    GKAchievement::loadAchievementsWithCompletionHandler(
        [&](const std::vector<GKAchievement>&, const GKError*)
        {
            // Holds the answer for up to 200 ms while the clock reads 0. If the clock jumps
            // meanwhile, the loop ends early and 1.0 is recorded, which fails the check below.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while (clock.Now() == 0.0 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            answeredAt = clock.Now();
        });
    clock.WaitUntil(1.0);
    EXPECT_EQ(answeredAt.load(), 0.0) << "the answer ran before the jump";
    EXPECT_EQ(clock.Now(), 1.0);
    // Even when the checks above fail, the handler must finish before the clock and the atomic it
    // refers to go out of scope.
    GameKit::WaitUntilIdle();
}

TEST_F(GameKitFrameworkTest, StoredErrorsAnswerTheirOperationAndChangeNothing)
{
    const std::string text = R"({"achievements": [{"identifier": "a", "percentComplete": 60}],
        "errors": {"loadAchievements": "down", "reportAchievements": "refused", "resetAchievements": "no"}})";
    ASSERT_NE(Load(text), nullptr);
    // The handlers append without a lock because they run one after another on the layer's thread,
    // and this thread looks only after the wait.
    std::vector<std::string> errors;
    GKAchievement::loadAchievementsWithCompletionHandler(
        [&](const std::vector<GKAchievement>& achievements, const GKError* error)
        {
            EXPECT_TRUE(achievements.empty());
            errors.push_back(error != nullptr ? error->localizedDescription : "none");
        });
    GKAchievement::reportAchievements({GKAchievement("a")}, [&](const GKError* error)
                                      { errors.push_back(error != nullptr ? error->localizedDescription : "none"); });
    GKAchievement::resetAchievementsWithCompletionHandler(
        [&](const GKError* error) { errors.push_back(error != nullptr ? error->localizedDescription : "none"); });
    GameKit::WaitUntilIdle();
    EXPECT_EQ(errors, (std::vector<std::string>{"down", "refused", "no"}));
    // Save writes compact JSON, so even a save that changed no values would alter this spaced text
    // and be noticed.
    EXPECT_EQ(GameKitTestFolder::Read(m_StorePath), text);
}
} // namespace
