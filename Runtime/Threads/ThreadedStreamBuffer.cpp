#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/ProcessorYield.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
constexpr uint32_t kBlockAlignment = 64;
constexpr uint32_t kStreamChunkSize = 4096;

// Positions are absolute stream offsets modulo 2^32; a difference is read as signed so that a
// side one pass behind gives a negative room, clamped to 0.
uint32_t ClampRoom(uint32_t difference, uint32_t maximum)
{
    const int32_t room = static_cast<int32_t>(difference);
    if (room < 0)
        return 0;
    return std::min(static_cast<uint32_t>(room), maximum);
}
} // namespace

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, uint32_t size, MemLabelId label) : m_Label(label)
{
    Create(mode, size);
}

ThreadedStreamBuffer::ThreadedStreamBuffer(MemLabelId label) : m_Label(label) {}

ThreadedStreamBuffer::ThreadedStreamBuffer(const void* block, uint32_t size, MemLabelId label) : m_Label(label)
{
    // Never written through: the view only reads.
    m_Reader.block = static_cast<uint8_t*>(const_cast<void*>(block));
    m_Reader.blockSize = size;
    m_Reader.limit = size;
    m_WriterPublished.store(size, std::memory_order_relaxed);
    m_Writer.published = size;
}

ThreadedStreamBuffer::~ThreadedStreamBuffer() { FreeOwnedResources(); }

void ThreadedStreamBuffer::FreeOwnedResources()
{
    if (m_OwnedBlock)
        FreeWithLabel(m_OwnedBlock, m_Label);
    m_OwnedBlock = nullptr;
    if (m_WriterSemaphore)
        VORUN_DELETE(m_WriterSemaphore, kMemThread);
    if (m_ReaderSemaphore)
        VORUN_DELETE(m_ReaderSemaphore, kMemThread);
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
}

void ThreadedStreamBuffer::Create(Mode mode, uint32_t size)
{
    m_Mode = mode;
    m_ReaderPublished.store(0, std::memory_order_relaxed);
    m_WriterPublished.store(0, std::memory_order_relaxed);
    m_Reader.block = nullptr;
    m_Reader.position = m_Reader.limit = m_Reader.blockSize = m_Reader.base = m_Reader.lastSeenWriter = 0;
    m_Reader.published = m_Reader.releasePoint = 0;
    m_Reader.writerSleeping.store(0, std::memory_order_relaxed);
    m_Reader.readPastEnd = false;
    m_Writer.block = nullptr;
    m_Writer.position = m_Writer.limit = m_Writer.capacity = m_Writer.base = m_Writer.lastSeenReader = 0;
    m_Writer.published = 0;
    m_Writer.readerSleeping.store(0, std::memory_order_relaxed);

    if (size != 0)
    {
        m_OwnedBlock = static_cast<uint8_t*>(VORUN_REALLOC_ALIGNED(m_Label, m_OwnedBlock, size, kBlockAlignment));
        m_Reader.block = m_Writer.block = m_OwnedBlock;
        m_Reader.blockSize = m_Writer.capacity = m_Writer.limit = size;
    }
    if (mode == kModeThreaded)
    {
        if (!m_WriterSemaphore)
            m_WriterSemaphore = VORUN_NEW(Semaphore, kMemThread)();
        if (!m_ReaderSemaphore)
            m_ReaderSemaphore = VORUN_NEW(Semaphore, kMemThread)();
    }
    m_LargestInlineBlock = mode == kModeThreaded ? size / 2 : kNoInlineLimit;
}

void ThreadedStreamBuffer::Reset()
{
    m_Mode = kModeFixed;
    m_LargestInlineBlock = kNoInlineLimit;
    m_OwnedBlock = nullptr;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    Create(kModeFixed, 0);
}

void ThreadedStreamBuffer::ResetWrite()
{
    m_Writer.position = 0;
    m_Writer.published = 0;
    m_WriterPublished.store(0, std::memory_order_relaxed);
}

uint32_t ThreadedStreamBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? m_Writer.position : m_Writer.capacity;
}

void ThreadedStreamBuffer::WakeReader()
{
    uint32_t sleeping = 1;
    if (m_Writer.readerSleeping.load(std::memory_order_relaxed) == 1 &&
        m_Writer.readerSleeping.compare_exchange_strong(sleeping, 0, std::memory_order_seq_cst))
        m_ReaderSemaphore->Signal();
}

void ThreadedStreamBuffer::WakeWriter()
{
    uint32_t sleeping = 1;
    if (m_Reader.writerSleeping.load(std::memory_order_relaxed) == 1 &&
        m_Reader.writerSleeping.compare_exchange_strong(sleeping, 0, std::memory_order_seq_cst))
        m_WriterSemaphore->Signal();
}

uint32_t ThreadedStreamBuffer::GetStreamChunkSize() const
{
    // A value of at most half the ring always finds room once the reader has released what it
    // read: the writer wraps only past the middle, where the reader then stands. Larger chunks in
    // a small ring could leave both sides waiting.
    return std::min(kStreamChunkSize, std::max<uint32_t>(m_LargestInlineBlock & ~3u, 4));
}

