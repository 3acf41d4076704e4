/*
 * Checks the assertion macros both ways: passing conditions, and failures that must abort with the
 * expected line on stderr. Render-thread tests change a process-wide id and put it back.
 */
#include "Runtime/Primitives/VorunAssert.h"

#include "Runtime/TestSupport/AssertDeathTest.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{
TEST(VorunAssertTest, HoldingConditionIsEvaluatedOnceAndPasses)
{
    int evaluations = 0;
    // The increment exposes a second evaluation. Where asserts are compiled out the condition
    // stays unevaluated and the count is 0.
    VORUN_ASSERT(++evaluations == 1, "evaluated once");
    EXPECT_EQ(evaluations, VORUN_ASSERTS_ENABLED ? 1 : 0);
    VORUN_ASSERT_MAIN_THREAD();
    VORUN_ASSERT_RENDER_THREAD();
}

TEST(VorunAssertTest, RenderThreadIsTheMainThreadUntilAnotherIsRecorded)
{
    const CurrentThread::ThreadID recorded = GetRenderThreadID();
    // 0 selects the fallback to the main thread, whatever was recorded before.
    SetRenderThreadID(0);
    EXPECT_TRUE(CurrentThread::IsRenderThread());
    bool otherIsRenderThread = true;
    CurrentThread::ThreadID otherID = 0;
    std::thread other(
        [&]
        {
            otherIsRenderThread = CurrentThread::IsRenderThread();
            otherID = CurrentThread::GetID();
        });
    other.join();
    EXPECT_FALSE(otherIsRenderThread);
    SetRenderThreadID(otherID);
    EXPECT_FALSE(CurrentThread::IsRenderThread()) << "the main thread is no longer the render thread";
    SetRenderThreadID(recorded);
}

TEST(VorunAssertDeathTest, FailureWritesFileLineConditionAndMessage)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    const int value = 3;
    EXPECT_DEATH(VORUN_ASSERT(value == 2, "the value is two"),
                 "VorunAssertTests\\.cpp:[0-9]+: VORUN_ASSERT\\(value == 2\\) failed: the value is two");
}

TEST(VorunAssertDeathTest, OverlongFailureLineIsCutNotOverrun)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // 4000 characters exceed the 1024-byte line buffer: copying stops at 1023, which leaves the
    // last byte for the newline.
    const std::string message(4000, 'x');
    EXPECT_DEATH(VORUN_ASSERT(message.empty(), message.c_str()), "failed: xxxx");
}

TEST(VorunAssertDeathTest, MainThreadCheckFailsOnAnotherThread)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // The statement starts a thread, so the threadsafe style is used: the child process runs the
    // test binary afresh instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread other([] { VORUN_ASSERT_MAIN_THREAD(); });
            other.join();
        },
        "CurrentThread::IsMainThread\\(\\)\\) failed: called off the main thread");
}

TEST(VorunAssertDeathTest, RenderThreadCheckFailsOnAnotherThread)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RunOnAnotherThread([] { VORUN_ASSERT_RENDER_THREAD(); }),
                 "CurrentThread::IsRenderThread\\(\\)\\) failed: called off the render thread");
}
} // namespace
