#include "Modules/GameCenter/GameCenterCallbacks.h"

#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/GameCenter/GameCenterTestPlatform.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
class GameCenterCallbacksTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        GameCenter::SetClassesForTests(&GameCenterTestClasses());
        GameCenterTestDeliveries().clear();
    }
    void TearDown() override
    {
        GameCenter::SetClassesForTests(nullptr);
        Mutex::AutoLock lock(GameCenter::s_PendingCallbacksMutex);
        GameCenter::s_PendingCallbacks.clear();
    }
    static ScriptingGCHandle Callback(const char* name)
    {
        ScriptingGCHandle handle;
        handle.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(name)));
        return handle;
    }
};

TEST_F(GameCenterCallbacksTest, OneRecordIsDeliveredPerFrameInQueueOrder)
{
    ExecuteGameCenterCallbacks();
    EXPECT_TRUE(GameCenterTestDeliveries().empty()) << "an empty queue does nothing";
    GameCenter::QueueCallback("AuthenticateCallbackWrapper", 0, "GameCenter is not supported");
    GameCenter::QueueCallback("AuthenticateCallbackWrapper", 1, nullptr);
    GameCenter::QueueCallback("TriggerUsersCallbackWrapper", Callback("users"));
    GameCenter::QueueCallback("TriggerUsersCallbackWrapper", ScriptingGCHandle());
    GameCenter::QueueCallback("ProgressCallbackWrapper", Callback("progress"), 1);
    GameCenter::QueueCallback("TriggerResetAchievementCallback", 0);
    const std::vector<std::string> expected = {"Authenticate 0 GameCenter is not supported",
                                               "Authenticate 1 null",
                                               "Users users",
                                               "Users null",
                                               "Progress progress 1",
                                               "Reset 0"};
    for (size_t frame = 0; frame < expected.size(); ++frame)
    {
        ExecuteGameCenterCallbacks();
        ASSERT_EQ(GameCenterTestDeliveries().size(), frame + 1);
        EXPECT_EQ(GameCenterTestDeliveries().back(), expected[frame]);
    }
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(GameCenterTestDeliveries().size(), expected.size());
    EXPECT_TRUE(GameCenter::s_PendingCallbacks.empty());
}

TEST_F(GameCenterCallbacksTest, ADeliveryThatQueuesMoreWaitsForALaterFrame)
{
    GameCenter::QueueCallback("TriggerResetAchievementCallback", 2);
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(GameCenterTestDeliveries(), (std::vector<std::string>{"Reset 2"}));
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(GameCenterTestDeliveries(), (std::vector<std::string>{"Reset 2", "Reset 3"}));
}

TEST_F(GameCenterCallbacksTest, RecordsQueuedOnOtherThreadsAllArriveEachInItsThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < kEach; ++i)
                    GameCenter::QueueCallback("TriggerResetAchievementCallback", 100 * (t + 1) + i);
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int frame = 0; frame < kThreads * kEach; ++frame)
        ExecuteGameCenterCallbacks();
    ASSERT_EQ(GameCenterTestDeliveries().size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const std::string& delivery : GameCenterTestDeliveries())
    {
        const int value = std::stoi(delivery.substr(6));
        const int thread = value / 100 - 1;
        ASSERT_GE(thread, 0);
        EXPECT_EQ(value % 100, next[thread]++) << delivery;
    }
}
} // namespace
