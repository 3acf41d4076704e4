/*
 * Exercises the queue of pending callback records: QueueCallback adds a record from whichever
 * thread calls it, and ExecuteGameCenterCallbacks delivers at most one per call, which the tests
 * treat as a frame. The test scripting classes turn each delivery into a line of text in
 * GameCenterTestDeliveries, so order, arguments and count are checked by comparing strings. The
 * queue and that list are shared static state, so the fixture empties the list before a test and
 * the queue after it.
 */
#include "Modules/GameCenter/GameCenterCallbacks.h"

#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/GameCenter/GameCenterTestPlatform.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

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
    // Makes a managed string stand for a callback object, so its text shows in the delivery:
    // Callback("users") is delivered as "Users users". The handle is strong and has to be released
    // by whoever ends up with it, either a queued record or the test.
    static ScriptingGCHandle Callback(const char* name)
    {
        ScriptingGCHandle handle;
        handle.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(name)));
        return handle;
    }
};

// Covers the argument forms in one queue, including a null text and an empty handle, which both
// arrive as "null".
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
        // Stops the test on a mismatch, since back() needs a non-empty list. After the call for
        // frame 2, for example, there must be exactly 3 deliveries, the last being "Users users".
        ASSERT_EQ(GameCenterTestDeliveries().size(), frame + 1);
        EXPECT_EQ(GameCenterTestDeliveries().back(), expected[frame]);
    }
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(GameCenterTestDeliveries().size(), expected.size());
    EXPECT_TRUE(GameCenter::s_PendingCallbacks.empty());
}

// Each form that carries a managed object, queued from another thread as the producers queue:
// a callback form from a request's held callback, which goes when the request's completion is
// done. The record alone keeps its object alive until the delivery; the delivery frees the
// record's handle once, so a handle taken meanwhile keeps its object.
TEST_F(GameCenterCallbacksTest, ARecordKeepsItsObjectUntilDeliveredAndFreesItsHandleOnce)
{
    struct Case
    {
        const char* form;
        // Queues one record that carries the object; the text form ignores the parameter and has
        // its own string made from "kept".
        void (*queue)(ScriptingObjectPtr callback);
        // The record's argument that is the managed object.
        int32_t objectArgument;
        const char* delivery;
    };
    const Case cases[] = {
        {"text", [](ScriptingObjectPtr) { GameCenter::QueueCallback("AuthenticateCallbackWrapper", 0, "kept"); }, 1,
         "Authenticate 0 kept"},
        {"callback",
         [](ScriptingObjectPtr object)
         { GameCenter::QueueCallback("TriggerUsersCallbackWrapper", *GameCenter::HoldCallback(object)); },
         0, "Users kept"},
        {"callback and value",
         [](ScriptingObjectPtr object)
         { GameCenter::QueueCallback("ProgressCallbackWrapper", *GameCenter::HoldCallback(object), 1); },
         0, "Progress kept 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.form);
        GameCenterTestDeliveries().clear();
        // Made and queued on a thread that is gone before the collection, so that no stack
        // holds the object.
        ScriptingGCHandle watch;
        std::thread(
            [&]
            {
                // A new thread must be attached to the scripting domain before it makes managed
                // objects.
                ScopedScriptingThreadAttach attach(ScriptingDomainGet());
                c.queue(reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("kept")));
                Mutex::AutoLock lock(GameCenter::s_PendingCallbacksMutex);
                const ScriptingArguments& arguments = GameCenter::s_PendingCallbacks.back().arguments;
                // A weak handle observes the object without keeping it alive, so only the record's
                // own handle can carry it through the collection.
                watch.AcquireWeak(static_cast<ScriptingObjectPtr>(arguments.GetArgumentPointers()[c.objectArgument]));
            })
            .join();
        ScriptingGCCollect();
        if (watch.Resolve() == nullptr)
        {
            // Its delivery would read a collected object.
            ADD_FAILURE() << "collected while queued";
            Mutex::AutoLock lock(GameCenter::s_PendingCallbacksMutex);
            GameCenter::s_PendingCallbacks.clear();
            continue;
        }
        // Taken while the record is still queued, so a delivery that freed the wrong handle would
        // show up in the checks below.
        ScriptingGCHandle bystander = Callback("bystander");
        ExecuteGameCenterCallbacks();
        EXPECT_EQ(GameCenterTestDeliveries(), std::vector<std::string>{c.delivery});
        EXPECT_EQ(ScriptingGCHandleGetTarget(bystander.GetHandle()), bystander.Resolve())
            << "the delivery freed another handle";
        ScriptingGCHandle next = Callback("next");
        EXPECT_NE(next.GetHandle(), bystander.GetHandle()) << "a handle freed twice is handed out twice";
        next.Release();
        bystander.Release();
        watch.Release();
    }
}

// Delivering 2 makes the test class queue a further reset with 3. Running the queue until it is
// empty would deliver both in the first call and fail the first check.
TEST_F(GameCenterCallbacksTest, ADeliveryThatQueuesMoreWaitsForALaterFrame)
{
    GameCenter::QueueCallback("TriggerResetAchievementCallback", 2);
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(GameCenterTestDeliveries(), (std::vector<std::string>{"Reset 2"}));
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(GameCenterTestDeliveries(), (std::vector<std::string>{"Reset 2", "Reset 3"}));
}

// Order is checked within each producer thread only; records of different threads may interleave
// freely.
TEST_F(GameCenterCallbacksTest, RecordsQueuedOnOtherThreadsAllArriveEachInItsThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                // The hundreds carry the thread and the rest its sequence number: thread 1 with i
                // = 4 queues 204, read back below as 204 / 100 - 1 = 1 and 204 % 100 = 4. kEach
                // must not exceed 100, or the ranges overlap.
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
        // Skips the six characters of "Reset " to reach the number.
        const int value = std::stoi(delivery.substr(6));
        const int thread = value / 100 - 1;
        ASSERT_GE(thread, 0);
        // next holds the sequence number due from each thread, so a lost, doubled or reordered
        // record breaks the match.
        EXPECT_EQ(value % 100, next[thread]++) << delivery;
    }
}
} // namespace
