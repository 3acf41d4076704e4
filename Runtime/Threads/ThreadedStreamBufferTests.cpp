/*
 * Drives one ThreadedStreamBuffer through its ring, growable and fixed forms and checks offsets,
 * published sizes, logged errors and bytes that come back. Most tests play writer and reader on a
 * single thread, so they must submit before reading and release before reusing ring space; a wait
 * there would have nobody to end it. The two-thread tests hand a small struct to a thread
 * function, run the other side in the test body, and look at the struct's plain fields after
 * WaitForExit. Positions are byte offsets in the block, and the reader must ask for the same types
 * and sizes in the order they were written, since both sides work out padding and wraps for
 * themselves.
 */
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
// Twelve bytes with 4-byte alignment: larger than the 8 bytes the first test leaves at the end of
// its ring, yet not moved by alignment.
struct Twelve
{
    uint32_t a, b, c;
};

// Multiplying by 7 gives neighbouring bytes different values, and a copy shifted by 1 to 255 bytes
// differs everywhere, because 7 times the shift is then not a multiple of 256.
void FillWith(std::vector<uint8_t>& bytes, uint8_t seed)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
}

TEST(ThreadedStreamBuffer, RingValuesThatWouldPassTheEndMoveToOffsetZeroOnBothSides)
{
    // 4088 / 4 = 1022 words leave 8 bytes before the end of the ring.
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 4096, kMemTest);
    for (uint32_t i = 0; i < 4088 / 4; ++i)
        buffer.WriteValueType<uint32_t>(i);
    buffer.WriteSubmitData();
    for (uint32_t i = 0; i < 4088 / 4; ++i)
        ASSERT_EQ(buffer.ReadValueType<uint32_t>(), i);
    // Hands the 4088 bytes back. Without it the next value would need room at offset 0 that is
    // still held, and this single thread would wait for itself.
    buffer.ReadReleaseData();
    ASSERT_EQ(buffer.GetWritePosition(), 4088u);

    // At 4088 the value would end at 4100, past 4096, so it goes to 0 and ends at 12. The 8 bytes
    // left behind carry no data, and the reader has to skip them by the same rule.
    buffer.WriteValueType(Twelve{1, 2, 3});
    buffer.WriteSubmitData();
    EXPECT_EQ(buffer.GetWritePosition(), 12u);

    const Twelve value = buffer.ReadValueType<Twelve>();
    EXPECT_EQ(buffer.GetReadPosition(), 12u);
    EXPECT_EQ(value.a, 1u);
    EXPECT_EQ(value.c, 3u);
}

// Must differ from every frame id, since the reader tells a skipped ring end from a frame by the
// first word alone. The id used here is 77.
constexpr uint32_t kSkipMarker = 0xFFFFFFFFu;

// A frame is one contiguous reservation: id at 0, pad word at 4, 64-bit value at 8, data from 16.
// frameBytes must therefore be at least 16, and 16 means no data.
struct FrameCase
{
    uint32_t fillerBytes; // written as single values before the frame
    uint32_t frameBytes;  // reserved for the frame: an id, a 64-bit value and data
    uint32_t frameStart;  // where the frame's id lands
};

