#pragma once
// A byte stream from one writing thread to one reading thread, without locks.
//
// Modes: kModeThreaded is a fixed ring shared by two threads, with a semaphore per side;
// kModeFixed is one fixed block (the state after construction, and the read-only view over a
// recorded block); kModeGrowable is a block that grows while one thread records into it.
//
// Values are written and read at positions that are multiples of 4; both sides must use the same
// sequence of sizes and alignments, because each side wraps on its own when a value would pass
// the end of the ring. A side that runs ahead waits: it spins, then sleeps on its semaphore until
// the other side publishes its position. In the modes without semaphores nothing can arrive while
// the reader waits, so a read past the recorded data is reported and gives no data.
//
// Thread affinity: the writer side (Write*, GetWriteDataPointer, WriteSubmitData) belongs to one
// thread, the reader side (Read*, GetReadDataPointer, ReadReleaseData) to one other thread.
// Create, Reset and destruction happen while neither side runs. The callbacks run on the thread
// that waits.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/NonCopyable.h"

#include <atomic>
#include <cstdint>
#include <cstring>

class Semaphore;

class alignas(64) ThreadedStreamBuffer : public NonCopyable
{
  public:
    enum Mode : uint32_t
    {
        kModeThreaded = 0,
        kModeFixed = 1,
        kModeGrowable = 2,
    };
    static constexpr uint32_t kNoInlineLimit = 0x7FFFFFFF;
    static constexpr uint32_t kSpinIterations = 10000;
    static constexpr uint32_t kMinimumGrowth = 4096;
    // How far ahead of its position each side asks for ring lines (frames, read commands).
    static constexpr uint32_t kPrefetchDistance = 1024;

    // `sleeping` is true before the side sleeps and false after it wakes.
    using WaitNotification = void (*)(void* userData, bool sleeping);
    // True when it did something (the reader then spins again from the start).
    using IdleWork = bool (*)(void* userData);
    // Runs while the reader waits; clears itself with SetReaderOneShotTask(nullptr) when done.
    using OneShotTask = void (*)(ThreadedStreamBuffer& buffer);

    ThreadedStreamBuffer(Mode mode, uint32_t size, MemLabelId label);
    // Empty (kModeFixed, nothing allocated) until Create.
    explicit ThreadedStreamBuffer(MemLabelId label);
    // A read-only view over `size` bytes that the caller keeps alive.
    ThreadedStreamBuffer(const void* block, uint32_t size, MemLabelId label);
    virtual ~ThreadedStreamBuffer();

    void Create(Mode mode, uint32_t size);

    virtual void WakeReader();
    // Back to the empty state of the label-only constructor; frees nothing (the block and the
    // semaphores stay with whoever took them over).
    virtual void Reset();
    // Called when a read ends past the read limit; may move start and end (wrap). False when the
    // value cannot be read (past the end of a block without semaphores): the error is logged.
    virtual bool HandleReadOverflow(uint32_t& start, uint32_t& end);
    // Called when a write ends past the write limit; may move start and end, grows, or waits.
    // False when the value can never fit: the error is logged and the value dropped.
    virtual bool HandleWriteOverflow(uint32_t& start, uint32_t& end);
    void WakeWriter();

    // Starts a new recording in the same block.
    void ResetWrite();
    // Bytes recorded in kModeGrowable, the capacity otherwise.
    uint32_t GetCurrentSize() const;
    const uint8_t* GetReadBlock() const { return m_Reader.block; }
    Mode GetMode() const { return m_Mode; }
    uint32_t GetLargestInlineBlock() const { return m_LargestInlineBlock; }
    uint32_t GetCapacity() const { return m_Writer.capacity; }
    uint32_t GetWritePosition() const { return m_Writer.position; }
    uint32_t GetReadPosition() const { return m_Reader.position; }
    // Bytes written since the last publish (writer side).
    uint32_t GetUnpublishedSize() const { return m_Writer.base + m_Writer.position - m_Writer.published; }
    // Set by a read past the end of the data in a mode without semaphores.
    bool HasReadPastEnd() const { return m_Reader.readPastEnd; }
    // The chunk size of streamed blocks: 4096 bytes, or less in a ring of under 8 KiB.
    uint32_t GetStreamChunkSize() const;

