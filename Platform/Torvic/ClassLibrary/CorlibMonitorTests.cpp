/*
 * Exercises the managed monitor on real threads: reentrancy, ownership, argument errors and
 * release when a body raises. The fixture starts the runtime before each test and supplies plain
 * objects to lock. Checks that need a second owner go through OnOtherThread, which joins before
 * returning, so the test can then read what the other thread wrote.
 */
#include "Platform/Torvic/ClassLibrary/CorlibMonitor.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace CorlibMonitorTests
{
using namespace Managed::System;
using Managed::System::Threading::Monitor;
using Managed::System::Threading::MonitorScope;

class ManagedMonitor : public testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
    static Object* NewObject() { return reinterpret_cast<Object*>(torvic_object_new(TorvicClassOf<Object>())); }

    // Runs the body on an attached thread of its own and waits for it.
    template <class F> static void OnOtherThread(F body)
    {
        // Capturing by reference is sound because join below keeps the body and the caller's
        // locals alive until the thread ends. Attach and detach bracket the body, as it makes
        // managed calls.
        std::thread thread(
            [&]
            {
                TorvicThread* attached = torvic_thread_attach(torvic_domain_get());
                body();
                torvic_thread_detach(attached);
            });
        thread.join();
    }
};

TEST_F(ManagedMonitor, IsReentrantAndOnlyItsHolderLeavesIt)
{
    Object* gate = NewObject();
    EXPECT_FALSE(Monitor::IsEntered(gate));
    Monitor::Enter(gate);
    // The second Enter nests, so two Exits are needed before the gate is free.
    Monitor::Enter(gate);
    EXPECT_TRUE(Monitor::IsEntered(gate));

    std::string otherThread;
    // While this thread holds the gate, another one can neither enter it, count as its holder, nor
    // exit it.
    OnOtherThread(
        [&]
        {
            otherThread += Monitor::TryEnter(gate) ? "entered " : "refused ";
            otherThread += Monitor::IsEntered(gate) ? "holds " : "not-held ";
            otherThread += CorlibRaisedClassName([&] { Monitor::Exit(gate); });
        });
    EXPECT_EQ(otherThread, "refused not-held SynchronizationLockException");

    Monitor::Exit(gate);
    EXPECT_TRUE(Monitor::IsEntered(gate));
    Monitor::Exit(gate);
    EXPECT_FALSE(Monitor::IsEntered(gate));
    // A third Exit has no Enter left to match and raises.
    EXPECT_EQ(CorlibRaisedClassName([&] { Monitor::Exit(gate); }), "SynchronizationLockException");

    bool released = false;
    OnOtherThread(
        [&]
        {
            // Succeeds without waiting only if the two Exits above really freed the gate.
            released = Monitor::TryEnter(gate, 0);
            Monitor::Exit(gate);
        });
    EXPECT_TRUE(released);
}

TEST_F(ManagedMonitor, ArgumentErrors)
{
    Object* gate = NewObject();
    // Enter must find this flag false; passing true raises before the gate is taken, as the next
    // check confirms.
    bool taken = true;
    EXPECT_EQ(CorlibRaisedClassName([&] { Monitor::Enter(gate, taken); }), "ArgumentException");
    EXPECT_FALSE(Monitor::IsEntered(gate));
    EXPECT_EQ(CorlibRaisedClassName([] { Monitor::Enter(nullptr); }), "ArgumentNullException");
    EXPECT_EQ(CorlibRaisedClassName([] { Monitor::Exit(nullptr); }), "ArgumentNullException");
    EXPECT_EQ(CorlibRaisedClassName([&] { Monitor::TryEnter(gate, -2); }), "ArgumentOutOfRangeException");
    EXPECT_FALSE(Monitor::IsEntered(gate));
}

TEST_F(ManagedMonitor, TheLockStatementExcludesOtherThreadsAndIsLeftWhenTheBodyRaises)
{
    Object* gate = NewObject();
    int64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                TorvicThread* attached = torvic_thread_attach(torvic_domain_get());
                for (int i = 0; i < 5000; ++i)
                {
                    MonitorScope scope(gate);
                    // A plain, non-atomic increment: only the lock keeps the four threads from
                    // losing updates, so 4 x 5000 must give exactly 20000.
                    ++counter;
                }
                torvic_thread_detach(attached);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 20000);

    EXPECT_EQ(CorlibRaisedClassName(
                  [&]
                  {
                      MonitorScope scope(gate);
                      TorvicThrow(TorvicClassOf<InvalidOperationException>(), "inside the lock");
                  }),
              "InvalidOperationException");
    EXPECT_FALSE(Monitor::IsEntered(gate));
    bool entered = false;
    // Tried from another thread because the lock is reentrant: this thread could enter even if the
    // scope had left the gate held.
    OnOtherThread(
        [&]
        {
            entered = Monitor::TryEnter(gate);
            if (entered)
                Monitor::Exit(gate);
        });
    EXPECT_TRUE(entered);

    // A locked string (no scanned fields) keeps its lock too.
    Object* text = reinterpret_cast<Object*>(torvic_string_new_utf8("gate", 4));
    Monitor::Enter(text);
    // Collects while the lock is held, so the check after it shows that ownership survives a
    // collection.
    torvic_gc_collect();
    EXPECT_TRUE(Monitor::IsEntered(text));
    Monitor::Exit(text);
}
} // namespace CorlibMonitorTests