TEST(ThreadedStreamBuffer, AFrameThatWouldPassTheRingEndLeavesTheMarkerAndStartsThePassOver)
{
    // Every frame here starts at a multiple of 8 (4000 or 0), which the fixed offset 8 of the
    // 64-bit value relies on.
    const FrameCase cases[] = {
        {4000, 96, 4000}, // ends exactly at the end
        {4000, 100, 0},   // one word too long: marker at 4000
        {4092, 16, 0},    // the marker takes the last word
        {4096, 16, 0},    // at the end already: both sides wrap without a marker
        {0, 4096, 0},     // the whole ring
    };
    for (const FrameCase& c : cases)
    {
        ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 4096, kMemTest);
        for (uint32_t i = 0; i < c.fillerBytes / 4; ++i)
            buffer.WriteValueType<uint32_t>(i);
        buffer.WriteSubmitData();
        for (uint32_t i = 0; i < c.fillerBytes / 4; ++i)
            ASSERT_EQ(buffer.ReadValueType<uint32_t>(), i);
        // Frees the filler's space before the frame is reserved; a frame moved to offset 0
        // overlaps it, and nobody else could release it.
        buffer.ReadReleaseData();

        const uint32_t dataBytes = c.frameBytes - 16;
        uint8_t* frame = buffer.BeginWriteFrame(c.frameBytes, kSkipMarker);
        ASSERT_NE(frame, nullptr) << c.fillerBytes << " + " << c.frameBytes;
        // The distance from the start of the block is the ring offset of the frame.
        EXPECT_EQ(uint32_t(frame - buffer.GetReadBlock()), c.frameStart) << c.fillerBytes << " + " << c.frameBytes;
        const uint32_t id = 77;
        const uint64_t wide = 0x0102030405060708ull;
        // The id at a multiple of 8 puts the 64-bit value after a pad word, as separate writes do.
        std::memcpy(frame, &id, 4);
        std::memcpy(frame + 8, &wide, 8);
        for (uint32_t i = 0; i < dataBytes; ++i)
            frame[16 + i] = static_cast<uint8_t>(i * 3);
        // Takes the address just past the last byte used, which sets the write position. The
        // reader sees the frame only after the submit that follows.
        buffer.EndWriteFrame(frame + c.frameBytes);
        buffer.WriteSubmitData();

        // The reader reads value by value, as the worker does.
        uint32_t first = buffer.ReadValueType<uint32_t>();
        // A marker needs both a moved frame and a word of room left before the end. 4000 + 100
        // gives start 0 and 4000 < 4096, so it is marked; 4096 + 16 also starts at 0 but has no
        // word left, so it is not.
        const bool marked = c.frameStart != c.fillerBytes && c.fillerBytes < 4096;
        EXPECT_EQ(first == kSkipMarker, marked) << c.fillerBytes << " + " << c.frameBytes;
        if (first == kSkipMarker)
        {
            // Puts the reader at the ring end, so that the next read wraps to offset 0, where the
            // frame's id is.
            buffer.ReadSkipToEnd();
            first = buffer.ReadValueType<uint32_t>();
        }
        EXPECT_EQ(first, id);
        EXPECT_EQ(buffer.ReadValueType<uint64_t>(), wide);
        // Asks for the data in place instead of copying it. With a 16-byte frame the length is 0
        // and the pointer must still not be null.
        const auto* data = static_cast<const uint8_t*>(buffer.GetReadDataPointer(dataBytes, 4));
        ASSERT_NE(data, nullptr);
        for (uint32_t i = 0; i < dataBytes; ++i)
            ASSERT_EQ(data[i], static_cast<uint8_t>(i * 3)) << i;
        // The 4096-byte frame fills the ring completely, so the word written next has no room
        // until this release.
        buffer.ReadReleaseData();
        // Both sides stand at the same place after the frame.
        buffer.WriteValueType<uint32_t>(99);
        buffer.WriteSubmitData();
        EXPECT_EQ(buffer.ReadValueType<uint32_t>(), 99u) << c.fillerBytes << " + " << c.frameBytes;
    }
}

// A frame has to be contiguous, so a growable block enlarges itself for the full reservation up
// front. A fixed block can neither grow nor wrap: 68 bytes against 64 give a null pointer, a
// logged error and an unmoved write position.
TEST(ThreadedStreamBuffer, FramesGrowARecordingAndAFixedBlockRefusesOneThatDoesNotFit)
{
    ThreadedStreamBuffer growable(ThreadedStreamBuffer::kModeGrowable, 0, kMemTest);
    uint8_t* frame = growable.BeginWriteFrame(6000, kSkipMarker);
    ASSERT_NE(frame, nullptr);
    EXPECT_GE(growable.GetCapacity(), 6000u);
    // Only what the frame used is recorded.
    growable.EndWriteFrame(frame + 8);
    EXPECT_EQ(growable.GetCurrentSize(), 8u);

    ThreadedStreamBuffer fixed(ThreadedStreamBuffer::kModeFixed, 64, kMemTest);
    LogCapture log;
    EXPECT_EQ(fixed.BeginWriteFrame(68, kSkipMarker), nullptr);
    EXPECT_TRUE(
        log.Contains("ThreadedStreamBuffer: a value of 68 bytes does not fit in the 64-byte block; it is dropped."));
    EXPECT_EQ(fixed.GetWritePosition(), 0u);
}

