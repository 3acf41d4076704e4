/*
 * Checks that what the stream helpers write is read back at the same positions and with the same
 * bytes. Each test writes, submits and then reads on a single thread, so everything written before
 * a read has to fit in the stream without waiting for a reader. The tests cover cell alignment,
 * wrapping at the ring's end, and the three ways a data block travels: inline, in chunks or by
 * pointer. A marker value read after a block shows that the block was consumed exactly.
 */
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace GfxCommandStream;

namespace
{
// 8388608 bytes, so half of it, the largest block that travels inline, is 4194304.
constexpr uint32_t kRing = 0x800000;

// Byte i is i * 7 + 3 cut to 8 bits: 3, 10, 17 and so on, with i = 37 giving 262, stored as 6.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

TEST(GfxCommandStream, ValuesSitAtTheirAlignedCells)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemTest);
    // A byte takes a 4-byte cell, so the next value starts 4 bytes on.
    WriteByte(stream, true);
    EXPECT_EQ(stream.GetWritePosition(), 4u);
    Write<uint32_t>(stream, 0xAABBCCDD);
    EXPECT_EQ(stream.GetWritePosition(), 8u);
    // After one more 32-bit value the position is an odd multiple of 4: a pointer skips 4 bytes.
    Write<uint32_t>(stream, 5);
    void* pointer = &stream;
    Write(stream, pointer);
    // The two words and the byte's cell end at 12, the pointer starts at 16 and ends at 24.
    EXPECT_EQ(stream.GetWritePosition(), 24u);
    stream.WriteSubmitData();

    const uint8_t* block = stream.GetReadBlock();
    EXPECT_EQ(block[0], 1);
    uint32_t word;
    std::memcpy(&word, block + 4, 4);
    EXPECT_EQ(word, 0xAABBCCDDu);
    void* stored;
    std::memcpy(&stored, block + 16, sizeof(stored));
    EXPECT_EQ(stored, pointer);

    EXPECT_TRUE(ReadByte(stream));
    EXPECT_EQ(Read<uint32_t>(stream), 0xAABBCCDDu);
    EXPECT_EQ(Read<uint32_t>(stream), 5u);
    EXPECT_EQ(Read<void*>(stream), pointer);
    EXPECT_EQ(stream.GetReadPosition(), 24u);
}

TEST(GfxCommandStream, AValuePastTheRingsEndStartsTheNextPass)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 64, kMemTest);
    // 14 values of 4 bytes leave the position at 56, 8 bytes short of the ring's end.
    for (uint32_t i = 0; i < 14; ++i)
        Write<uint32_t>(stream, i);
    stream.WriteSubmitData();
    for (uint32_t i = 0; i < 14; ++i)
        EXPECT_EQ(Read<uint32_t>(stream), i);
    // Hands the 56 bytes back to the writer. The next record wraps onto offset 0, and no other
    // thread could free that space while this one writes.
    stream.ReadReleaseData();
    // 56 + 16 passes 64: the record goes to offset 0 on both sides.
    const RectInt rect{1, 2, 3, 4};
    Write(stream, rect);
    stream.WriteSubmitData();
    EXPECT_EQ(stream.GetWritePosition(), 16u);
    const RectInt read = Read<RectInt>(stream);
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(stream.GetReadPosition(), 16u);
}

TEST(GfxCommandStream, HalfTheRingTravelsInlineAndOneByteMoreIsStreamed)
{
    // One buffer serves both sizes. 4194305 is 1024 chunks of 4096 bytes and one byte over.
    const std::vector<uint8_t> bytes = Pattern(4194305);
    for (const uint32_t size : {4194304u, 4194305u})
    {
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, kRing, kMemTest);
        stream.WriteDataBlock(bytes.data(), size);
        // Streamed: a size word, 1024 full chunks and one of 1 byte rounded up to 4.
        EXPECT_EQ(stream.GetWritePosition(), size == 4194304u ? 4194304u : 4u + 1024u * 4096u + 4u);
        // Reading 77 after the block fails if the reader stops short of the block's padding or
        // runs past it.
        Write<uint32_t>(stream, 77);
        stream.WriteSubmitData();

        GfxDeviceWorker* worker = CreateGfxDeviceWorker(&stream);
        const auto* read = static_cast<const uint8_t*>(worker->ReadDataBlock(stream, size, false));
        ASSERT_NE(read, nullptr);
        // The bytes are compared before EndDataBlock, while the block is still open.
        EXPECT_EQ(std::memcmp(read, bytes.data(), size), 0);
        worker->EndDataBlock(stream);
        EXPECT_EQ(Read<uint32_t>(stream), 77u);
        VORUN_DELETE(worker, kMemNewDelete);
    }
}

TEST(GfxCommandStream, RecordingStreamsKeepEveryBlockInline)
{
    // 5242880 bytes is more than the 4194304 at which a threaded ring of kRing bytes starts to
    // stream, so only the growable mode keeps this block inline. It is a multiple of 4, so no
    // rounding shows in the position.
    const std::vector<uint8_t> bytes = Pattern(5 << 20);
    ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0, kMemTest);
    recording.WriteDataBlock(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(recording.GetWritePosition(), bytes.size());
    recording.WriteSubmitData();
    // The replay view over the finished block reads it inline too.
    ThreadedStreamBuffer replay(recording.GetReadBlock(), recording.GetCurrentSize(), kMemTest);
    GfxDeviceWorker* worker = CreateGfxDeviceWorker(&replay);
    const void* read = worker->ReadDataBlock(replay, bytes.size(), false);
    // Equal addresses prove that the replay reads the recording's own memory without a copy, so
    // the recording has to outlive the replay view.
    EXPECT_EQ(read, recording.GetReadBlock());
    worker->EndDataBlock(replay);
    VORUN_DELETE(worker, kMemNewDelete);
}

TEST(GfxCommandStream, AStreamedBlockWithoutADestinationIsStillConsumed)
{
    const std::vector<uint8_t> bytes = Pattern(4194305);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, kRing, kMemTest);
    stream.WriteDataBlock(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Write<uint32_t>(stream, 1234);
    stream.WriteSubmitData();
    // A null destination drops the bytes, but the size word and every chunk must still be passed,
    // or the next read would land inside the block.
    EXPECT_TRUE(stream.ReadDataBlock(nullptr, static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(Read<uint32_t>(stream), 1234u);
}

TEST(GfxCommandStream, ASharedBlockTravelsAsItsPointer)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemTest);
    const uint8_t shared[3] = {1, 2, 3};
    Write<uint32_t>(stream, 9);
    Write<const void*>(stream, shared);
    stream.WriteSubmitData();
    GfxDeviceWorker* worker = CreateGfxDeviceWorker(&stream);
    EXPECT_EQ(Read<uint32_t>(stream), 9u);
    EXPECT_EQ(worker->ReadDataBlock(stream, sizeof(shared), true), shared);
    // The word ends at 4, the pointer is aligned to 8 and ends at 16; the three shared bytes
    // themselves never enter the stream.
    EXPECT_EQ(stream.GetReadPosition(), 16u);
    VORUN_DELETE(worker, kMemNewDelete);
}
} // namespace
