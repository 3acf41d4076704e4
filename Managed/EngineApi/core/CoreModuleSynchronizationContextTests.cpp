/*
 * Tests the context's installation, its draining passes and the signalling of wait handles.
 * Request builds a work request whose delegate calls Worker::Run, and Run logs its id in the
 * shared s_Ran list, which the tests compare with the expected order. The fixture clears both the
 * current context and that list before each test, so every test starts with neither.
 */
#include "Managed/EngineApi/core/CoreModuleSynchronizationContext.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace Managed::SynchronizationTests
{
// Records the id it runs with; id 99 raises, id 50 queues id 51 on the context it was given.
struct Worker : System::Object
{
    // Used by id 50 to reach the queue while a pass is running.
    VorunEngine::VorunSynchronizationContext* context;
    // Static because each request gets a Worker of its own, yet the order has to be recorded
    // across all of them.
    static inline std::vector<int32_t> s_Ran;
    void Run(System::Object* state);
};

// A context type derived from the engine's.
struct DerivedContext : VorunEngine::VorunSynchronizationContext
{
};

TORVIC_CLASS("SynchronizationTests.dll", Worker, System::Object, "SynchronizationTests", "Worker", kTorvicTypePublic)
{
    Field("context", &Worker::context);
    Method<&Worker::Run>("Run");
}

// Registration gives the derived type a class pointer of its own, which is what ExecuteTasks
// compares; the empty body adds no members.
TORVIC_CLASS("SynchronizationTests.dll", DerivedContext, VorunEngine::VorunSynchronizationContext,
             "SynchronizationTests", "DerivedContext", kTorvicTypePublic)
{
}
} // namespace Managed::SynchronizationTests

namespace CoreModuleSynchronizationContextTests
{
using namespace Managed::VorunEngine;
using Managed::SynchronizationTests::DerivedContext;
using Managed::SynchronizationTests::Worker;
using Managed::System::Threading::SynchronizationContext;

// Fills in the delegate's target and method by hand. The id travels as a boxed int32_t in the
// state argument, and the wait handle stays null unless a test sets one.
WorkRequest Request(VorunSynchronizationContext* context, int32_t id)
{
    auto* worker = reinterpret_cast<Worker*>(torvic_object_new(TorvicClassOf<Worker>()));
    worker->context = context;
    auto* callback = reinterpret_cast<Managed::System::Threading::SendOrPostCallback*>(
        torvic_object_new(TorvicClassOf<Managed::System::Threading::SendOrPostCallback>()));
    callback->m_target = worker;
    callback->method = TorvicMethodOf<&Worker::Run>();
    return WorkRequest{callback, CoreModuleValueTests::Box(id), nullptr};
}
} // namespace CoreModuleSynchronizationContextTests

void Managed::SynchronizationTests::Worker::Run(System::Object* state)
{
    const int32_t id = *static_cast<int32_t*>(torvic_object_unbox(state));
    // Logged before the raise below, so a failing request still shows up in s_Ran.
    s_Ran.push_back(id);
    if (id == 99)
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "request failed");
    if (id == 50)
        context->workQueue->Enqueue(CoreModuleSynchronizationContextTests::Request(context, 51));
}

namespace CoreModuleSynchronizationContextTests
{
class SynchronizationContextTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // Without this, InitializeSynchronizationContext would keep the context left by an earlier
        // test, along with anything still in its queue.
        SynchronizationContext::SetSynchronizationContext(nullptr);
        Worker::s_Ran.clear();
    }
    // The cast relies on SetUp having cleared the current context, so that the one found here is
    // of the engine's class.
    static VorunSynchronizationContext* Installed()
    {
        VorunSynchronizationContext::InitializeSynchronizationContext();
        return static_cast<VorunSynchronizationContext*>(SynchronizationContext::get_Current());
    }
};

TEST_F(SynchronizationContextTest, InitializingTwiceKeepsTheFirstContext)
{
    VorunSynchronizationContext* first = Installed();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->klass, TorvicClassOf<VorunSynchronizationContext>());
    EXPECT_EQ(first->workQueue->get_Count(), 0);
    EXPECT_GT(first->mainThreadId, 0);
    EXPECT_EQ(Installed(), first);
}