TEST(ThreadedStreamBuffer, ValuesAreAlignedAndRoundedToTheirAlignment)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 0, kMemTest);
    buffer.WriteValueType<uint8_t>(7);                      // 0..4
    buffer.WriteValueType<uint64_t>(0x1122334455667788ull); // 8..16
    buffer.WriteValueType<uint16_t>(9);                     // 16..20
    // 4 bytes for the uint8_t, 4 of padding, 8 for the uint64_t and 4 for the uint16_t make 20,
    // which leaves no room for type tags: the reader has to know the types.
    EXPECT_EQ(buffer.GetCurrentSize(), 20u);
    buffer.WriteSubmitData();
    EXPECT_EQ(buffer.ReadValueType<uint8_t>(), 7);
    EXPECT_EQ(buffer.ReadValueType<uint64_t>(), 0x1122334455667788ull);
    EXPECT_EQ(buffer.ReadValueType<uint16_t>(), 9);
    EXPECT_EQ(buffer.GetReadPosition(), 20u);
}

// end is the offset where the write that forces the growth stops, counted from the start of the
// block.
struct GrowthCase
{
    uint32_t capacity;
    uint32_t end;
    uint32_t grownCapacity;
};

// The new capacity is the maximum of end, 4096 and twice the old capacity. From 4096, an end of
// 5000 gives 8192 by doubling, while 20000 exceeds the double and is taken exactly.
TEST(ThreadedStreamBuffer, GrowableBlockGrowsToTheLargestOfEndMinimumAndDouble)
{
    const GrowthCase cases[] = {{0, 8, 4096}, {4096, 5000, 8192}, {4096, 20000, 20000}, {8192, 8196, 16384}};
    for (const GrowthCase& c : cases)
    {
        ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, c.capacity, kMemTest);
        buffer.WriteValueType<uint32_t>(0xCAFEu);
        // One word is already recorded, so asking for end - 4 bytes makes the write stop exactly
        // at end.
        void* p = buffer.GetWriteDataPointer(c.end - 4, 4);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(buffer.GetCapacity(), c.grownCapacity) << c.capacity << " -> " << c.end;
        EXPECT_EQ(buffer.GetCurrentSize(), c.end);
        // What was recorded before the growth is still there.
        uint32_t first;
        // The block's address is fetched after the growth, because a grown block may lie
        // elsewhere.
        std::memcpy(&first, buffer.GetReadBlock(), 4);
        EXPECT_EQ(first, 0xCAFEu);
    }
}

TEST(ThreadedStreamBuffer, ARecordingReplaysFromAReadOnlyViewAndCanBeRestarted)
{
    ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0, kMemTest);
    std::vector<uint8_t> blob(6000);
    FillWith(blob, 3);
    for (int pass = 0; pass < 2; ++pass)
    {
        // Starts recording at offset 0 again. The size check below would fail on the second pass
        // if anything of the first were still counted.
        recording.ResetWrite();
        recording.WriteValueType<int32_t>(pass);
        recording.WriteDataBlock(blob.data(), static_cast<uint32_t>(blob.size()));
        recording.WriteValueType<void*>(&recording);
        recording.WriteSubmitData();
        // The int and the blob end at 6004; the pointer needs a multiple of 8, so 4 bytes of
        // padding bring it to 6008 and the total to 6016.
        EXPECT_EQ(recording.GetCurrentSize(), 4 + 6000 + 4 + 8u);

        // Made anew in each pass, because it is given the block address and size of that
        // recording.
        ThreadedStreamBuffer view(recording.GetReadBlock(), recording.GetCurrentSize(), kMemTest);
        EXPECT_EQ(view.GetMode(), ThreadedStreamBuffer::kModeFixed);
        EXPECT_EQ(view.ReadValueType<int32_t>(), pass);
        std::vector<uint8_t> copy(blob.size());
        EXPECT_TRUE(view.ReadDataBlock(copy.data(), static_cast<uint32_t>(copy.size())));
        EXPECT_EQ(copy, blob);
        EXPECT_EQ(view.ReadValueType<void*>(), &recording);
        EXPECT_FALSE(view.HasReadPastEnd());
    }
}

struct BlockFormCase
{
    uint32_t size;
    uint32_t bytesInStream; // inline: the size rounded to 4; streamed: size word + chunks
};

