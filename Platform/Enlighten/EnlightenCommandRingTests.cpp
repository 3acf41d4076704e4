#include "Platform/Enlighten/EnlightenCommandRing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Enlighten
{
namespace
{
// Records its number into the list it was given when it runs.
class NumberCommand : public Command
{
  public:
    NumberCommand(std::vector<int>& out, int number) : m_Out(out), m_Number(number) {}
    void Execute(CpuWorker&) override { m_Out.push_back(m_Number); }

  private:
    std::vector<int>& m_Out;
    int m_Number;
    [[maybe_unused]] char m_Payload[40] = {}; // only its size matters
};

void Produce(CommandRing& ring, std::vector<int>& out, int number)
{
    void* space = ring.Reserve(sizeof(NumberCommand));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(space) % CommandRing::kAlignment, 0u);
    new (space) NumberCommand(out, number);
    ring.Commit();
    ring.Signal(1);
}

// Stands in for the worker, which these commands do not use.
alignas(16) unsigned char g_NoWorker[16];

// Runs every published command; returns how many ran.
int Consume(CommandRing& ring)
{
    int ran = 0;
    while (Command* command = ring.Peek())
    {
        command->Execute(*reinterpret_cast<CpuWorker*>(g_NoWorker));
        command->~Command();
        ring.Pop();
        ++ran;
    }
    return ran;
}

TEST(EnlightenCommandRing, CommandsRunInOrderAcrossTheWrapOfTheRing)
{
    CommandRing ring(1024);
    std::vector<int> ran;
    int next = 0;
    // 64-byte entries in a 1024-byte ring: the rounds wrap at different offsets.
    for (int round = 0; round < 40; ++round)
    {
        for (int i = 0; i < 1 + round % 7; ++i)
            Produce(ring, ran, next++);
        Consume(ring);
    }
    ASSERT_EQ(int(ran.size()), next);
    for (int i = 0; i < next; ++i)
        ASSERT_EQ(ran[size_t(i)], i);
    EXPECT_EQ(ring.Peek(), nullptr);
    EXPECT_EQ(ring.Reserve(4096), nullptr) << "larger than the ring";
}

TEST(EnlightenCommandRing, AProducerWaitsForSpaceWhileTheConsumerRuns)
{
    CommandRing ring(1024);
    std::vector<int> ran;
    constexpr int kCount = 2000;
    std::thread consumer(
        [&]
        {
            while (int(ran.size()) < kCount)
            {
                if (Consume(ring) == 0)
                    ring.WaitForSignal();
            }
        });
    for (int i = 0; i < kCount; ++i)
        Produce(ring, ran, i);
    consumer.join();
    ASSERT_EQ(int(ran.size()), kCount);
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(ran[size_t(i)], i);
}
} // namespace
} // namespace Enlighten
