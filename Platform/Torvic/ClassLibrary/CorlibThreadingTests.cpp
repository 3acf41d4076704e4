/*
 * Exercises the queue, the per-thread objects and the manual reset event against a live runtime.
 * Work on a second thread is wrapped in attach and detach, and joined before its results are read.
 * Failures are checked by the class name of the managed exception raised.
 */
#include "Platform/Torvic/ClassLibrary/CorlibGC.h"
#include "Platform/Torvic/ClassLibrary/CorlibManualResetEvent.h"
#include "Platform/Torvic/ClassLibrary/CorlibQueue.h"
#include "Platform/Torvic/ClassLibrary/CorlibSynchronizationContext.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/ClassLibrary/CorlibThread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace CorlibThreadingTests
{
using namespace Managed::System;
using namespace Managed::System::Threading;
using Managed::System::Collections::Generic::Queue;

class CorlibThreading : public ::testing::Test
{
  protected:
    // Runs before each test, so torvic_init is called repeatedly when the tests share a process.
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }

    // Runs the body on a new thread attached to the runtime, and waits for it.
    template <class Body> static void OnAnotherThread(Body&& body)
    {
        std::thread other(
            [&]
            {
                // The attach comes before the body because the body uses managed objects, and the
                // detach must happen on this same thread.
                TorvicThread* attached = torvic_thread_attach(torvic_domain_get());
                body();
                torvic_thread_detach(attached);
            });
        // Joining here keeps the captured references valid for the whole body and makes its writes
        // visible to the caller.
        other.join();
    }
};

TEST_F(CorlibThreading, QueuesKeepFirstInFirstOutAcrossGrowthAndWrapping)
{
    auto* queue = Queue<int32_t>::New(2);
    std::vector<int32_t> out;
    int32_t next = 0;
    // Interleaved so the ring wraps before it grows, and grows with the head in the middle.
    for (int32_t round = 0; round < 4; ++round)
    {
        // The rounds add 2, 3, 4 and 5 values and take one out each, so 14 go in, 4 come out here
        // and 10 are left for the draining loop.
        for (int32_t i = 0; i < round + 2; ++i)
            queue->Enqueue(next++);
        out.push_back(queue->Dequeue());
    }
    while (queue->get_Count() > 0)
        out.push_back(queue->Dequeue());
    ASSERT_EQ(static_cast<int32_t>(out.size()), next);
    for (int32_t i = 0; i < next; ++i)
        EXPECT_EQ(out[static_cast<size_t>(i)], i);
    // The drain above has left the queue empty, which is what makes this call raise.
    EXPECT_EQ(CorlibRaisedClassName([&] { queue->Dequeue(); }), "InvalidOperationException");
    EXPECT_EQ(CorlibRaisedClassName([] { Queue<int32_t>::New(-1); }), "ArgumentOutOfRangeException");
}

TEST_F(CorlibThreading, EachThreadHasItsOwnIdAndItsOwnContext)
{
    Thread* main = Thread::get_CurrentThread();
    EXPECT_EQ(Thread::get_CurrentThread(), main);
    auto* context =
        reinterpret_cast<SynchronizationContext*>(torvic_object_new(TorvicClassOf<SynchronizationContext>()));
    SynchronizationContext::SetSynchronizationContext(context);
    EXPECT_EQ(SynchronizationContext::get_Current(), context);

    int32_t otherId = 0;
    // Starts as the main thread's context, so the null expected below can come only from the other
    // thread's own read.
    SynchronizationContext* otherContext = context;
    OnAnotherThread(
        [&]
        {
            otherId = Thread::get_CurrentThread()->get_ManagedThreadId();
            otherContext = SynchronizationContext::get_Current();
        });
    EXPECT_NE(otherId, main->get_ManagedThreadId());
    EXPECT_GT(otherId, 0);
    EXPECT_EQ(otherContext, nullptr);

    // Clears the context of the thread that runs the tests, so that later tests do not inherit it.
    SynchronizationContext::SetSynchronizationContext(nullptr);
    EXPECT_EQ(SynchronizationContext::get_Current(), nullptr);
}

TEST_F(CorlibThreading, AManualResetEventReleasesItsWaiterAndStaysSet)
{
    auto* event = reinterpret_cast<ManualResetEvent*>(torvic_object_new(TorvicClassOf<ManualResetEvent>()));
    event->Construct(false);
    // A plain bool will do, as it is read after the join.
    bool woke = false;
    std::thread waiter(
        [&]
        {
            TorvicThread* attached = torvic_thread_attach(torvic_domain_get());
            woke = event->WaitOne();
            torvic_thread_detach(attached);
        });
    // The waiter may not have reached WaitOne yet. Either order passes, because the event stays
    // set.
    event->Set();
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_TRUE(event->WaitOne()) << "it stays set";
    event->Finalize();
    EXPECT_EQ(CorlibRaisedClassName([] { GC::SuppressFinalize(nullptr); }), "ArgumentNullException");
}
} // namespace CorlibThreadingTests
