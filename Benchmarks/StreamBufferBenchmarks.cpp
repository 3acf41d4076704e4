// Throughput of the threaded stream buffer between two threads against a byte ring guarded by a
// mutex and two condition variables, in the same run. Both carry batches of 16-byte values and of
// 4 KiB blocks through 1 MiB of ring; the reading thread lives for the whole benchmark and signals
// the end of each batch, so every iteration measures the transfer, not thread start-up.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// A batch is sixteen times the ring (16 MiB through 1 MiB), so the writer cannot put a whole batch
// down ahead of the reader: space has to be freed and reused while the batch is running.
constexpr uint32_t kRingSize = 1 << 20;
constexpr uint32_t kBytesPerBatch = 16 << 20;
// How often each side publishes (stream) its position, in values.
constexpr uint32_t kPublishEvery = 64;

// ---------------------------------------------------------------------------------------------
// The baseline: a bounded byte ring, one lock per value.

class MutexByteQueue
{
  public:
    explicit MutexByteQueue(size_t capacity) : m_Bytes(capacity) {}

    // Blocks until the whole value fits, so a value is never stored in part. The size must not
    // exceed the capacity, or the wait could never end.
    void Push(const void* data, size_t size)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // m_Count never exceeds the capacity, because this wait guards its one increase, so the
        // unsigned subtraction cannot wrap.
        m_NotFull.wait(lock, [&] { return m_Bytes.size() - m_Count >= size; });
        const uint8_t* source = static_cast<const uint8_t*>(data);
        const size_t tail = (m_Head + m_Count) % m_Bytes.size();
        // The free space may run past the end of the vector. With the head at 1048560 and 8 bytes
        // held, the tail is 1048568; a 16-byte value puts 8 bytes there and the other 8 at index
        // 0. Without a wrap the second copy has length 0.
        const size_t first = std::min(size, m_Bytes.size() - tail);
        std::memcpy(m_Bytes.data() + tail, source, first);
        std::memcpy(m_Bytes.data(), source + first, size - first);
        m_Count += size;
        // Unlocking first keeps the woken thread from running straight into a held mutex. One
        // notification is enough, as each condition has a single waiting thread.
        lock.unlock();
        m_NotEmpty.notify_one();
    }

    void Pop(void* data, size_t size)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_NotEmpty.wait(lock, [&] { return m_Count >= size; });
        uint8_t* target = static_cast<uint8_t*>(data);
        const size_t first = std::min(size, m_Bytes.size() - m_Head);
        std::memcpy(target, m_Bytes.data() + m_Head, first);
        std::memcpy(target + first, m_Bytes.data(), size - first);
        m_Head = (m_Head + size) % m_Bytes.size();
        m_Count -= size;
        lock.unlock();
        m_NotFull.notify_one();
    }

  private:
    std::mutex m_Mutex;
    std::condition_variable m_NotEmpty;
    std::condition_variable m_NotFull;
    std::vector<uint8_t> m_Bytes;
    // Index of the oldest byte. The write position is derived from it and m_Count; since m_Count
    // tells empty (0) from full (the capacity), the ring can use every byte.
    size_t m_Head = 0;
    size_t m_Count = 0;
};

// ---------------------------------------------------------------------------------------------
// The reading threads. Each batch starts with its value count and value size; a count of 0 stops.

struct Reader
{
    ThreadedStreamBuffer* stream = nullptr;
    MutexByteQueue* queue = nullptr;
    Semaphore batchDone;
    uint64_t checksum = 0;
};

struct BatchHeader
{
    uint32_t count;
    uint32_t size;
};

// Small values travel as values (as device commands do); larger ones as data blocks.
struct SmallValue
{
    uint8_t bytes[16];
};
constexpr uint32_t kSmallValueSize = sizeof(SmallValue);