// The limit is half the ring, 524288 of 1048576 bytes, and is itself still inline. One byte more
// is streamed: 524289 rounds up to 524292, plus the size word. Either form fits the empty ring, so
// the single thread can finish writing before it reads.
TEST(ThreadedStreamBuffer, BlocksLongerThanHalfARingAreStreamed)
{
    const uint32_t ring = 1 << 20;
    const BlockFormCase cases[] = {{524288, 524288}, {524289, 4 + 524292}, {10, 12}};
    for (const BlockFormCase& c : cases)
    {
        ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, ring, kMemTest);
        EXPECT_EQ(buffer.GetLargestInlineBlock(), 524288u);
        std::vector<uint8_t> data(c.size);
        FillWith(data, 11);
        // No submit follows, so the write has to publish the block itself; otherwise the read
        // below would wait without end.
        buffer.WriteDataBlock(data.data(), c.size);
        EXPECT_EQ(buffer.GetWritePosition(), c.bytesInStream) << c.size;

        std::vector<uint8_t> copy(c.size);
        EXPECT_TRUE(buffer.ReadDataBlock(copy.data(), c.size));
        EXPECT_EQ(copy, data);
        EXPECT_EQ(buffer.GetReadPosition(), c.bytesInStream);
    }
}

// unpublished counts the block's rounded bytes alone, without the word written before it. Zero
// means that the word has been published too.
struct BlockPublishCase
{
    uint32_t size;
    bool publish;
    uint32_t unpublished;
};

TEST(ThreadedStreamBuffer, AnInlineBlockIsPublishedAfterItOnlyWhenAskedAndAStreamedOneAlways)
{
    // 1 KiB ring: blocks over 512 bytes are streamed.
    const BlockPublishCase cases[] = {{10, false, 12}, {10, true, 0}, {512, false, 512}, {600, false, 0}};
    for (const BlockPublishCase& c : cases)
    {
        ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 1024, kMemTest);
        buffer.WriteValueType<uint32_t>(7);
        std::vector<uint8_t> data(c.size);
        FillWith(data, 9);
        // Publishing moves one boundary past everything written so far. An unpublished 10-byte
        // block leaves 4 + 12 = 16 bytes waiting, while the 600-byte one is streamed and leaves
        // none, even though publish is false.
        buffer.WriteDataBlock(data.data(), c.size, c.publish);
        // What came before the block waits with it.
        EXPECT_EQ(buffer.GetUnpublishedSize(), c.unpublished == 0 ? 0 : 4 + c.unpublished) << c.size;
        // Needed for the cases that left bytes unpublished, as the reads below run on this same
        // thread.
        buffer.WriteSubmitData();
        EXPECT_EQ(buffer.GetUnpublishedSize(), 0u);
        EXPECT_EQ(buffer.ReadValueType<uint32_t>(), 7u);
        std::vector<uint8_t> copy(c.size);
        EXPECT_TRUE(buffer.ReadDataBlock(copy.data(), c.size));
        EXPECT_EQ(copy, data) << c.size;
    }
}

TEST(ThreadedStreamBuffer, StreamedDataIsASizeWordAndChunks)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 0, kMemTest);
    std::vector<uint8_t> data(10000);
    FillWith(data, 5);
    // The last two arguments are the alignment and the chunk size. 10000 bytes make chunks of
    // 4096, 4096 and 1808, all multiples of 4, so no padding separates them and the data can be
    // compared in one piece.
    buffer.WriteStreamingData(data.data(), 10000, true, 4, 4096);
    const uint8_t* block = buffer.GetReadBlock();
    uint32_t sizeWord;
    std::memcpy(&sizeWord, block, 4);
    EXPECT_EQ(sizeWord, 10000u);
    EXPECT_EQ(buffer.GetCurrentSize(), 4u + 4096 + 4096 + 1808);
    EXPECT_EQ(std::memcmp(block + 4, data.data(), data.size()), 0);

    // The reader may skip the bytes.
    EXPECT_TRUE(buffer.ReadStreamingData(nullptr, 10000, true, 4, 4096));
    EXPECT_EQ(buffer.GetReadPosition(), buffer.GetCurrentSize());
}

// --- reads past the end of a block without semaphores, and values that can never fit ---

