/*
 * Checks registration, shut-down and job hand-overs with requests on scripted transports. Most
 * tests share the process-wide manager, so each must leave it shut down; the hand-over test uses a
 * manager of its own, and the exit test runs in a child process. Where two threads meet,
 * semaphores hold a delivery at a known point, so the order under test does not depend on timing.
 */
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"

#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"
#include "Modules/VorunWebRequest/ScriptedWebRequestTestTransport.h"
#include "Modules/VorunWebRequest/WebRequestTestCompletion.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/LogAssert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <semaphore>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace VorunWebRequestManagerTests
{
using namespace WebRequestTest;

std::vector<std::string> g_Logged;

void RecordLog(const char* text, int32_t, const char*, int32_t, int32_t, int32_t, int32_t, void*)
{
    g_Logged.emplace_back(text);
}

// Clears the recorded log before each test and shuts the shared manager down after it, because the
// first test asserts that the manager starts uninitialised.
class VorunWebRequestManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        g_Logged.clear();
        SetLogCallback(RecordLog);
    }
    void TearDown() override
    {
        SetLogCallback(nullptr);
        GetVorunWebRequestManager().Shutdown();
    }

    // A fixture member outlives the request pointers local to a test body, so a request's
    // destruction can still be recorded here.
    TransportLog m_Log;
};

TEST_F(VorunWebRequestManagerTest, WithoutInitialisationARequestIsUnregisteredButStillWorks)
{
    VorunWebRequestManager& manager = GetVorunWebRequestManager();
    ASSERT_FALSE(manager.IsInitialized());
    RequestPtr request(TestRequest::Create(m_Log));
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_NE(g_Logged[0].find("Cannot create web request without initializing the system"), std::string::npos);
    EXPECT_EQ(manager.GetRequestCount(), 0u);
    ASSERT_EQ(request->SetUrl("http://127.0.0.1/"), kWebErrorNone);
    // No job queue exists here, so the steps run inside Begin and the request is done when it
    // returns.
    ASSERT_EQ(request->Begin(), kWebErrorNone);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
}

TEST_F(VorunWebRequestManagerTest, RequestsRegisterForTheirLifetime)
{
    VorunWebRequestManager& manager = GetVorunWebRequestManager();
    manager.Initialize();
    // The second call returns early, since the manager is already initialised.
    manager.Initialize();
    {
        RequestPtr first(TestRequest::Create(m_Log));
        RequestPtr second(TestRequest::Create(m_Log));
        RequestPtr third(TestRequest::Create(m_Log));
        EXPECT_EQ(manager.GetRequestCount(), 3u);
        first.reset();
        EXPECT_EQ(manager.GetRequestCount(), 2u);
    }
    EXPECT_EQ(manager.GetRequestCount(), 0u);
    manager.Update();
    EXPECT_TRUE(g_Logged.empty());
}

TEST_F(VorunWebRequestManagerTest, ShutdownAbortsOnlyExecutingRequestsWith17)
{
    VorunWebRequestManager& manager = GetVorunWebRequestManager();
    manager.Initialize();
    RequestPtr waiting(TestRequest::Create(m_Log));
    // With false the transmission stays open after Begin, until an abort or Finish ends it.
    RequestPtr running(TestRequest::Create(m_Log, false));
    RequestPtr done(TestRequest::Create(m_Log));
    ASSERT_EQ(running->SetUrl("http://127.0.0.1/slow"), kWebErrorNone);
    DownloadHandlerBuffer* buffer = DownloadHandlerBuffer::Create();
    ASSERT_EQ(running->SetDownloadHandler(buffer), kWebErrorNone);
    // SetDownloadHandler took a reference for the request, so the creator's own can go.
    buffer->Release();
    ASSERT_EQ(running->Begin(), kWebErrorNone);
    ASSERT_EQ(done->Begin(), kWebErrorNone);
    ASSERT_TRUE(running->IsExecuting());
    EXPECT_EQ(manager.GetRequestsInFlightCount(), 1u) << "only the executing request, not the waiting or done ones";

    // The running request's only other holder is its sequence: the script's reference is gone.
    running.release()->Release();
    EXPECT_FALSE(m_Log.destroyed);
    manager.Shutdown();
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_EQ(m_Log.aborts, 1);
    // The abort ran the remaining steps on this thread, and the end of the sequence dropped the
    // last reference while Shutdown was still running.
    EXPECT_TRUE(m_Log.destroyed);
    EXPECT_EQ(waiting->GetState(), kWebRequestModifiable);
    EXPECT_EQ(waiting->GetError(), kWebErrorNone);
    EXPECT_EQ(done->GetState(), kWebRequestDone);
    // Three requests were registered and the aborted one was freed, which leaves the waiting and
    // the done one.
    EXPECT_EQ(manager.GetRequestCount(), 2u);
    EXPECT_EQ(manager.GetRequestsInFlightCount(), 0u);
}

TEST_F(VorunWebRequestManagerTest, ShutdownLeavesAHeldRequestDoneWith17)
{
    VorunWebRequestManager& manager = GetVorunWebRequestManager();
    manager.Initialize();
    RequestPtr running(TestRequest::Create(m_Log, false));
    ASSERT_EQ(running->Begin(), kWebErrorNone);
    manager.Shutdown();
    EXPECT_EQ(running->GetError(), kWebErrorAborted);
    // 17 is an error other than 10, so the final state is the network error, not the HTTP error.
    EXPECT_EQ(running->GetState(), kWebRequestNetworkError);
    EXPECT_TRUE(g_Logged.empty());
}