    // --- writer ---
    // Reserves `size` bytes (rounded up to 4, or to `alignment` when larger) at the next multiple
    // of `alignment` (4 or more) and returns where to put them; null when the value was dropped.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment)
    {
        uint32_t start = alignment > 4 ? AlignUp(m_Writer.position, alignment) : m_Writer.position;
        uint32_t end = start + AlignUp(size, alignment > 4 ? alignment : 4);
        if (end > m_Writer.limit && !HandleWriteOverflow(start, end))
            return nullptr;
        m_Writer.position = end;
        return m_Writer.block + start;
    }
    template <typename T> void WriteValueType(const T& value, uint32_t alignment = DefaultAlignment<T>())
    {
        if (void* p = GetWriteDataPointer(sizeof(T), alignment))
            std::memcpy(p, &value, sizeof(T));
    }
    // Room for `maxSize` bytes of values that a wrap must not split, written in place from the
    // returned write position. Where a ring cannot hold them before its end, the 32-bit
    // `skipMarker` goes there first and the frame starts the next pass: the reader, meeting the
    // marker where a frame would start, calls ReadSkipToEnd. Null when the frame can never fit
    // (logged). The caller hands the end of what it wrote to EndWriteFrame.
    uint8_t* BeginWriteFrame(uint32_t maxSize, uint32_t skipMarker)
    {
        if (m_Writer.position + maxSize <= m_Writer.limit)
        {
            // Ring lines come back from the reader's cache: asking for them ahead, inside the
            // room the reader has released, keeps the stores from queueing on the transfers.
            if (m_Writer.position + kPrefetchDistance < m_Writer.limit)
                PrefetchForWrite(m_Writer.block + m_Writer.position + kPrefetchDistance);
            return m_Writer.block + m_Writer.position;
        }
        return HandleFrameOverflow(maxSize, skipMarker);
    }
    void EndWriteFrame(const uint8_t* end) { m_Writer.position = static_cast<uint32_t>(end - m_Writer.block); }
    // Publishes everything written so far; wakes the reader when asked or when it sleeps.
    void WriteSubmitData(bool wakeReader = false)
    {
        // An unchanged position is not stored again: the reader polls that cache line.
        const uint32_t position = m_Writer.base + m_Writer.position;
        if (position != m_Writer.published)
        {
            m_Writer.published = position;
            m_WriterPublished.store(position, std::memory_order_seq_cst);
        }
        if (wakeReader || m_Writer.readerSleeping.load(std::memory_order_seq_cst))
            WakeReader();
    }
    // A block not longer than the largest inline block travels as one value, published after it
    // unless `publish` is false (then with the next WriteSubmitData); a longer one is streamed in
    // chunks of 4096 bytes (at most half a smaller ring), each published as it is written.
    // Between two threads, keep every value within half the ring: a larger one may wait for room
    // that the reader, wrapped and waiting for it, cannot give.
    void WriteDataBlock(const void* data, uint32_t size, bool publish = true);
    void WriteStreamingData(const void* data, uint32_t size, bool flush, uint32_t alignment, uint32_t chunkSize);

    // --- reader ---
    // The reader's twin of GetWriteDataPointer; null when the value cannot be read.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment)
    {
        uint32_t start = alignment > 4 ? AlignUp(m_Reader.position, alignment) : m_Reader.position;
        uint32_t end = start + AlignUp(size, alignment > 4 ? alignment : 4);
        if (end > m_Reader.limit && !HandleReadOverflow(start, end))
            return nullptr;
        m_Reader.position = end;
        return m_Reader.block + start;
    }
    // A zero value when it cannot be read.
    template <typename T> T ReadValueType(uint32_t alignment = DefaultAlignment<T>())
    {
        T value{};
        if (const void* p = GetReadDataPointer(sizeof(T), alignment))
            std::memcpy(&value, p, sizeof(T));
        return value;
    }
    // Asks for a line to be written: on x86-64 without -mprfchw the builtin would ask for a shared
    // copy, which the first store then has to upgrade (CPUs without the instruction ignore it).
    static void PrefetchForWrite(const uint8_t* line)
    {
#if defined(__x86_64__)
        asm volatile("prefetchw %0" : : "m"(*line));
#else
        __builtin_prefetch(line, 1);
#endif
    }
    // Asks for the line kPrefetchDistance past the read position once the writer has published it
    // (an unpublished line would be taken from the writer while it still writes there).
    void PrefetchPublished() const
    {
        if (m_Reader.position + kPrefetchDistance < m_Reader.limit)
            __builtin_prefetch(m_Reader.block + m_Reader.position + kPrefetchDistance);
    }
    // After a frame's skip marker: the next value is read at the start of the ring's next pass.
    void ReadSkipToEnd()
    {
        if (m_Mode == kModeThreaded)
            m_Reader.position = m_Reader.blockSize;
    }
    // Tells the writer how far the reader is done; wakes it when it sleeps.
    void ReadReleaseData()
    {
        const uint32_t position = m_Reader.base + m_Reader.position;
        if (position != m_Reader.published)
        {
            m_Reader.published = position;
            m_ReaderPublished.store(position, std::memory_order_seq_cst);
        }
        if (m_Reader.writerSleeping.load(std::memory_order_seq_cst))
            WakeWriter();
    }
    // Marks the read position as one the reader's own wait may release: nothing before it is in
    // use any more. A reader that releases in batches marks each command's start, so a wait for
    // data never holds back room the writer may be waiting for.
    void ReadSetReleasePoint() { m_Reader.releasePoint = m_Reader.base + m_Reader.position; }
    // Bytes read since the last release (reader side).
    uint32_t GetUnreleasedSize() const { return m_Reader.base + m_Reader.position - m_Reader.published; }
    // Mirrors WriteDataBlock; `destination` may be null to skip the bytes. False when the block
    // could not be read whole (the missing part of `destination` is zero-filled).
    bool ReadDataBlock(void* destination, uint32_t size);
    bool ReadStreamingData(void* destination, uint32_t size, bool flush, uint32_t alignment, uint32_t chunkSize);

