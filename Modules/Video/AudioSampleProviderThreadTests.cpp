// A producer and a consumer thread share one provider. They wait for each other's block counts
// (never for time), so the ring neither runs dry in mid-stream nor overflows, and what comes out
// is fixed: the stream itself, after the start-up silence and fade-in, and faded out at its end.
#include "Modules/Video/AudioSampleProvider.h"

#include "Modules/Audio/Public/SampleHelpers/AudioSampleHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
class BlockCounter
{
  public:
    void Add()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_Count;
        }
        m_Changed.notify_all();
    }
    void WaitFor(uint32_t count)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Count >= count; });
    }

  private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    uint32_t m_Count = 0;
};

TEST(AudioSampleProviderThreads, AStreamCrossesBetweenProducerAndConsumerThreadsIntact)
{
    struct Case
    {
        uint16_t channels;
        uint32_t rate;
        uint32_t blockFrames;
    };
    const Case cases[] = {
        {2, 48000, 4096}, // 16 blocks fill the ring
        {3, 1000, 64},    // a ring of 1365 frames and a 4-byte tail
    };
    for (const Case& c : cases)
    {
        const uint32_t id = AudioSampleProvider::Create(c.channels, c.rate);
        AudioSampleProviderHandle producerRef, consumerRef;
        ASSERT_TRUE(AudioSampleProvider::Acquire(id, producerRef));
        ASSERT_TRUE(AudioSampleProvider::Acquire(id, consumerRef));
        const uint32_t ringBlocks = producerRef->GetFreeFrames() / c.blockFrames;
        ASSERT_GE(ringBlocks, 3u);
        const uint32_t blocks = ringBlocks * 4;
        const size_t blockSamples = size_t(c.blockFrames) * c.channels;
        std::vector<float> stream(blocks * blockSamples);
        for (size_t i = 0; i < stream.size(); ++i)
            stream[i] = float(i % 1000000 + 1);

        BlockCounter queuedBlocks, consumedBlocks;
        LogCapture log;
        std::thread producer(
            [&]
            {
                for (uint32_t block = 0; block < blocks; ++block)
                {
                    // One block's room beyond the consumer's reads, and one for the start-up
                    // silence, which reads a block less than the first call produces.
                    if (block + 2 > ringBlocks)
                        consumedBlocks.WaitFor(block + 2 - ringBlocks);
                    EXPECT_EQ(producerRef->QueueSampleFrames(stream.data() + block * blockSamples, c.blockFrames),
                              c.blockFrames);
                    queuedBlocks.Add();
                }
            });
        std::vector<float> received;
        std::thread consumer(
            [&]
            {
                std::vector<float> out(blockSamples);
                for (uint32_t block = 0; block <= blocks; ++block) // one call more for the lead-in
                {
                    // Read a block only once the next one is queued, so no read empties the ring
                    // until the stream's end.
                    queuedBlocks.WaitFor(std::min(block + 2, blocks));
                    const uint32_t frames = consumerRef->ConsumeSampleFrames(out.data(), uint32_t(blockSamples));
                    received.insert(received.end(), out.begin(), out.begin() + size_t(frames) * c.channels);
                    consumedBlocks.Add();
                }
            });
        producer.join();
        consumer.join();

        const float* table = GetAudioFadeTable();
        const size_t silence = 64 * size_t(c.channels);
        const size_t total = stream.size();
        ASSERT_EQ(received.size(), silence + total) << c.channels;
        for (size_t i = 0; i < received.size(); ++i)
        {
            float expected = 0.0f;
            if (i >= silence)
            {
                const size_t sample = i - silence, frame = sample / c.channels;
                const size_t frames = total / c.channels;
                expected = stream[sample];
                if (frame < 64)
                    expected *= table[frame];
                if (frame + 64 >= frames)
                    expected *= table[frames - 1 - frame];
            }
            ASSERT_FLOAT_EQ(received[i], expected) << c.channels << " channels, sample " << i;
        }
        EXPECT_EQ(log.GetCount(), 0u) << "no overflow";
        EXPECT_EQ(consumerRef->GetQueuedFrames(), 0u);
    }
}

TEST(AudioSampleProviderThreads, OverflowIsReportedOnTheProducerThreadWhileTheConsumerReads)
{
    const uint32_t id = AudioSampleProvider::Create(1, 8000);
    AudioSampleProviderHandle provider;
    ASSERT_TRUE(AudioSampleProvider::Acquire(id, provider));
    const uint32_t capacity = provider->GetFreeFrames();
    struct Reported
    {
        std::thread::id thread;
        uint32_t frames = 0;
    } reported;
    provider->SetOverflowCallback(
        [](void* userData, uint32_t, uint32_t frames)
        {
            Reported& r = *static_cast<Reported*>(userData);
            r.thread = std::this_thread::get_id();
            r.frames += frames;
        },
        &reported);

    const std::vector<float> samples(capacity + 500, 0.5f);
    BlockCounter filled, drained;
    std::thread::id producerId;
    LogCapture log;
    std::thread producer(
        [&]
        {
            producerId = std::this_thread::get_id();
            EXPECT_EQ(provider->QueueSampleFrames(samples.data(), capacity + 500), capacity);
            filled.Add();
            drained.WaitFor(1);
            EXPECT_EQ(provider->QueueSampleFrames(samples.data(), 300), 256u);
        });
    std::thread consumer(
        [&]
        {
            filled.WaitFor(1);
            std::vector<float> out(320);
            EXPECT_EQ(provider->ConsumeSampleFrames(out.data(), 320), 320u); // 64 silent, 256 read
            drained.Add();
        });
    producer.join();
    consumer.join();
    EXPECT_EQ(reported.thread, producerId);
    EXPECT_EQ(reported.frames, 500u + 44u);
    EXPECT_EQ(log.CountMessage("AudioSampleProvider buffer overflow. 500 sample frames discarded."), 1u);
    EXPECT_EQ(log.CountMessage("AudioSampleProvider buffer overflow. 44 sample frames discarded."), 1u);
}
} // namespace