TEST_F(SynchronizationContextTest, APassRunsOnlyTheRequestsQueuedBeforeItStarts)
{
    VorunSynchronizationContext* context = Installed();
    // A pass over an empty queue: the count is 0 and nothing is invoked.
    VorunSynchronizationContext::ExecuteTasks();
    for (const int32_t id : {1, 50, 2})
        context->workQueue->Enqueue(Request(context, id));
    // The pass starts with a count of 3. Running 50 adds 51 behind 2, but the loop still ends
    // after three requests.
    VorunSynchronizationContext::ExecuteTasks();
    EXPECT_EQ(Worker::s_Ran, (std::vector<int32_t>{1, 50, 2}));
    ASSERT_EQ(context->workQueue->get_Count(), 1) << "queued during the pass: left for the next";
    VorunSynchronizationContext::ExecuteTasks();
    EXPECT_EQ(Worker::s_Ran.back(), 51);
}

TEST_F(SynchronizationContextTest, ARaisingRequestStopsThePassAndLeavesTheRestQueued)
{
    VorunSynchronizationContext* context = Installed();
    for (const int32_t id : {1, 99, 2, 3})
        context->workQueue->Enqueue(Request(context, id));
    // Of the four requests, 1 runs and 99 is dequeued and then raises, which leaves 2 and 3 for
    // the later pass.
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([] { VorunSynchronizationContext::ExecuteTasks(); }),
              "InvalidOperationException");
    EXPECT_EQ(Worker::s_Ran, (std::vector<int32_t>{1, 99}));
    EXPECT_EQ(context->workQueue->get_Count(), 2);
    VorunSynchronizationContext::ExecuteTasks();
    EXPECT_EQ(Worker::s_Ran, (std::vector<int32_t>{1, 99, 2, 3}));
}

TEST_F(SynchronizationContextTest, OtherContextTypesAreNotDrainedEvenWhenDerived)
{
    auto* derived = reinterpret_cast<DerivedContext*>(torvic_object_new(TorvicClassOf<DerivedContext>()));
    derived->Construct();
    // With a request waiting, an empty s_Ran shows that the pass was skipped, not that there was
    // nothing to run.
    derived->workQueue->Enqueue(Request(derived, 1));
    SynchronizationContext::SetSynchronizationContext(derived);
    VorunSynchronizationContext::ExecuteTasks();
    EXPECT_TRUE(Worker::s_Ran.empty());

    // A base-class context has no workQueue, so ExecuteTasks must turn it away before the cast.
    auto* plain = reinterpret_cast<SynchronizationContext*>(torvic_object_new(TorvicClassOf<SynchronizationContext>()));
    SynchronizationContext::SetSynchronizationContext(plain);
    VorunSynchronizationContext::ExecuteTasks();
    VorunSynchronizationContext::InitializeSynchronizationContext();
    EXPECT_EQ(SynchronizationContext::get_Current(), plain) << "an existing context is left in place";
}

TEST_F(SynchronizationContextTest, ARequestSignalsItsWaitHandleAfterItsWork)
{
    VorunSynchronizationContext* context = Installed();
    WorkRequest request = Request(context, 7);
    request.m_WaitHandle = reinterpret_cast<Managed::System::Threading::ManualResetEvent*>(
        torvic_object_new(TorvicClassOf<Managed::System::Threading::ManualResetEvent>()));
    // Starts unsignalled, so WaitOne can succeed only through the Set in Invoke. The pass runs
    // first on this same thread; waiting before it would block.
    request.m_WaitHandle->Construct(false);
    context->workQueue->Enqueue(request);
    VorunSynchronizationContext::ExecuteTasks();
    EXPECT_TRUE(request.m_WaitHandle->WaitOne());
    EXPECT_EQ(Worker::s_Ran, std::vector<int32_t>{7});
}
} // namespace CoreModuleSynchronizationContextTests
