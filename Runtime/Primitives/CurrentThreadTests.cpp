/*
 * Checks that recording the main thread moves that role to whichever thread makes the call.
 */
#include "Runtime/Primitives/CurrentThread.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CurrentThread, RecordMainThreadMakesTheCallingThreadTheMainThread)
{
    // Saved because the id is global to the process and later tests need it back.
    const CurrentThread::ThreadID previous = GetMainThreadID();
    bool mainOnOtherThread = false;
    CurrentThread::ThreadID otherThread = 0;
    std::thread other(
        [&]
        {
            CurrentThread::RecordMainThread();
            otherThread = CurrentThread::GetID();
            mainOnOtherThread = CurrentThread::IsMainThread();
        });
    other.join();
    EXPECT_TRUE(mainOnOtherThread);
    EXPECT_EQ(GetMainThreadID(), otherThread);
    // The recording moved the role away from this thread.
    EXPECT_FALSE(CurrentThread::IsMainThread());

    CurrentThread::RecordMainThread();
    EXPECT_TRUE(CurrentThread::IsMainThread());
    SetMainThreadID(previous);
}