// ---------------------------------------------------------------------------------------------
// Writer side

void ThreadedStreamBuffer::GrowBlock(uint32_t end)
{
    const uint32_t capacity = std::max({end, kMinimumGrowth, m_Writer.capacity * 2});
    m_OwnedBlock = static_cast<uint8_t*>(VORUN_REALLOC_ALIGNED(m_Label, m_OwnedBlock, capacity, kBlockAlignment));
    m_Reader.block = m_Writer.block = m_OwnedBlock;
    m_Reader.blockSize = m_Writer.capacity = m_Writer.limit = capacity;
}

bool ThreadedStreamBuffer::RecomputeWriteLimitFits(uint32_t end)
{
    const uint32_t readerPosition = m_ReaderPublished.load(std::memory_order_seq_cst);
    m_Writer.lastSeenReader = readerPosition;
    m_Writer.limit = ClampRoom(readerPosition + m_Writer.capacity - m_Writer.base, m_Writer.capacity);
    return end <= m_Writer.limit;
}

bool ThreadedStreamBuffer::HandleWriteOverflow(uint32_t& start, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        GrowBlock(end);
        return true;
    }
    if (end - start > m_Writer.capacity || m_Mode != kModeThreaded)
    {
        // A fixed block cannot wrap (nobody frees room in it) and no ring can hold a value larger
        // than itself: waiting would never end.
        ErrorString(FormatString("ThreadedStreamBuffer: a value of %u bytes does not fit in the %u-byte block; "
                                 "it is dropped.",
                                 end - start, m_Writer.capacity)
                        .c_str());
        return false;
    }
    if (end > m_Writer.capacity)
    {
        end -= start;
        start = 0;
        m_Writer.position = 0;
        m_Writer.base += m_Writer.capacity;
    }
    if (RecomputeWriteLimitFits(end))
        return true;
    return WaitForWritableRoom(end);
}

uint8_t* ThreadedStreamBuffer::HandleFrameOverflow(uint32_t maxSize, uint32_t skipMarker)
{
    uint32_t start = m_Writer.position;
    uint32_t end = start + maxSize;
    if (m_Mode == kModeThreaded && end > m_Writer.capacity && start < m_Writer.capacity && maxSize <= m_Writer.capacity)
    {
        // The reader would read the frame's first value before the end and wrap later: the marker
        // tells it to wrap here. Positions are multiples of 4, so the marker fits.
        WriteValueType<uint32_t>(skipMarker);
        m_Writer.position = m_Writer.capacity;
        start = m_Writer.position;
        end = start + maxSize;
    }
    if (!HandleWriteOverflow(start, end))
        return nullptr;
    return m_Writer.block + start;
}

bool ThreadedStreamBuffer::WaitForWritableRoom(uint32_t end)
{
    // Room comes only from the reader, which can only read what was published: a writer that
    // waited on values it never published would wait for ever.
    WriteSubmitData();
    // Short waits cost no system call; the writer's spin does not yield.
    for (uint32_t i = 0; i < kSpinIterations; ++i)
    {
        if (RecomputeWriteLimitFits(end))
            return true;
    }
    for (;;)
    {
        // Set the flag, then re-check the reader: with the reader's publish-then-test order
        // (both sequentially consistent) one of the two sides always sees the other.
        m_Reader.writerSleeping.store(1, std::memory_order_seq_cst);
        if (m_ReaderPublished.load(std::memory_order_seq_cst) != m_Writer.lastSeenReader)
            WakeWriter();
        WakeReader();
        if (m_WriterWaitNotification)
            m_WriterWaitNotification(m_CallbackUserData, true);
        m_WriterSemaphore->WaitForSignal();
        if (m_WriterWaitNotification)
            m_WriterWaitNotification(m_CallbackUserData, false);
        if (RecomputeWriteLimitFits(end))
            return true;
    }
}

void ThreadedStreamBuffer::WriteDataBlock(const void* data, uint32_t size, bool publish)
{
    if (size > m_LargestInlineBlock)
    {
        WriteStreamingData(data, size, false, 4, GetStreamChunkSize());
        return;
    }
    // Copied straight into the ring; a wait for room publishes what came before on its own.
    if (void* p = GetWriteDataPointer(size, 4))
        std::memcpy(p, data, size);
    if (publish)
        WriteSubmitData();
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t size, bool flush, uint32_t alignment,
                                              uint32_t chunkSize)
{
    const uint8_t* source = static_cast<const uint8_t*>(data);
    WriteValueType<uint32_t>(size);
    // Published before the first chunk: a chunk that must wait for room would otherwise hold back
    // the values before it, which the reader may be waiting for while it holds that room.
    WriteSubmitData();
    const uint32_t chunkAlignment = std::max<uint32_t>(alignment, 4);
    for (uint32_t done = 0; done < size;)
    {
        const uint32_t chunk = std::min(chunkSize, size - done);
        if (void* p = GetWriteDataPointer(chunk, chunkAlignment))
            std::memcpy(p, source + done, chunk);
        done += chunk;
        WriteSubmitData();
    }
    WriteSubmitData(flush);
}

