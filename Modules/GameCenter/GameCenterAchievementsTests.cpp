/*
 * Runs the achievement requests against a GameKit whose data, errors and image order come from a
 * JSON store file, and compares the managed deliveries, recorded as text, with the expected ones.
 * A test writes its store, makes requests, lets the results through, then reads the recorded list
 * and, for reports, the store file again. The description tests add an object model, a recording
 * graphics device and a PNG file, since their images become textures. The progress cache is static
 * and would carry over, so tear-down resets it.
 */
#include "Modules/GameCenter/GameCenterAchievements.h"

#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/GameCenter/GameCenterTestPlatform.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/GameKit/GameKitTestFolder.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Common ground for the tests: the scripting runtime, the test class table, an empty delivery list
// and a managed string as the callback object. The string "cb" shows up in the recorded
// deliveries, which tells whose callback was passed.
class GcAchievementTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Comes first, since the managed string made below needs the runtime.
        EnsureTestScriptingRuntime();
        GameCenter::SetClassesForTests(&GameCenterTestClasses());
        GameCenterTestDeliveries().clear();
        m_Callback.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("cb")));
    }
    void TearDown() override
    {
        m_Callback.Release();
        GameCenter::GcAchievement::ResetForTests();
        StopGameCenterTestGameKit();
    }

    // Keeps the path as well as setting it, because `Stored` reads the same file later. A test
    // that never calls this runs without GameKit.
    void UseStore(const std::string& text) { SetGameKitStorePath(m_StorePath = m_Folder.Write("store.json", text)); }
    static void Deliver() { DeliverGameCenterTestResults(); }
    std::string LastDelivery() const
    {
        return GameCenterTestDeliveries().empty() ? "none" : GameCenterTestDeliveries().back();
    }
    // Reads the file anew on each call, so it sees what the last report wrote. The result points
    // into `m_Read` and is valid only until the next call; null means no such achievement.
    const GameKitAchievementRecord* Stored(const std::string& identifier)
    {
        std::string reason;
        m_Read = GameKitStore::Read(m_StorePath, &reason);
        for (const GameKitAchievementRecord& record : m_Read->Data().achievements)
            if (record.identifier == identifier)
                return &record;
        return nullptr;
    }

    GameKitTestFolder m_Folder;
    std::string m_StorePath;
    std::optional<GameKitStore> m_Read;
    ScriptingGCHandle m_Callback;
};

TEST_F(GcAchievementTest, LoadsArriveAtOnceAsRecordsWithTheirDatesAndAreLogged)
{
    // The dates exercise the conversion to whole seconds: 86400.9 loses its fraction and becomes
    // 86400, and 4102444800 is above the 32-bit maximum, so it becomes 2147483647.
    UseStore(R"({"achievements": [
        {"identifier": "a", "percentComplete": 60, "lastReportedDate": 86400.9},
        {"identifier": "b", "percentComplete": 100, "hidden": true, "lastReportedDate": 4102444800}]})");
    testing::internal::CaptureStderr();
    GameCenter::GcAchievement::LoadAchievements(m_Callback.Resolve());
    // Only waits for GameKit and drains no queue, so the delivery checked below must have been
    // made straight from the completion handler.
    GameKit::WaitUntilIdle();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(GameCenterTestDeliveries(),
              (std::vector<std::string>{"Achievements cb [a 60 0 0 86400; b 100 1 1 2147483647]"}))
        << "a date past 2038 saturates";
    EXPECT_NE(log.find("Nr 0: a - 0 - 1970-01-02 00:00:00 +0000\n"), std::string::npos) << log;
    // The logged date is limited as well: 03:14:07 on 19 January 2038 is second 2147483647.
    EXPECT_NE(log.find("Nr 1: b - 1 - 2038-01-19 03:14:07 +0000\n"), std::string::npos) << log;
}

TEST_F(GcAchievementTest, AFailedLoadLogsAndDeliversAnEmptyArray)
{
    // The store holds an achievement besides the error, so the empty array below comes from the
    // failure and not from an empty store.
    UseStore(R"({"achievements": [{"identifier": "a"}], "errors": {"loadAchievements": "The network is down."}})");
    testing::internal::CaptureStderr();
    GameCenter::GcAchievement::LoadAchievements(m_Callback.Resolve());
    GameKit::WaitUntilIdle();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to load achievements The network is down.\n"),
              std::string::npos);
    EXPECT_EQ(LastDelivery(), "Achievements cb []");
}

