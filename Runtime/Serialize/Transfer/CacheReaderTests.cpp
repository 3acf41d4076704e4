/*
 * Checks the block readers and writers against a byte pattern whose value at each offset can be
 * computed. The cursor tests read from memory blocks of chosen sizes, so that accesses fall
 * inside, across and beyond block and range limits. The writer test sends its output back through
 * a reader, and the file tests run the same cursor over a real file, including one that shrinks.
 * Log captures check both that violations are reported and that valid reads stay silent.
 */
#include "Runtime/Serialize/Transfer/BlockCachedReader.h"
#include "Runtime/Serialize/Transfer/BlockCachedWriter.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"

#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Must match the text ReportCorruption builds for a source whose path name is "none".
const char kCorruptedNone[] =
    "The file 'none' is corrupted! Remove it and launch vorun again!\n[Position out of bounds!]";

// A source of `size` bytes, byte i = i mod 251, in blocks of `blockSize`.
class BlockSource
{
  public:
    // Backs the source with one extra block of pattern bytes. A read past the claimed size would
    // then pick up real, mostly nonzero data, which a test can tell from the zeros it expects.
    BlockSource(size_t size, size_t blockSize) : m_Bytes(size + blockSize)
    {
        // 251 does not divide the block sizes used here, so blocks do not start alike: byte 256
        // holds 5, not 0. A read from the wrong block shows up.
        for (size_t i = 0; i < m_Bytes.size(); ++i)
            m_Bytes[i] = static_cast<uint8_t>(i % 251);
        for (size_t offset = 0; offset < m_Bytes.size(); offset += blockSize)
            m_Blocks.push_back(m_Bytes.data() + offset);
        // The cacher is given pointers into the two vectors, so it is built last and, being the
        // last member, destroyed first.
        m_Cacher = std::make_unique<MemoryCacherReadBlocks>(m_Blocks.data(), size, blockSize);
    }
    MemoryCacherReadBlocks& Cacher() { return *m_Cacher; }

  private:
    std::vector<uint8_t> m_Bytes;
    std::vector<uint8_t*> m_Blocks;
    std::unique_ptr<MemoryCacherReadBlocks> m_Cacher;
};

// The bytes a BlockSource holds from offset `from` on: Pattern(250, 3) is 250, 0, 1.
std::vector<uint8_t> Pattern(size_t from, size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((from + i) % 251);
    return bytes;
}

TEST(BlockCachedReader, ShortReadsInsideABlockCopyEveryByteAndNoMore)
{
    // Lengths around each width of the inline copy; the guard bytes after must stay untouched.
    BlockSource source(256, 256);
    for (size_t size = 0; size <= 40; ++size)
    {
        BlockCachedReader reader;
        // The range is exactly as long as the read, so each read ends on the clamped block end,
        // the last place the inline path still accepts. The start at 3 makes the source address
        // unaligned.
        reader.InitRead(source.Cacher(), 3, size);
        std::vector<uint8_t> bytes(size + 4, 0xEE);
        reader.ReadBytes(bytes.data(), size);
        std::vector<uint8_t> expected = Pattern(3, size);
        expected.insert(expected.end(), 4, 0xEE);
        EXPECT_EQ(bytes, expected) << size;
        EXPECT_EQ(reader.EndRead(), 3 + size);
    }
}

TEST(BlockCachedReader, ReadsAcrossBlocksAndInWholeBlocks)
{
    BlockSource source(1000, 64);
    struct Case
    {
        size_t position, size;
    };
    // Straddling one boundary, several whole blocks, ending exactly at the source's end.
    const Case cases[] = {{62, 4}, {10, 300}, {64, 128}, {900, 100}, {0, 1000}};
    // The last two cases end in a partial block. For 100 bytes at 900, 60 reach the boundary at
    // 960, no whole block is left, and 40 come from block 15. For 1000 bytes at 0, fifteen blocks
    // (960 bytes) are read directly and 40 remain.
    for (const Case& c : cases)
    {
        LogCapture log;
        BlockCachedReader reader;
        reader.InitRead(source.Cacher(), c.position, c.size);
        std::vector<uint8_t> bytes(c.size);
        reader.ReadBytes(bytes.data(), c.size);
        EXPECT_EQ(bytes, Pattern(c.position, c.size)) << c.position;
        EXPECT_EQ(reader.EndRead(), c.position + c.size);
        // Reaching the range's end, or the source's, is not a violation.
        EXPECT_EQ(log.GetCount(), 0u);
    }

    BlockCachedReader reader;
    // Follows one cursor over a boundary: the read takes 62 to 66, Align4 goes from offset 2 to 4
    // in block 1, so 68, and Skip ends at 70. That is the clamped end of the block, so Skip needs
    // no block change.
    reader.InitRead(source.Cacher(), 62, 8);
    uint32_t value = 0;
    reader.Read(value);
    uint32_t expected;
    std::memcpy(&expected, Pattern(62, 4).data(), 4);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(reader.GetAbsolutePosition(), 66u);
    reader.Align4();
    EXPECT_EQ(reader.GetAbsolutePosition(), 68u);
    reader.Skip(2);
    EXPECT_EQ(reader.EndRead(), 70u);
}

