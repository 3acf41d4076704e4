/*
 * Exercises counted signals on one thread, strict alternation between two threads, and the create,
 * reset and destroy cycle of the platform semaphore. A lost signal shows up as a test that hangs
 * in a wait, not as a failed check.
 */
#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Semaphore, SignalsGivenBeforeWaitingAreKept)
{
    Semaphore semaphore;
    semaphore.Signal(3);
    for (int i = 0; i < 3; ++i)
        semaphore.WaitForSignal();
    semaphore.Signal();
    semaphore.WaitForSignal();
}

namespace
{
// Two threads take turns through a pair of semaphores; each turn appends its side's number.
struct PingPong
{
    static constexpr int kRounds = 2000;
    Semaphore ping;
    Semaphore pong;
    // Has no lock: a side appends only while it holds the turn, and the semaphores pass that turn
    // on.
    std::vector<int> turns;
};

void* AnswerPings(void* userData)
{
    PingPong& game = *static_cast<PingPong*>(userData);
    for (int i = 0; i < PingPong::kRounds; ++i)
    {
        game.ping.WaitForSignal();
        game.turns.push_back(1);
        game.pong.Signal();
    }
    return nullptr;
}
} // namespace

TEST(Semaphore, HandsTurnsBetweenThreads)
{
    PingPong game;
    Thread answerer;
    ASSERT_TRUE(answerer.Run(AnswerPings, &game));
    for (int i = 0; i < PingPong::kRounds; ++i)
    {
        // Append before signalling, or both threads could be inside the vector at once.
        game.turns.push_back(0);
        game.ping.Signal();
        game.pong.WaitForSignal();
    }
    answerer.WaitForExit();

    // 2000 rounds give 4000 entries: 0 at even indexes, 1 at odd ones.
    ASSERT_EQ(game.turns.size(), size_t(2 * PingPong::kRounds));
    for (size_t i = 0; i < game.turns.size(); ++i)
        ASSERT_EQ(game.turns[i], int(i % 2)) << "turn " << i;
}

TEST(PlatformSemaphore, DestroyClearsAndResetRecreates)
{
    PlatformSemaphore semaphore;
    EXPECT_FALSE(semaphore.IsCreated());
    semaphore.Create();
    EXPECT_TRUE(semaphore.IsCreated());
    semaphore.Signal();
    semaphore.Reset();
    EXPECT_TRUE(semaphore.IsCreated());
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.Destroy();
    EXPECT_FALSE(semaphore.IsCreated());
    // Harmless once destroyed.
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.Destroy();
}