TEST(ThreadedStreamBuffer, ReadingPastTheRecordedDataIsAnErrorNotAWait)
{
    const uint32_t recorded[2] = {5, 6};
    ThreadedStreamBuffer view(recorded, sizeof(recorded), kMemTest);
    ThreadedStreamBuffer growable(ThreadedStreamBuffer::kModeGrowable, 0, kMemTest);
    growable.WriteValueType<uint32_t>(5);
    growable.WriteValueType<uint32_t>(6);
    growable.WriteSubmitData();

    for (ThreadedStreamBuffer* buffer : {&view, &growable})
    {
        // A new capture for each buffer, so that the first one's message cannot satisfy the check
        // for the second.
        LogCapture log;
        EXPECT_EQ(buffer->ReadValueType<uint32_t>(), 5u);
        EXPECT_EQ(buffer->ReadValueType<uint32_t>(), 6u);
        EXPECT_FALSE(buffer->HasReadPastEnd());
        EXPECT_EQ(buffer->ReadValueType<uint32_t>(), 0u);
        EXPECT_TRUE(buffer->HasReadPastEnd());
        EXPECT_EQ(buffer->GetReadPosition(), 8u);
        EXPECT_TRUE(
            log.Contains("ThreadedStreamBuffer: read of bytes 8 to 12 past the end of the 8 bytes of stream data."));

        uint8_t block[16];
        // The filler makes it visible that the failed read itself writes the zeros.
        std::memset(block, 0xAB, sizeof(block));
        EXPECT_FALSE(buffer->ReadDataBlock(block, sizeof(block)));
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[15], 0);
    }
}

TEST(ThreadedStreamBuffer, AStreamedBlockCutShortReadsZerosForTheMissingPart)
{
    ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0, kMemTest);
    std::vector<uint8_t> data(6000);
    FillWith(data, 1);
    recording.WriteStreamingData(data.data(), 6000, false, 4, 4096);
    // A view that ends inside the second chunk.
    ThreadedStreamBuffer view(recording.GetReadBlock(), 4 + 4096 + 100, kMemTest);
    std::vector<uint8_t> copy(6000, 0xAB);
    LogCapture log;
    EXPECT_FALSE(view.ReadStreamingData(copy.data(), 6000, false, 4, 4096));
    EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + 4096, data.begin()));
    // The chunk is dropped whole: its first 100 bytes are present in the view, and data[4096] is
    // 1, yet the copy holds 0.
    EXPECT_EQ(copy[4096], 0);
    EXPECT_EQ(copy.back(), 0);
    // One error for the whole block, however much of it is missing.
    EXPECT_EQ(log.GetCount(), 1u);
}

TEST(ThreadedStreamBuffer, AValueThatCanNeverFitIsDroppedWithAnError)
{
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 256, kMemTest);
    ThreadedStreamBuffer fixed(ThreadedStreamBuffer::kModeFixed, 256, kMemTest);
    for (ThreadedStreamBuffer* buffer : {&ring, &fixed})
    {
        LogCapture log;
        buffer->WriteValueType<uint32_t>(1);
        // In the ring, 260 bytes exceed the full capacity, so no release could ever make room and
        // waiting would be pointless. In the fixed block 256 would fit alone, but not after the 4
        // bytes already there.
        EXPECT_EQ(buffer->GetWriteDataPointer(buffer == &ring ? 260 : 256, 4), nullptr);
        // The refused request leaves the position alone, so the value before it stays intact.
        EXPECT_EQ(buffer->GetWritePosition(), 4u);
        EXPECT_EQ(log.GetCount(), 1u);
    }
}

// --- two threads ---

struct WaitCounts
{
    // The waiting thread writes these while the test's thread may look at them, hence the atomics.
    // The struct must outlive the thread that reports to it.
    std::atomic<int> sleeps{0};
    std::atomic<int> wakes{0};
    Semaphore aboutToSleep;
};

// Runs on the waiting thread, once before it sleeps and once after it wakes. The count goes up
// before the signal, so whoever receives the signal already finds the sleep counted.
void CountWaits(void* userData, bool sleeping)
{
    WaitCounts& counts = *static_cast<WaitCounts*>(userData);
    if (sleeping)
    {
        counts.sleeps.fetch_add(1);
        counts.aboutToSleep.Signal();
    }
    else
        counts.wakes.fetch_add(1);
}

struct SleepyReader
{
    ThreadedStreamBuffer* buffer;
    uint32_t value = 0;
};

void* ReadOneValue(void* userData)
{
    SleepyReader& reader = *static_cast<SleepyReader*>(userData);
    reader.value = reader.buffer->ReadValueType<uint32_t>();
    return nullptr;
}

