/*
 * Walks one thread through two nested pairs and checks that refused and inner commits leave the
 * count alone.
 */
#include "Platform/QuartzCore/CATransaction.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST(CATransaction, PairsNestAndOnlyTheOutermostCommits)
{
    // The count lasts as long as the thread, so the test compares against its value at the start.
    const int64_t commits = CATransaction::CommitCount();
    EXPECT_FALSE(CATransaction::Commit()) << "nothing open";
    EXPECT_EQ(CATransaction::CommitCount(), commits);
    CATransaction::Begin();
    CATransaction::Begin();
    EXPECT_EQ(CATransaction::Depth(), 2);
    EXPECT_TRUE(CATransaction::Commit());
    EXPECT_EQ(CATransaction::CommitCount(), commits) << "an inner pair";
    // Another thread has transactions of its own.
    int32_t otherDepth = -1;
    // Runs while this thread is at depth 1; the join makes the result ready to read.
    std::thread([&] { otherDepth = CATransaction::Depth(); }).join();
    EXPECT_EQ(otherDepth, 0);
    EXPECT_TRUE(CATransaction::Commit());
    EXPECT_EQ(CATransaction::Depth(), 0);
    EXPECT_EQ(CATransaction::CommitCount(), commits + 1);
    EXPECT_FALSE(CATransaction::Commit());
    EXPECT_EQ(CATransaction::Depth(), 0);
}
} // namespace