// ---------------------------------------------------------------------------------------------
// Reader side

bool ThreadedStreamBuffer::RecomputeReadLimitFits(uint32_t end)
{
    const uint32_t writerPosition = m_WriterPublished.load(std::memory_order_seq_cst);
    m_Reader.lastSeenWriter = writerPosition;
    m_Reader.limit = ClampRoom(writerPosition - m_Reader.base, m_Reader.blockSize);
    return end <= m_Reader.limit;
}

void ThreadedStreamBuffer::RunReaderOneShotTask()
{
    if (OneShotTask task = m_ReaderOneShotTask.load(std::memory_order_acquire))
        task(*this);
}

bool ThreadedStreamBuffer::HandleReadOverflow(uint32_t& start, uint32_t& end)
{
    if (m_Mode != kModeThreaded)
    {
        // Nothing can arrive while this thread waits: whatever was recorded is all there is.
        if (RecomputeReadLimitFits(end))
            return true;
        m_Reader.readPastEnd = true;
        ErrorString(FormatString("ThreadedStreamBuffer: read of bytes %u to %u past the end of the %u bytes of "
                                 "stream data.",
                                 start, end, m_Reader.limit)
                        .c_str());
        return false;
    }
    if (end > m_Reader.blockSize)
    {
        end -= start;
        start = 0;
        m_Reader.position = 0;
        m_Reader.base += m_Reader.blockSize;
    }
    if (RecomputeReadLimitFits(end))
        return true;
    return WaitForReadableData(end);
}

bool ThreadedStreamBuffer::WaitForReadableData(uint32_t end)
{
    // A writer waiting for room can get it only from what this side has read: hand back what the
    // marked point allows before waiting for the writer.
    if (static_cast<int32_t>(m_Reader.releasePoint - m_Reader.published) > 0)
    {
        m_Reader.published = m_Reader.releasePoint;
        m_ReaderPublished.store(m_Reader.releasePoint, std::memory_order_seq_cst);
        if (m_Reader.writerSleeping.load(std::memory_order_seq_cst))
            WakeWriter();
    }
    for (;;)
    {
        // Idle work that did something starts the spin over; without idle work it never yields.
        for (uint32_t i = 0; i < kSpinIterations;)
        {
            RunReaderOneShotTask();
            if (m_ReaderIdleWork && m_ReaderIdleWork(m_CallbackUserData))
                i = 0;
            else
            {
                if (m_ReaderIdleWork)
                    YieldProcessor();
                ++i;
            }
            if (RecomputeReadLimitFits(end))
                return true;
        }
        for (;;)
        {
            m_Writer.readerSleeping.store(1, std::memory_order_seq_cst);
            if (m_WriterPublished.load(std::memory_order_seq_cst) != m_Reader.lastSeenWriter)
                WakeReader();
            WakeWriter();
            if (m_ReaderWaitNotification)
                m_ReaderWaitNotification(m_CallbackUserData, true);
            RunReaderOneShotTask();
            m_ReaderSemaphore->WaitForSignal();
            RunReaderOneShotTask();
            if (m_ReaderWaitNotification)
                m_ReaderWaitNotification(m_CallbackUserData, false);
            if (RecomputeReadLimitFits(end))
                return true;
            if (m_ReaderIdleWork && m_ReaderIdleWork(m_CallbackUserData))
                break; // spin again
        }
    }
}

bool ThreadedStreamBuffer::ReadDataBlock(void* destination, uint32_t size)
{
    if (size > m_LargestInlineBlock)
        return ReadStreamingData(destination, size, false, 4, GetStreamChunkSize());
    // The writer may reuse everything before the block while this side copies it.
    ReadReleaseData();
    const void* p = GetReadDataPointer(size, 4);
    if (destination)
    {
        if (p)
            std::memcpy(destination, p, size);
        else
            std::memset(destination, 0, size);
    }
    return p != nullptr;
}

bool ThreadedStreamBuffer::ReadStreamingData(void* destination, uint32_t size, bool flush, uint32_t alignment,
                                             uint32_t chunkSize)
{
    uint8_t* target = static_cast<uint8_t*>(destination);
    bool complete = GetReadDataPointer(sizeof(uint32_t), 4) != nullptr; // the caller knows the size
    const uint32_t chunkAlignment = std::max<uint32_t>(alignment, 4);
    for (uint32_t done = 0; done < size;)
    {
        const uint32_t chunk = std::min(chunkSize, size - done);
        const void* p = complete ? GetReadDataPointer(chunk, chunkAlignment) : nullptr;
        complete = p != nullptr;
        if (target)
        {
            if (p)
                std::memcpy(target + done, p, chunk);
            else
                std::memset(target + done, 0, chunk);
        }
        done += chunk;
        ReadReleaseData();
    }
    ReadReleaseData();
    if (flush)
        WakeWriter();
    return complete;
}