TEST(ThreadedStreamBuffer, ASleepingReaderIsWokenExactlyOnceByOnePublish)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 4096, kMemTest);
    WaitCounts counts;
    buffer.SetCallbackUserData(&counts);
    // The callback and its user data are set before the thread starts, so the reader's first wait
    // already reports.
    buffer.SetReaderWaitNotification(CountWaits);
    SleepyReader reader{&buffer};
    Thread thread;
    ASSERT_TRUE(thread.Run(ReadOneValue, &reader));

    // Returns once the reader has found the ring empty and is about to sleep. It may not be asleep
    // yet, so a publish in that gap must not be lost either.
    counts.aboutToSleep.WaitForSignal();
    buffer.WriteValueType<uint32_t>(77);
    buffer.WriteSubmitData();
    // value is a plain field written by the other thread; it may be read only after that thread
    // has ended.
    thread.WaitForExit();

    EXPECT_EQ(reader.value, 77u);
    EXPECT_EQ(counts.sleeps.load(), 1);
    EXPECT_EQ(counts.wakes.load(), 1);
}

struct FullRingWriter
{
    ThreadedStreamBuffer* buffer;
};

void* WriteIntoFullRing(void* userData)
{
    ThreadedStreamBuffer& buffer = *static_cast<FullRingWriter*>(userData)->buffer;
    buffer.WriteValueType<uint32_t>(99);
    buffer.WriteSubmitData();
    return nullptr;
}

TEST(ThreadedStreamBuffer, AWriterWaitingForRoomSleepsUntilTheReaderReleases)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 256, kMemTest);
    // 64 words of 4 bytes fill all 256 bytes, so a full ring has to be told apart from an empty
    // one, although both positions then meet at the same offset.
    for (uint32_t i = 0; i < 64; ++i)
        buffer.WriteValueType<uint32_t>(i);
    buffer.WriteSubmitData();

    WaitCounts counts;
    buffer.SetCallbackUserData(&counts);
    buffer.SetWriterWaitNotification(CountWaits);
    FullRingWriter writer{&buffer};
    Thread thread;
    ASSERT_TRUE(thread.Run(WriteIntoFullRing, &writer));
    counts.aboutToSleep.WaitForSignal();

    EXPECT_EQ(buffer.ReadValueType<uint32_t>(), 0u);
    // Reading alone gives no room back. This release frees 4 bytes, just enough for the waiting
    // word, which lands at offset 0 behind the 63 words still unread.
    buffer.ReadReleaseData();
    thread.WaitForExit();
    EXPECT_EQ(counts.sleeps.load(), 1);
    EXPECT_EQ(counts.wakes.load(), 1);
    for (uint32_t i = 1; i < 64; ++i)
        ASSERT_EQ(buffer.ReadValueType<uint32_t>(), i);
    EXPECT_EQ(buffer.ReadValueType<uint32_t>(), 99u);
}

// A deterministic pseudo-random mix of values, 8-aligned values, inline and streamed blocks.
struct StreamScript
{
    uint64_t state;
    // Both threads start from the same state and call this once per step, so they agree on each
    // value without sharing anything. The multiplication wraps modulo 2^64 by design, and the
    // shift keeps the upper 31 bits, as the low bits of such a generator repeat quickly.
    uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
};

constexpr int kScriptSteps = 20000;
// Above half of the 1024-byte ring, so sizes from 0 to 699 cover empty, inline and streamed
// blocks.
constexpr uint32_t kLargestBlock = 700;

struct ScriptedReader
{
    ThreadedStreamBuffer* buffer;
    uint64_t mismatches = 0;
};

void* ReadScript(void* userData)
{
    ScriptedReader& reader = *static_cast<ScriptedReader*>(userData);
    ThreadedStreamBuffer& buffer = *reader.buffer;
    StreamScript script{12345};
    std::vector<uint8_t> block(kLargestBlock);
    // Mismatches are counted and the loop goes on: a reader that stopped early would leave the
    // writer waiting for room and the test hanging.
    for (int step = 0; step < kScriptSteps; ++step)
    {
        const uint32_t r = script.Next();
        switch (r % 3)
        {
        case 0: reader.mismatches += buffer.ReadValueType<uint32_t>() != r; break;
        // The step in the low half makes each of these values unique, so one delivered at the
        // wrong step is noticed.
        case 1: reader.mismatches += buffer.ReadValueType<uint64_t>() != (static_cast<uint64_t>(r) << 32 | step); break;
        case 2:
        {
            const uint32_t size = r % kLargestBlock;
            buffer.ReadDataBlock(block.data(), size);
            for (uint32_t i = 0; i < size; ++i)
                reader.mismatches += block[i] != static_cast<uint8_t>(r + i);
            break;
        }
        }
        // The reader releases all it has read before it can wait again, so the writer's unpublished
        // values plus one block always fit the ring.
        buffer.ReadReleaseData();
    }
    return nullptr;
}