TEST_F(GcAchievementTest, ProgressIsSentOnlyWhenItRaisesTheCachedProgress)
{
    UseStore(R"({"achievements": [{"identifier": "a", "percentComplete": 60},
                                  {"identifier": "done", "percentComplete": 100}]})");
    GameCenter::GcAchievement::ShowDefaultAchievementBanner(true);
    // The steps run in order on one cache, so each depends on those before it: 70 is accepted for
    // "a" because 60 is cached by then. "done" is refused at 120 because its cached 100 is final,
    // while "new" and the null identifier aren't cached and are sent as they are.
    const struct
    {
        const char* identifier;
        double progress;
        const char* delivery;
        double stored;
    } steps[] = {
        // The first report loads the achievements before it compares.
        {"a", 50.0, "Progress cb 0", 60.0},   {"a", 60.0, "Progress cb 0", 60.0},
        {"a", 70.0, "Progress cb 1", 70.0},   {"done", 120.0, "Progress cb 0", 100.0},
        {"new", 10.0, "Progress cb 1", 10.0}, {nullptr, 5.0, "Progress cb 1", 5.0},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.identifier != nullptr ? step.identifier : "null");
        GameCenter::GcAchievement::ReportProgress(step.identifier, m_Callback.Resolve(), step.progress);
        Deliver();
        EXPECT_EQ(LastDelivery(), step.delivery);
        // The null identifier is looked up as empty text, the form in which it was sent.
        const GameKitAchievementRecord* stored = Stored(step.identifier != nullptr ? step.identifier : "");
        ASSERT_NE(stored, nullptr);
        EXPECT_DOUBLE_EQ(stored->percentComplete, step.stored);
    }
    EXPECT_TRUE(Stored("a")->showsCompletionBanner) << "sent with the banner setting";
}

TEST_F(GcAchievementTest, AFailedReportKeepsTheNewProgressSoTheSameValueIsRefusedAgain)
{
    UseStore(R"({"achievements": [{"identifier": "a", "percentComplete": 60}],
                 "errors": {"reportAchievements": "refused"}})");
    GameCenter::GcAchievement::ReportProgress("a", m_Callback.Resolve(), 70.0);
    Deliver();
    EXPECT_EQ(LastDelivery(), "Progress cb 0");
    // The first report put 70 in the cache before GameKit refused it, so this one fails the
    // comparison and isn't sent. The two zeros therefore have different causes, and the store
    // keeps 60.
    GameCenter::GcAchievement::ReportProgress("a", m_Callback.Resolve(), 70.0);
    Deliver();
    EXPECT_EQ(GameCenterTestDeliveries(), (std::vector<std::string>{"Progress cb 0", "Progress cb 0"}));
    EXPECT_DOUBLE_EQ(Stored("a")->percentComplete, 60.0);
}

TEST_F(GcAchievementTest, AResetSucceedsAndLeavesTheProgressCache)
{
    UseStore(R"({"achievements": [{"identifier": "a", "percentComplete": 60}]})");
    GameCenter::GcAchievement::LoadAchievements(m_Callback.Resolve());
    GameCenter::GcAchievement::ResetAllAchievements();
    Deliver();
    EXPECT_EQ(LastDelivery(), "Reset 1");
    EXPECT_EQ(Stored("a"), nullptr);
    // The store no longer has "a", but 50 is below the cached 60, so the report is answered 0
    // without reaching GameKit.
    GameCenter::GcAchievement::ReportProgress("a", m_Callback.Resolve(), 50.0);
    Deliver();
    EXPECT_EQ(LastDelivery(), "Progress cb 0") << "the cache still holds 60";
}

TEST_F(GcAchievementTest, WithoutGameKitNothingIsDelivered)
{
    // No store was set, so the requests return at their first check, and even the callback isn't
    // answered.
    GameCenter::GcAchievement::LoadAchievements(m_Callback.Resolve());
    GameCenter::GcAchievement::ReportProgress("a", m_Callback.Resolve(), 70.0);
    GameCenter::GcAchievement::ResetAllAchievements();
    Deliver();
    EXPECT_TRUE(GameCenterTestDeliveries().empty());
}
// Descriptions bring textures: the object model with the texture classes.
class GcAchievementDescriptionTest : public GcAchievementTest
{
  protected:
    // The base set-up comes first because the object model builds on the scripting runtime it
    // ensures. The PNG goes into the folder that holds the store, where the name "image.png" in
    // the descriptions finds it; its width of 8 is checked later on a delivered texture.
    void SetUp() override
    {
        GcAchievementTest::SetUp();
        StartGameCenterTestObjectModel();
        const std::vector<uint8_t> png = WriteTestPng(8, 4, MakeTestPattern(8, 4, 4), 6);
        std::ofstream(m_Folder.Path() + "/image.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        GameCenterTestTextures().clear();
    }
    // Destroys the textures while the object model still runs, and stops the model last. A wrapper
    // without a native texture is skipped.
    void TearDown() override
    {
        for (ScriptingObjectPtr wrapper : GameCenterTestTextures())
            if (auto* texture = static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(wrapper)))
            {
                texture->CleanupOnMainThread();
                DestroySingleObject(texture);
            }
        GameCenterTestTextures().clear();
        GcAchievementTest::TearDown();
        StopGameCenterTestObjectModel();
    }
    // GameKit's completions and the images they post to the main run loop, then every queued
    // delivery, one a frame.
    static void DeliverWithImages()
    {
        // The order matters: GameKit must be idle before the main queue runs, or image completions
        // could still be missing from it, and the last image queues the closing callback that
        // `Deliver` then brings out.
        GameKit::WaitUntilIdle();
        DispatchQueue::RunMainQueue();
        Deliver();
    }

