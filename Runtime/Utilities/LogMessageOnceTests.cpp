/*
 * Checks that LogMessageOnce posts a given text, mode and instance id a single time until
 * ClearLoggedOnceMessages forgets it, on one thread and on several. The set of logged keys is
 * shared by the whole process, so the fixture clears it before each test. The threaded tests share
 * PostFromThreads, which differs between them only in the step run after each round.
 */
#include "Runtime/Utilities/LogMessageOnce.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
class LogMessageOnceTest : public testing::Test
{
  protected:
    // Without this, a key left by an earlier test or run would suppress an entry that a test
    // counts on.
    void SetUp() override { ClearLoggedOnceMessages(); }
};

TEST_F(LogMessageOnceTest, EachTextModeAndInstanceIsLoggedOnce)
{
    LogCapture log;
    LogMessageOnce("Shader is not supported", kLogModeWarning, 10);
    LogMessageOnce("Shader is not supported", kLogModeWarning, 10);
    EXPECT_EQ(log.GetCount(), 1u);

    LogMessageOnce("Shader is not supported", kLogModeWarning, 11);  // other instance
    LogMessageOnce("Shader is not supported", kLogModeError, 10);    // other mode
    LogMessageOnce("Shader is not supported.", kLogModeWarning, 10); // other text
    LogMessageOnce("Shader is not", kLogModeWarning, 10);            // a prefix is another text
    // One entry from the first key plus four from the variants; each differs from it in just one
    // part.
    EXPECT_EQ(log.GetCount(), 5u);

    const CapturedLogEntry first = log.GetEntries()[0];
    EXPECT_EQ(first.message, "Shader is not supported");
    EXPECT_EQ(first.mode, kLogModeWarning);
    EXPECT_EQ(first.instanceID, 10);

    ClearLoggedOnceMessages();
    LogMessageOnce("Shader is not supported", kLogModeWarning, 10);
    EXPECT_EQ(log.GetCount(), 6u);
}

TEST_F(LogMessageOnceTest, TextsLongerThanTheInlineStringAndEmptyTexts)
{
    LogCapture log;
    // The 300 characters and the empty text are two keys, so four calls log two entries.
    const std::string longText(300, 'L');
    LogMessageOnce(longText.c_str(), kLogModeLog);
    LogMessageOnce(longText.c_str(), kLogModeLog);
    LogMessageOnce("", kLogModeLog);
    LogMessageOnce(nullptr, kLogModeLog); // the same key as the empty text
    EXPECT_EQ(log.GetCount(), 2u);
}

constexpr int kThreads = 8;
constexpr int kKeys = 64;

std::vector<std::string> ThreadTestTexts()
{
    // Built before the threads start and only read by them, so the c_str() pointers stay valid
    // throughout.
    std::vector<std::string> texts;
    for (int key = 0; key < kKeys; ++key)
        texts.push_back("once from any thread " + std::to_string(key));
    return texts;
}

// Runs kThreads threads that each post every key several times, from a different start so that
// threads meet on every key, and waits for them.
template <typename PerRound> void PostFromThreads(const std::vector<std::string>& texts, PerRound perRound)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&texts, &perRound, t]
            {
                // The 4 is repeated in the upper bound of the clearing test; change both together.
                for (int round = 0; round < 4; ++round)
                {
                    for (int i = 0; i < kKeys; ++i)
                    {
                        // Each thread starts 7 keys further on and shifts by one per round,
                        // wrapping at kKeys: t = 7, round = 3, i = 12 gives 64, so key 0. The 64
                        // steps of a round visit each key once.
                        const int key = (i + t * 7 + round) % kKeys;
                        // The instance id is derived from the key, so a text has the same id on
                        // every thread. An id based on the thread would make several keys of one
                        // text.
                        LogMessageOnce(texts[key].c_str(), kLogModeWarning, key % 3);
                    }
                    perRound();
                }
            });
    }
    // The lambdas hold references to this function's parameters, so they must finish before it
    // returns.
    for (std::thread& thread : threads)
        thread.join();
}

TEST_F(LogMessageOnceTest, ThreadsPostingTheSameKeysLogEachKeyExactlyOnce)
{
    const std::vector<std::string> texts = ThreadTestTexts();
    LogCapture log;
    PostFromThreads(texts, [] {});

    // Each key is posted 8 * 4 = 32 times, but only the call that inserts it goes on to log.
    EXPECT_EQ(log.GetCount(), static_cast<size_t>(kKeys));
    for (const std::string& text : texts)
        EXPECT_EQ(log.CountMessage(text.c_str()), 1u) << text;
}

TEST_F(LogMessageOnceTest, ClearingWhileOtherThreadsPostIsSafe)
{
    const std::vector<std::string> texts = ThreadTestTexts();
    LogCapture log;
    PostFromThreads(texts, [] { ClearLoggedOnceMessages(); });

    // Clears let keys through again, so only the lower bound is fixed.
    for (const std::string& text : texts)
        EXPECT_GE(log.CountMessage(text.c_str()), 1u) << text;
    // The ceiling is 64 * 8 * 4 = 2048, one entry per call, reached only if no call were
    // suppressed.
    EXPECT_LE(log.GetCount(), static_cast<size_t>(kKeys * kThreads * 4));
}
} // namespace