TEST(ThreadedStreamBuffer, TwoThreadsCarryAMixedStreamThroughASmallRingIntact)
{
    // 1 KiB: blocks over 512 bytes are streamed, and every few values wrap the ring.
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 1024, kMemTest);
    ScriptedReader reader{&buffer};
    Thread thread;
    ASSERT_TRUE(thread.Run(ReadScript, &reader));

    StreamScript script{12345};
    std::vector<uint8_t> block(kLargestBlock);
    for (int step = 0; step < kScriptSteps; ++step)
    {
        const uint32_t r = script.Next();
        switch (r % 3)
        {
        case 0: buffer.WriteValueType<uint32_t>(r); break;
        case 1: buffer.WriteValueType<uint64_t>(static_cast<uint64_t>(r) << 32 | step); break;
        case 2:
        {
            const uint32_t size = r % kLargestBlock;
            for (uint32_t i = 0; i < size; ++i)
                block[i] = static_cast<uint8_t>(r + i);
            buffer.WriteDataBlock(block.data(), size);
            break;
        }
        }
        // Leaves values unpublished for a few steps, so that publishes cover several writes and
        // the reader has to wait in between.
        if (step % 5 == 0)
            buffer.WriteSubmitData();
    }
    // The last regular submit is at step 19995, so later values may still be unpublished; without
    // this one the reader could wait for them and never exit.
    buffer.WriteSubmitData(true);
    thread.WaitForExit();
    EXPECT_EQ(reader.mismatches, 0u);
}

struct MarkingReader
{
    ThreadedStreamBuffer* buffer;
    uint32_t count;
    uint32_t mismatches = 0;
};

// Never releases on its own: only its wait for data hands room back, up to its last mark.
void* ReadMarkingEachValue(void* userData)
{
    MarkingReader& reader = *static_cast<MarkingReader*>(userData);
    for (uint32_t i = 0; i < reader.count; ++i)
    {
        // Marks what was read so far, before the next read. If that read has to wait, the room up
        // to here goes back to the writer.
        reader.buffer->ReadSetReleasePoint();
        if (reader.buffer->ReadValueType<uint32_t>() != i)
            ++reader.mismatches;
    }
    return nullptr;
}

TEST(ThreadedStreamBuffer, AReaderThatReleasesOnlyWhenItWaitsStillLetsTheWriterThrough)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 256, kMemTest);
    MarkingReader reader{&buffer, 20000};
    Thread thread;
    ASSERT_TRUE(thread.Run(ReadMarkingEachValue, &reader));
    // The ring holds 64 words and this loop submits nothing, so a writer that runs out of room
    // must publish what it has before it waits. Otherwise each side would wait for the other. The
    // 80000 bytes pass through the 256-byte ring more than 312 times.
    for (uint32_t i = 0; i < reader.count; ++i)
        buffer.WriteValueType<uint32_t>(i);
    buffer.WriteSubmitData(true);
    thread.WaitForExit();
    EXPECT_EQ(reader.mismatches, 0u);
}

// --- callbacks of a waiting reader ---

struct IdleWriter
{
    ThreadedStreamBuffer* buffer;
    int calls = 0;
};

// Returns false while it has nothing to offer, and the waiting reader then calls it again. On the
// third call it supplies the awaited value.
bool WriteOnThirdIdleCall(void* userData)
{
    IdleWriter& idle = *static_cast<IdleWriter*>(userData);
    if (++idle.calls != 3)
        return false;
    // The test's single thread plays the writer too.
    idle.buffer->WriteValueType<uint32_t>(5);
    // The reader sees only published data, and no other thread exists to publish it.
    idle.buffer->WriteSubmitData();
    return true;
}

TEST(ThreadedStreamBuffer, AWaitingReaderRunsItsIdleWork)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 4096, kMemTest);
    IdleWriter idle{&buffer};
    buffer.SetCallbackUserData(&idle);
    buffer.SetReaderIdleWork(WriteOnThirdIdleCall);
    EXPECT_EQ(buffer.ReadValueType<uint32_t>(), 5u);
    // Two calls without work and one that wrote: once the value is there, the reader returns
    // without a fourth call.
    EXPECT_EQ(idle.calls, 3);
}
} // namespace