TEST_F(VorunWebRequestManagerTest, ADeliveryUnderWayAtShutdownRunsItsStepsOnItsOwnThreadAfterwards)
{
    VorunWebRequestManager& manager = GetVorunWebRequestManager();
    manager.Initialize();
    RequestPtr request(TestRequest::Create(m_Log, false));
    FlagCompletion completion;
    request->AttachCompletion(&completion);
    ASSERT_EQ(request->Begin(), kWebErrorNone);
    ASSERT_TRUE(request->IsExecuting());
    // As in the player's clean-up: the background queue is still there, its workers stopped, and
    // it is freed after the manager's shut-down.
    InitializeJobSystem();
    StopJobWorkers();

    // `taken` tells the test that the delivery has begun; `deliver` keeps it from going on until
    // Shutdown has returned.
    std::binary_semaphore taken(0);
    std::binary_semaphore deliver(0);
    m_Log.beforeDelivery = [&]
    {
        taken.release();
        deliver.acquire();
    };
    std::thread transportThread([&] { request->GetTransport()->Finish(); });
    taken.acquire();
    // The transmission's end is taken: the abort finds nothing to complete.
    manager.Shutdown();
    EXPECT_EQ(m_Log.aborts, 1);
    EXPECT_TRUE(request->IsExecuting());
    deliver.release();
    // Joined before the checks, so that everything the delivering thread wrote is visible to them.
    transportThread.join();

    // The queue's workers are stopped: only the delivering thread can have run the steps.
    EXPECT_EQ(m_Log.cleanups, 1);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), kWebErrorAborted);
    // After the refusal the steps still run on the delivering thread, but ScheduleOnMainThread
    // drops the completion callback.
    EXPECT_FALSE(completion.ran) << "a main-thread callback ran on the transport's thread";
    ShutdownJobSystem();
    EXPECT_FALSE(completion.ran);
}

TEST_F(VorunWebRequestManagerTest, ShutdownWaitsForTheJobHandOversUnderWayAndRefusesNewOnesUntilInitialize)
{
    VorunWebRequestManager manager;
    // The refusal flag starts false and is set by Shutdown alone, so Initialize is not needed
    // first.
    ASSERT_TRUE(manager.BeginJobHandOver()) << "a manager never initialised refuses nothing";
    manager.EndJobHandOver();
    manager.Initialize();
    ASSERT_TRUE(manager.BeginJobHandOver());

    std::atomic<bool> shutDown{false};
    std::thread cleanup(
        [&]
        {
            manager.Shutdown();
            shutDown.store(true);
        });
    // Shutdown refuses new hand-overs before it waits for the ones under way.
    while (manager.BeginJobHandOver())
    {
        // A hand-over that got in before the refusal must be ended, or the count would not return
        // to 0 and Shutdown would wait for ever.
        manager.EndJobHandOver();
        std::this_thread::yield();
    }
    // The hand-over begun before the thread started is still open: the count is 1, and Shutdown
    // waits for 0.
    EXPECT_FALSE(shutDown.load());
    EXPECT_TRUE(manager.IsInitialized());
    // Takes the count from 1 to 0, which wakes the waiting Shutdown.
    manager.EndJobHandOver();
    cleanup.join();
    EXPECT_FALSE(manager.IsInitialized());

    EXPECT_FALSE(manager.BeginJobHandOver());
    manager.Initialize();
    EXPECT_TRUE(manager.BeginJobHandOver());
    manager.EndJobHandOver();
}
// A delivery that a URL-loading thread still has under way when the process exits.
struct LateDelivery
{
    TransportLog log;
    std::binary_semaphore taken{0};
    std::binary_semaphore deliver{0};
    std::thread thread;
};
// An atexit handler takes no argument, so it finds the delivery through this pointer. The object
// is not deleted, so it is still there when the handler runs.
LateDelivery* g_LateDelivery = nullptr;

// Runs after the static objects made after its registration are destroyed.
void FinishDeliveryDuringExit()
{
    LateDelivery& late = *g_LateDelivery;
    late.deliver.release();
    late.thread.join();
    // The delivering thread ran the request's last steps and freed it, which unregistered it.
    const bool unregistered = late.log.destroyed && GetVorunWebRequestManager().GetRequestCount() == 0;
    // Ends the process inside the handler: 0 when the request was freed and unregistered, 1
    // otherwise. The remaining exit handlers are skipped.
    _exit(unregistered ? 0 : 1);
}

void ExitWhileADeliveryIsUnderWay()
{
    // Registered before the manager is first used.
    std::atexit(FinishDeliveryDuringExit);
    VorunWebRequestManager& manager = GetVorunWebRequestManager();
    manager.Initialize();
    g_LateDelivery = new LateDelivery;
    LateDelivery& late = *g_LateDelivery;
    TestRequest* request = TestRequest::Create(late.log, false);
    // 2 tells a request that failed to start from a failed check, which exits with 1.
    if (request->Begin() != kWebErrorNone)
        _exit(2);
    late.log.beforeDelivery = [&late]
    {
        late.taken.release();
        late.deliver.acquire();
    };
    late.thread = std::thread([request] { request->GetTransport()->Finish(); });
    late.taken.acquire();
    // The player's clean-up; the request's sequence holds the last reference.
    manager.Shutdown();
    request->Release();
    // std::exit runs the registered handler, which lets the held delivery go on; _exit would skip
    // it.
    std::exit(0);
}

TEST(VorunWebRequestManagerDeathTest, ADeliveryStillUnderWayAtProcessExitFindsTheManager)
{
    // This style runs the test binary anew for the child, so the manager has not been used there
    // before the exit handler is registered.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWhileADeliveryIsUnderWay(), testing::ExitedWithCode(0), "");
}
} // namespace VorunWebRequestManagerTests