TEST(BlockCachedReader, OutOfBoundsLogsOnceAndYieldsZerosFromThenOn)
{
    BlockSource source(160, 64);
    LogCapture log;
    BlockCachedReader reader;
    reader.InitRead(source.Cacher(), 100, 50);
    std::vector<uint8_t> bytes(60, 0xFF);
    // The read would end at 160, which is within the source but past the range's end at 150, so
    // one bound breaks and one message appears. All 60 bytes become zeros, even the 50 that lie in
    // range.
    reader.ReadBytes(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, std::vector<uint8_t>(60, 0));
    EXPECT_EQ(log.CountMessage(kCorruptedNone), 1u);
    uint64_t later = ~0ull;
    // The cursor is still at 100, where 8 bytes would fit in the range. They read as zeros all the
    // same, because the earlier violation stays in force.
    reader.ReadAcrossBlocks(&later, sizeof(later));
    EXPECT_EQ(later, 0u);
    EXPECT_EQ(log.CountMessage(kCorruptedNone), 1u);
    EXPECT_TRUE(reader.IsOutOfBounds());

    // One byte past the whole source: the source's end and the range's end.
    BlockCachedReader whole;
    log.Clear();
    whole.InitRead(source.Cacher(), 0, 160);
    std::vector<uint8_t> all(161);
    whole.ReadBytes(all.data(), 161);
    EXPECT_EQ(log.CountMessage(kCorruptedNone), 2u);
}

TEST(BlockCachedReader, ClampsEveryBlockToTheOpenedRange)
{
    BlockSource source(600, 256);
    LogCapture log;
    BlockCachedReader reader;
    reader.InitRead(source.Cacher(), 100, 200);
    // Moves from block 0 to block 1, which starts at 256 and is cut to 44 bytes by the range's end
    // at 300. The cursor stands at offset 42, so 4 bytes do not fit and the slow path finds the
    // violation.
    reader.SetAbsolutePosition(298);
    // Bytes 298..301 lie in block 1 but past the range end: never delivered by the fast path.
    uint32_t value = ~0u;
    reader.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(log.CountMessage(kCorruptedNone), 1u);
}

TEST(MemoryCacherReadBlocks, BlockLengthsFollowTheTotalSizeIn64Bits)
{
    uint8_t block[256] = {};
    // Both entries can share one buffer, since only the lengths are checked.
    std::vector<uint8_t*> blocks(2, block);
    MemoryCacherReadBlocks small(blocks.data(), 300, 256);
    uint8_t* start;
    uint8_t* end;
    small.LockBlock(1, &start, &end);
    EXPECT_EQ(end - start, 44);

    // Past 4 GiB: the last block's length must not wrap in 32 bits.
    const size_t blockSize = size_t(1) << 20;
    std::vector<uint8_t> buffer(blockSize);
    std::vector<uint8_t*> many(4097, buffer.data());
    // 4096 blocks of 1 MiB are exactly 2^32 bytes, so a total cut to 32 bits would be just 44.
    // Repeating one buffer's address keeps the memory needed at 1 MiB.
    MemoryCacherReadBlocks large(many.data(), 4096 * blockSize + 44, blockSize);
    large.LockBlock(4096, &start, &end);
    EXPECT_EQ(end - start, 44);
    large.LockBlock(2048, &start, &end);
    EXPECT_EQ(static_cast<size_t>(end - start), blockSize);
}