    // --- callbacks (set while neither side waits) ---
    void SetCallbackUserData(void* userData) { m_CallbackUserData = userData; }
    void* GetCallbackUserData() const { return m_CallbackUserData; }
    void SetReaderWaitNotification(WaitNotification notification) { m_ReaderWaitNotification = notification; }
    void SetWriterWaitNotification(WaitNotification notification) { m_WriterWaitNotification = notification; }
    void SetReaderIdleWork(IdleWork work) { m_ReaderIdleWork = work; }
    // May be set from any thread.
    void SetReaderOneShotTask(OneShotTask task) { m_ReaderOneShotTask.store(task, std::memory_order_release); }

  private:
    template <typename T> static constexpr uint32_t DefaultAlignment() { return alignof(T) >= 8 ? 8 : 4; }
    static constexpr uint32_t AlignUp(uint32_t value, uint32_t alignment)
    {
        return (value + alignment - 1) & ~(alignment - 1);
    }

    void FreeOwnedResources();
    void GrowBlock(uint32_t end);
    uint8_t* HandleFrameOverflow(uint32_t maxSize, uint32_t skipMarker);
    bool RecomputeReadLimitFits(uint32_t end);
    bool RecomputeWriteLimitFits(uint32_t end);
    void RunReaderOneShotTask();
    bool WaitForReadableData(uint32_t end);
    bool WaitForWritableRoom(uint32_t end);

    // Fields shared by both sides, written only while neither runs.
    Mode m_Mode = kModeFixed;
    uint32_t m_LargestInlineBlock = kNoInlineLimit;
    uint8_t* m_OwnedBlock = nullptr;
    MemLabelId m_Label;
    Semaphore* m_WriterSemaphore = nullptr;
    Semaphore* m_ReaderSemaphore = nullptr;

    // Each side's hot fields lie in a cache line of their own: the published positions are written
    // by one side and polled by the other; each side's state is written only by its own thread,
    // except the other side's sleeping flag, which is set by the sleeper and cleared by the waker.
    alignas(64) std::atomic<uint32_t> m_ReaderPublished{0};
    alignas(64) std::atomic<uint32_t> m_WriterPublished{0};

    struct alignas(64) ReaderState
    {
        uint8_t* block = nullptr;
        uint32_t position = 0;
        uint32_t limit = 0;
        uint32_t blockSize = 0;
        uint32_t base = 0;
        std::atomic<uint32_t> writerSleeping{0};
        uint32_t lastSeenWriter = 0;
        // The last value stored in the reader's published position.
        uint32_t published = 0;
        // Set by ReadSetReleasePoint; released when the reader waits (0: never set).
        uint32_t releasePoint = 0;
        bool readPastEnd = false;
    } m_Reader;

    struct alignas(64) WriterState
    {
        uint8_t* block = nullptr;
        uint32_t position = 0;
        uint32_t limit = 0;
        uint32_t capacity = 0;
        uint32_t base = 0;
        std::atomic<uint32_t> readerSleeping{0};
        uint32_t lastSeenReader = 0;
        // The last value stored in the writer's published position.
        uint32_t published = 0;
    } m_Writer;

    alignas(64) WaitNotification m_ReaderWaitNotification = nullptr;
    WaitNotification m_WriterWaitNotification = nullptr;
    IdleWork m_ReaderIdleWork = nullptr;
    std::atomic<OneShotTask> m_ReaderOneShotTask{nullptr};
    void* m_CallbackUserData = nullptr;
};