void* ReadStream(void* userData)
{
    Reader& reader = *static_cast<Reader*>(userData);
    ThreadedStreamBuffer& stream = *reader.stream;
    std::vector<uint8_t> value(4096);
    for (;;)
    {
        const BatchHeader header = stream.ReadValueType<BatchHeader>();
        if (header.count == 0)
            return nullptr;
        for (uint32_t i = 0; i < header.count; ++i)
        {
            // The size picks the call here and in BM_StreamBuffer, and the two choices must agree,
            // since a value has to be read with the counterpart of the call that wrote it.
            if (header.size == kSmallValueSize)
                reader.checksum += stream.ReadValueType<SmallValue>().bytes[0];
            else
            {
                stream.ReadDataBlock(value.data(), header.size);
                reader.checksum += value[0];
            }
            // True at i = 0, 64, 128 and so on. For 4 KiB blocks that is a release every 256 KiB,
            // a quarter of the ring; for 16-byte values, every 1 KiB.
            if (i % kPublishEvery == 0)
                stream.ReadReleaseData();
        }
        stream.ReadReleaseData();
        reader.batchDone.Signal();
    }
}

void* ReadQueue(void* userData)
{
    Reader& reader = *static_cast<Reader*>(userData);
    std::vector<uint8_t> value(4096);
    for (;;)
    {
        BatchHeader header;
        reader.queue->Pop(&header, sizeof(header));
        if (header.count == 0)
            return nullptr;
        for (uint32_t i = 0; i < header.count; ++i)
        {
            reader.queue->Pop(value.data(), header.size);
            reader.checksum += value[0];
        }
        reader.batchDone.Signal();
    }
}

// ---------------------------------------------------------------------------------------------

void BM_StreamBuffer(benchmark::State& state)
{
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    const uint32_t count = kBytesPerBatch / size;
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, kRingSize, kMemDefault);
    Reader reader;
    reader.stream = &stream;
    Thread thread;
    thread.Run(ReadStream, &reader);
    std::vector<uint8_t> value(size, 1);
    SmallValue small = {{1}};
    for (auto _ : state)
    {
        stream.WriteValueType(BatchHeader{count, size});
        for (uint32_t i = 0; i < count; ++i)
        {
            if (size == kSmallValueSize)
                stream.WriteValueType(small);
            else
                stream.WriteDataBlock(value.data(), size);
            if (i % kPublishEvery == 0)
                stream.WriteSubmitData();
        }
        // Publishes what was written since the last multiple of 64: with 4,096 blocks, the 63
        // after block 4032. Without it the reader would wait for those values while this thread
        // waits for batchDone.
        stream.WriteSubmitData(true);
        reader.batchDone.WaitForSignal();
    }
    // The reader returns on this header without signalling, so its end is awaited with
    // WaitForExit, before the stream and the reader that the thread uses go out of scope.
    stream.WriteValueType(BatchHeader{0, 0});
    stream.WriteSubmitData(true);
    thread.WaitForExit();
    state.SetBytesProcessed(state.iterations() * int64_t(count) * size);
}

void BM_MutexQueue(benchmark::State& state)
{
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    const uint32_t count = kBytesPerBatch / size;
    MutexByteQueue queue(kRingSize);
    Reader reader;
    reader.queue = &queue;
    Thread thread;
    thread.Run(ReadQueue, &reader);
    std::vector<uint8_t> value(size, 1);
    for (auto _ : state)
    {
        const BatchHeader header{count, size};
        queue.Push(&header, sizeof(header));
        for (uint32_t i = 0; i < count; ++i)
            queue.Push(value.data(), size);
        reader.batchDone.WaitForSignal();
    }
    const BatchHeader stop{0, 0};
    queue.Push(&stop, sizeof(stop));
    thread.WaitForExit();
    state.SetBytesProcessed(state.iterations() * int64_t(count) * size);
}
} // namespace

// Wall time is used because the default, the CPU time of the benchmark's own thread, would miss
// the time it spends blocked on the reader.
BENCHMARK(BM_StreamBuffer)->Arg(kSmallValueSize)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MutexQueue)->Arg(kSmallValueSize)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv); }