TEST(BlockMemoryCacheWriter, WritesRoundTripThroughMemoryBlocks)
{
    BlockMemoryCacheWriter cache(kMemTest);
    BlockCachedWriter writer;
    writer.InitWrite(cache);
    const std::vector<uint8_t> first = Pattern(0, 256);
    writer.WriteBytes(first.data(), first.size());
    // The writer moves on as soon as a block is full.
    EXPECT_EQ(writer.GetPosition(), 256u);
    EXPECT_TRUE(writer.FinishWriting());
    // 256 bytes fill block 0, and 256 / 256 + 1 gives 2 blocks.
    EXPECT_EQ(cache.GetBlockCount(), 2u);
    EXPECT_EQ(cache.GetWrittenSize(), 256u);

    // Starts again at position 0 over the blocks kept from the first pass.
    writer.InitWrite(cache);
    const uint8_t one = 7;
    writer.Write(one);
    writer.Align4();
    const uint32_t word = 0xA1B2C3D4;
    writer.Write(word);
    const std::vector<uint8_t> tail = Pattern(3, 700);
    writer.WriteBytes(tail.data(), tail.size());
    writer.FinishWriting();
    // One byte, 3 of padding, 4 for the word and 700 for the tail make 708, which needs 708 / 256
    // + 1 = 3 blocks.
    EXPECT_EQ(cache.GetWrittenSize(), 708u);
    EXPECT_EQ(cache.GetBlockCount(), 3u);

    // Must follow FinishWriting, which sets the written size. The blocks still belong to `cache`,
    // so it has to outlive this reader and must not be trimmed meanwhile.
    MemoryCacherReadBlocks blocks(cache.GetCacheBlocks(), cache.GetWrittenSize(), cache.GetBlockSize());
    BlockCachedReader reader;
    reader.InitRead(blocks, 0, 708);
    uint8_t readOne = 0;
    uint32_t readWord = 0;
    reader.Read(readOne);
    // Has to mirror the writer's Align4, or the word would be read from offset 1 instead of 4.
    reader.Align4();
    reader.Read(readWord);
    std::vector<uint8_t> readTail(700);
    reader.ReadBytes(readTail.data(), readTail.size());
    EXPECT_EQ(readOne, 7);
    EXPECT_EQ(readWord, word);
    EXPECT_EQ(readTail, tail);
    EXPECT_EQ(reader.EndRead(), 708u);

    LogCapture log;
    EXPECT_EQ(cache.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}

class FileCacherReadTest : public testing::Test
{
  protected:
    FileCacherReadTest()
    {
        // The manager is up before a test body creates its cachers. It is destroyed in the
        // destructor's body, after the test's locals are gone and before the directory member is.
        CreateAsyncReadManager();
        m_Path = m_Directory / "data";
        std::string contents(10000, '\0');
        for (size_t i = 0; i < contents.size(); ++i)
            contents[i] = static_cast<char>(i % 251);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a constructor.
        EXPECT_TRUE(WriteTestFile(m_Path, contents));
    }
    ~FileCacherReadTest() override { DestroyAsyncReadManager(); }

    ScopedTemporaryDirectory m_Directory;
    std::string m_Path;
};

TEST_F(FileCacherReadTest, DeliversBlocksOfTheFile)
{
    FileCacherRead cacher(kMemTest, m_Path.c_str(), 7168, false);
    EXPECT_EQ(cacher.GetFileSize(), 10000u);
    uint8_t* start;
    uint8_t* end;
    cacher.LockBlock(1, &start, &end);
    // The last block is short: 10000 - 7168 = 2832.
    EXPECT_EQ(end - start, 2832);
    EXPECT_EQ(start[0], 7168 % 251);
    cacher.UnlockBlock(1);
    cacher.LockBlock(2, &start, &end);
    // Block 2 would start at 14336, past the end of the file, and comes back empty rather than as
    // an error.
    EXPECT_EQ(end, start);
    cacher.UnlockBlock(2);

    // Through a cursor, across the boundary and through ReadAt for whole blocks.
    FileCacherRead small(kMemTest, m_Path.c_str(), 1024, true);
    BlockCachedReader reader;
    reader.InitRead(small, 1000, 9000);
    std::vector<uint8_t> bytes(9000);
    // 24 bytes reach the boundary at 1024, eight whole blocks (8192 bytes) go through ReadAt, and
    // the last 784 come from a locked block.
    reader.ReadBytes(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, Pattern(1000, 9000));
    EXPECT_EQ(reader.EndRead(), 10000u);
}

TEST_F(FileCacherReadTest, AFailedBlockReadIsReportedAndZeroFilled)
{
    FileCacherRead cacher(kMemTest, m_Path.c_str(), 4096, false);
    // The file shrinks after the cacher took its size: block 1 can no longer be read whole.
    ASSERT_EQ(truncate(m_Path.c_str(), 5000), 0);
    AsyncReadCloseFile(cacher.GetPathName().c_str());
    LogCapture log;
    uint8_t* start;
    uint8_t* end;
    cacher.LockBlock(1, &start, &end);
    // The length still follows the 10000 bytes seen at opening, though only 904 bytes of this
    // block remain in the file. Those are zeroed too: a block that cannot be read whole delivers
    // none of its data. The assertion is fatal because the next line builds a vector from these
    // pointers.
    ASSERT_EQ(end - start, 4096);
    EXPECT_EQ(std::vector<uint8_t>(start, end), std::vector<uint8_t>(4096, 0));
    EXPECT_EQ(log.GetCount(), 1u);
    cacher.UnlockBlock(1);

    // The 0xFF fill shows that ReadAt itself writes the zeros. It reports its own failure, which
    // brings the count to 2.
    std::vector<uint8_t> direct(4096, 0xFF);
    cacher.ReadAt(direct.data(), 4096, 4096);
    EXPECT_EQ(direct, std::vector<uint8_t>(4096, 0));
    EXPECT_EQ(log.GetCount(), 2u);
    EXPECT_EQ(cacher.GetAddressOfMemory(), nullptr);
}

TEST(ResourceImage, ReadsTheWholeFileOrReportsIt)
{
    ScopedTemporaryDirectory directory;
    const std::string path = directory / "image.resG";
    ASSERT_TRUE(WriteTestFile(path, "pixels"));
    LogCapture log;
    ResourceImage image(path.c_str());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.GetData()), image.GetSize()), "pixels");
    // Checked before `missing` is created, so the message found afterwards can come only from the
    // absent file.
    EXPECT_EQ(log.GetCount(), 0u);
    ResourceImage missing((directory / "missing.res").c_str());
    EXPECT_TRUE(log.Contains("Resource image couldn't be loaded completely"));
}
} // namespace