    // A member, so it exists before `SetUp` and goes after `TearDown`, and thus outlives the
    // textures made during the test.
    ScopedMainRecordingDevice m_Device;
};

// The list without its brackets, so that each test can set it in a store with its own image order.
// "d1" has no image and "d2" no points, which cover the missing values.
constexpr const char* kThreeDescriptions = R"(
    {"identifier": "d0", "title": "T0", "achievedDescription": "A0", "unachievedDescription": "U0",
     "maximumPoints": 5, "image": "image.png"},
    {"identifier": "d1", "title": "T1", "hidden": true, "maximumPoints": 10},
    {"identifier": "d2", "title": "T2", "image": "image.png"})";

// Images complete as 2, 0, 1: the counter reaches 1 with d2, 2 with d0 and 3 with d1, which
// delivers no image but ends the load. Hence two image deliveries, then one callback.
TEST_F(GcAchievementDescriptionTest, ImagesCompletingOutOfOrderFireTheCallbackOnceAfterTheLast)
{
    UseStore(std::string(R"({"imageOrder": [2, 0, 1], "achievementDescriptions": [)")
                 .append(kThreeDescriptions)
                 .append("]}"));
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions(m_Callback.Resolve());
    DeliverWithImages();
    EXPECT_EQ(GameCenterTestDeliveries(),
              (std::vector<std::string>{"ClearDescriptions 3", "Description 0 d0 T0 A0 U0 0 5",
                                        "Description 1 d1 T1   1 10", "Description 2 d2 T2   0 0", "DescriptionImage 2",
                                        "DescriptionImage 0", "Descriptions cb"}))
        << "d1 has no image and still counts";
    ASSERT_EQ(GameCenterTestTextures().size(), 2u);
    EXPECT_EQ(static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(GameCenterTestTextures()[0]))->GetDataWidth(), 8);
}

TEST_F(GcAchievementDescriptionTest, OverlappingLoadsEachEndAfterTheirOwnImages)
{
    // Two loads of three, their images completing interleaved: A0 B0 A1 B1 A2 B2.
    UseStore(std::string(R"({"imageOrder": [0, 3, 1, 4, 2, 5], "achievementDescriptions": [)")
                 .append(kThreeDescriptions)
                 .append("]}"));
    // A second callback object with its own text, so the two endings can be told apart.
    ScriptingGCHandle second;
    second.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("second")));
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions(m_Callback.Resolve());
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions(second.Resolve());
    DeliverWithImages();
    second.Release();
    std::vector<std::string> ends;
    // Keeps the closing callbacks and the images. `rfind` with position 0 tests for a prefix, and
    // the space after "Descriptions" is where the callback's name follows.
    for (const std::string& delivery : GameCenterTestDeliveries())
        if (delivery.rfind("Descriptions ", 0) == 0 || delivery.rfind("DescriptionImage", 0) == 0)
            ends.push_back(delivery);
    // The first load ends at A2, yet its callback follows B2's image: images are delivered at
    // once, while the callbacks wait in the queue.
    EXPECT_EQ(ends, (std::vector<std::string>{"DescriptionImage 0", "DescriptionImage 0", "DescriptionImage 2",
                                              "DescriptionImage 2", "Descriptions cb", "Descriptions second"}));
}

TEST_F(GcAchievementDescriptionTest, NoDescriptionsOrAFailedLoadClearAndFireOnALaterFrame)
{
    // `atOnce` is what has arrived before the queue is drained, `later` the whole list afterwards.
    // An empty list is cleared straight from the handler; a failed load queues its clear too, so
    // nothing arrives at once.
    const struct
    {
        const char* store;
        std::vector<std::string> atOnce;
        std::vector<std::string> later;
        const char* log;
    } cases[] = {
        {R"({"achievementDescriptions": []})", {"ClearDescriptions 0"}, {"ClearDescriptions 0", "Descriptions cb"}, ""},
        {R"({"errors": {"loadAchievementDescriptions": "down"}})",
         {},
         {"ClearDescriptions 0", "Descriptions cb"},
         "Failed to load achievement descriptions down\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.store);
        // Each case starts GameKit afresh, so nothing of the previous case's store or deliveries
        // remains.
        GameKit::ResetForTests();
        GameCenter::ResetGameKitForTests();
        GameCenterTestDeliveries().clear();
        UseStore(c.store);
        testing::internal::CaptureStderr();
        GameCenter::GcAchievementDescription::LoadAchievementDescriptions(m_Callback.Resolve());
        GameKit::WaitUntilIdle();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GameCenterTestDeliveries(), c.atOnce);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        Deliver();
        EXPECT_EQ(GameCenterTestDeliveries(), c.later);
    }
}
} // namespace
