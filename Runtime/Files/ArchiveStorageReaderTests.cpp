/*
 * Checks the archive reader by writing archives in memory, often overwriting a few header bytes,
 * and comparing what opening and reading give with the nodes that went in. The fixture stores each
 * byte vector under a fresh memory path and opens a reader on it. Ranges are then read through a
 * helper that turns a failed read into the text "<failed>" and a short read into a shorter string,
 * so one string comparison covers both. The damage tests find their bytes by adding up the lengths
 * of the fields before them, so a change to the writer's default version strings shifts these
 * positions.
 */
#include "Runtime/Files/ArchiveStorageReader.h"

#include "Runtime/Files/ArchiveTestSupport.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace
{
std::vector<ArchiveWriterNode> SampleNodes()
{
    // The data adds up to 2500 + 1700 + 900 = 5100 bytes. With the block size of 1000 that several
    // tests use, this makes six blocks, the last of 100 bytes, and the nodes starting at 2500 and
    // 4200 begin inside a block.
    return {{"level0", MakeCompressibleBytesForTests(2500, 1)},
            {"sharedassets0.assets", MakeCompressibleBytesForTests(1700, 2)},
            {"Data", {}, NodeFlagDirectory},
            {"Data/readme.txt", MakeCompressibleBytesForTests(900, 3)}};
}

// Joins the node data in order without gaps, so a node's bytes start at the sum of the sizes
// before it. The directory entry adds nothing.
std::string StreamOf(const std::vector<ArchiveWriterNode>& nodes)
{
    std::string stream;
    for (const ArchiveWriterNode& node : nodes)
        stream += AsString(node.data);
    return stream;
}

class ArchiveStorageReaderTest : public testing::Test
{
  protected:
    // Readers are locals of the test bodies, so they are released before this removes the folder
    // their archives lie in.
    void TearDown() override { FileSystemEntry("mem:/reader-tests").Delete(true); }

    std::string Store(const ByteVector& bytes)
    {
        return StoreInMemory("mem:/reader-tests/archive" + std::to_string(m_Count++), bytes);
    }
    // Opens the archive, expecting success.
    ReaderPtr Open(const ByteVector& bytes)
    {
        int result = 99;
        ReaderPtr reader = OpenReader(Store(bytes), result);
        // This check does not end the test: the caller gets the reader even when opening failed.
        EXPECT_EQ(result, kArchiveParseSuccess);
        return reader;
    }
    int OpenResult(const ByteVector& bytes)
    {
        int result = 99;
        // The returned reader is a temporary and is released at the end of this statement, so only
        // the result code is left.
        OpenReader(Store(bytes), result);
        return result;
    }
    // Every node reads back whole, and a range across block boundaries reads back in order.
    static void ExpectNodesReadBack(ArchiveStorageReader& reader, const std::vector<ArchiveWriterNode>& nodes,
                                    const std::string& what)
    {
        // A failed ASSERT returns from this helper only, and the calling test goes on. It also
        // keeps the loop below from indexing past the reader's nodes.
        ASSERT_EQ(reader.GetNodes().size(), nodes.size()) << what;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            const ArchiveNode& node = reader.GetNodes()[i];
            EXPECT_EQ(node.path, nodes[i].path.c_str()) << what;
            EXPECT_EQ(node.flags, nodes[i].flags) << what;
            // The directory node has no bytes to compare.
            if (node.size != 0)
            {
                EXPECT_EQ(ReadRange(reader, node.offset, node.size), AsString(nodes[i].data)) << what << " " << i;
            }
        }
        // Bytes 950 to 2149 touch blocks 0, 1 and 2 when a block holds 1000 bytes. substr throws
        // if its start lies past the end, so this helper needs nodes with at least 950 bytes in
        // all.
        const std::string stream = StreamOf(nodes);
        EXPECT_EQ(ReadRange(reader, 950, 1200), stream.substr(950, 1200)) << what;
        // A request that runs over the end is cut short: for the sample, 100 bytes asked at 5090
        // give 10. Starting exactly at the end, as the next line does, is a failure and not an
        // empty read.
        EXPECT_EQ(ReadRange(reader, stream.size() - 10, 100), stream.substr(stream.size() - 10)) << what;
        EXPECT_EQ(ReadRange(reader, stream.size(), 1), "<failed>") << what;
    }

    // gtest builds a new fixture for each test, so the numbers start again at archive0. Within one
    // test every stored archive has its own path, which also keeps log messages that name the path
    // apart.
    int m_Count = 0;
};

TEST_F(ArchiveStorageReaderTest, EveryLayoutOfTheCurrentFormReadsBack)
{
    const std::vector<ArchiveWriterNode> nodes = SampleNodes();
    struct BlockKind
    {
        uint32_t compression;
        bool streamed;
    };
    // Streaming is paired with code 1 alone. Code 2 with streaming opens but cannot be read, which
    // a later test covers.
    const BlockKind blockKinds[] = {{0, false}, {1, false}, {1, true}, {2, false}, {3, false}};
    // Two places for the block information, four codes for it and five kinds of block give 2 * 4 *
    // 5 = 40 archives. The text in "what" tells which one failed.
    for (const bool atEnd : {false, true})
    {
        for (const uint32_t infoCompression : {0u, 1u, 2u, 3u})
        {
            for (const BlockKind& kind : blockKinds)
            {
                ArchiveWriterOptions options;
                options.blocksInfoAtEnd = atEnd;
                options.blocksInfoCompression = infoCompression;
                options.blockCompression = kind.compression;
                options.streamed = kind.streamed;
                options.blockSize = 1000;
                const std::string what = "at end " + std::to_string(atEnd) + ", info code " +
                                         std::to_string(infoCompression) + ", block code " +
                                         std::to_string(kind.compression) + (kind.streamed ? " streamed" : "");
                ReaderPtr reader = Open(WriteArchive(nodes, options));
                EXPECT_TRUE(reader->IsDirectoryComplete()) << what;
                ExpectNodesReadBack(*reader, nodes, what);
            }
        }
    }
}

TEST_F(ArchiveStorageReaderTest, EveryFormatVersionAndTheWebHeadersAreAccepted)
{
    const std::vector<ArchiveWriterNode> nodes = SampleNodes();
    // Version 6 is the highest one accepted; the test of damaged headers shows 7 being refused.
    for (uint32_t version = 0; version <= 6; ++version)
    {
        ArchiveWriterOptions options;
        options.version = version;
        options.blockCompression = 2;
        options.blockSize = 1000;
        ReaderPtr reader = Open(WriteArchive(nodes, options));
        EXPECT_EQ(reader->GetHeader().version, version);
        ExpectNodesReadBack(*reader, nodes, "version " + std::to_string(version));
    }
    // A "VorunWeb" archive of version 6 is read as the current form and called so.
    for (const bool atEnd : {false, true})
    {
        ArchiveWriterOptions options;
        options.signature = "VorunWeb";
        options.webCompatibleHeader = true;
        options.blocksInfoAtEnd = atEnd;
        options.blockCompression = 1;
        options.blockSize = 1000;
        ReaderPtr reader = Open(WriteArchive(nodes, options));
        EXPECT_EQ(reader->GetHeader().signature, "VorunFS");
        ExpectNodesReadBack(*reader, nodes, "promoted web archive");
    }
    // Without the directory flag an archive has no nodes, only data.
    ArchiveWriterOptions options;
    options.directoryInBlocksInfo = false;
    ReaderPtr reader = Open(WriteArchive(nodes, options));
    EXPECT_TRUE(reader->GetNodes().empty());
    // Reading works on stream offsets and needs no node, so bytes 10 to 14 are still found.
    EXPECT_EQ(ReadRange(*reader, 10, 5), StreamOf(nodes).substr(10, 5));
}

TEST_F(ArchiveStorageReaderTest, DamagedHeadersAreFormatErrorsOrReadFailures)
{
    const std::vector<ArchiveWriterNode> nodes = SampleNodes();
    const ByteVector good = WriteArchive(nodes);
    // "VorunFS\0", version, "5.x.x\0", "2018.1.6f1\0", then size, stored size, size, flags.
    const size_t versionAt = 8;
    // The fields before it take 8 + 4 + 6 + 11 = 29 bytes. The stored info size is then at 37, its
    // decoded size at 41 and the flags at 45, and the header ends at 49.
    const size_t sizeAt = 8 + 4 + 6 + 11;
    const size_t storedInfoSizeAt = sizeAt + 8;
    const size_t flagsAt = storedInfoSizeAt + 8;
    struct Case
    {
        const char* name;
        std::function<ByteVector()> make;
        int result;
        bool logsHeaderError;
    };
    // The last field separates two kinds of failure. When the header itself is refused, the reader
    // logs an error naming the file; when the header is accepted but the block information cannot
    // be read, that message must be absent.
    const Case cases[] = {
        {"version 7",
         [&]
         {
             ByteVector bytes = good;
             PutU32(bytes, versionAt, 7);
             return bytes;
         },
         kArchiveParseFormatError, true},
        {"stored info above its size",
         [&]
         {
             ByteVector bytes = good;
             PutU32(bytes, storedInfoSizeAt, 100000);
             return bytes;
         },
         kArchiveParseFormatError, true},
        {"unknown signature",
         [&]
         {
             ByteVector bytes = good;
             // Index 5 is the "F", so the signature becomes "VorunXS".
             bytes[5] = 'X';
             return bytes;
         },
         kArchiveParseFormatError, true},
        {"legacy archive of version 4", [&] { return WriteLegacyArchiveForTests(nodes, 4); }, kArchiveParseFormatError,
         true},
        {"cut inside the block information", [&] { return ByteVector(good.begin(), good.begin() + 60); },
         kArchiveParseReadFailure, false},
        {"info at the end of an archive of size 0",
         [&]
         {
             ByteVector bytes = good;
             // Multi-byte fields are stored high byte first, so the low byte of the flags is the
             // fourth. The added bit puts the block information at the end of the archive, and a
             // size of 0 leaves no room for it there.
             bytes[flagsAt + 3] |= 0x80;
             std::fill(bytes.begin() + sizeAt, bytes.begin() + sizeAt + 8, 0);
             return bytes;
         },
         kArchiveParseReadFailure, false},
        {"empty file", [] { return ByteVector(); }, kArchiveParseFormatError, true},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // The path is kept because the expected message ends with it.
        const std::string path = Store(c.make());
        int result = 99;
        OpenReader(path, result);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(log.Contains(("Unable to read header from archive file: " + path).c_str()), c.logsHeaderError)
            << c.name;
    }
}

TEST_F(ArchiveStorageReaderTest, AnUnsupportedInfoCompressionIsAFormatErrorWithTheDecoderMessage)
{
    ArchiveWriterOptions options;
    options.blocksInfoCompression = 2;
    ByteVector bytes = WriteArchive(SampleNodes(), options);
    // Position 45 + 3 = 48 is the low byte of the flags. The assignment replaces the whole byte,
    // so the code 5 goes in and the other bits of that byte are lost.
    bytes[8 + 4 + 6 + 11 + 16 + 3] = 5;
    LogCapture log;
    EXPECT_EQ(OpenResult(bytes), kArchiveParseFormatError);
    EXPECT_TRUE(log.Contains("Decompressing this format (5) is not supported on this platform."));
}

// Each case puts an enormous number into one header field and leaves the file small. The expected
// result is a read failure, as for a file that ends too early, and not a format error.
TEST_F(ArchiveStorageReaderTest, CountsInHeadersAreBoundedByTheRealFileBeforeAnythingIsAllocated)
{
    const std::vector<ArchiveWriterNode> nodes = SampleNodes();
    // Block count and node count fields of an uncompressed block-information section.
    const size_t headerLength = 34 + 5 + 10;
    ByteVector hugeBlocks = WriteArchive(nodes);
    // The block count follows the 16-byte hash, at 49 + 16 = 65.
    PutU32(hugeBlocks, headerLength + 16, 0xFFFFFFFFu);
    EXPECT_EQ(OpenResult(hugeBlocks), kArchiveParseReadFailure);

    ArchiveWriterOptions noData;
    // A single empty node gives no data and so no block entries. The node count then comes right
    // after the block count, at 65 + 4 = 69.
    ByteVector hugeNodes = WriteArchive({{"a", {}}}, noData);
    PutU32(hugeNodes, headerLength + 16 + 4, 0x0FFFFFFFu);
    EXPECT_EQ(OpenResult(hugeNodes), kArchiveParseReadFailure);

    // A compressed section that claims to decode to almost 4 GiB.
    ArchiveWriterOptions compressedInfo;
    compressedInfo.blocksInfoCompression = 2;
    ByteVector hugeInfo = WriteArchive(nodes, compressedInfo);
    // Position 41 holds the decoded size of the block information. Its stored size at 37 stays
    // correct, so the stored bytes themselves could be read.
    PutU32(hugeInfo, 8 + 4 + 6 + 11 + 8 + 4, 0xFFFFFFF0u);
    EXPECT_EQ(OpenResult(hugeInfo), kArchiveParseReadFailure);

    // Legacy headers of version 1 carry no archive size: the file's own size bounds the levels.
    ByteVector hugeLevels = WriteLegacyStreamArchiveForTests(nodes, false, 1);
    // The two neighbouring fields at 30 + 12 = 42 and 30 + 8 = 38 get the same value, so they
    // agree with each other and the size of the file is what refuses them.
    PutU32(hugeLevels, 9 + 4 + 6 + 11 + 12, 0x10000000u);
    PutU32(hugeLevels, 9 + 4 + 6 + 11 + 8, 0x10000000u);
    EXPECT_EQ(OpenResult(hugeLevels), kArchiveParseReadFailure);

    ByteVector hugeLegacyNodes = WriteLegacyStreamArchiveForTests(nodes, false, 1);
    // Counted from the end: the node data comes last, and the directory before it takes 4 + 36 + 6
    // + 20 + 5 + 15 = 86 bytes and begins with its node count.
    const size_t directoryAt = hugeLegacyNodes.size() - StreamOf(nodes).size() - (4 + 4 * 9 + 6 + 20 + 5 + 15);
    PutU32(hugeLegacyNodes, directoryAt, 0x7FFFFFFFu);
    EXPECT_EQ(OpenResult(hugeLegacyNodes), kArchiveParseReadFailure);
}

TEST_F(ArchiveStorageReaderTest, LegacyRawAndArchiveFormsReadTheirDirectoryAtOpen)
{
    const std::vector<ArchiveWriterNode> nodes = {{"level0", MakeCompressibleBytesForTests(1500, 4)},
                                                  {"data.assets", MakeCompressibleBytesForTests(10, 5)},
                                                  {"x/y.sharedAssets", MakeCompressibleBytesForTests(20, 6)},
                                                  {"Image.ASSETS", MakeCompressibleBytesForTests(30, 7)},
                                                  {"dir.d/readme.txt", MakeCompressibleBytesForTests(40, 8)},
                                                  {"dir.d/noextension", MakeCompressibleBytesForTests(50, 9)}};
    // The legacy directory stores no flags, so the reader derives them from the name. A name
    // without an extension, or ending in ".assets" or ".sharedAssets", gets 4. The comparison
    // minds upper and lower case, so "Image.ASSETS" gets 0. Only a dot after the last slash
    // counts, so "dir.d/noextension" gets 4 although its folder has a dot.
    const uint32_t expectedFlags[] = {4, 4, 4, 0, 0, 4};
    for (uint32_t version = 1; version <= 5; ++version)
    {
        ReaderPtr reader = Open(WriteLegacyStreamArchiveForTests(nodes, false, version));
        ASSERT_EQ(reader->GetNodes().size(), nodes.size()) << version;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            const ArchiveNode& node = reader->GetNodes()[i];
            EXPECT_EQ(node.path, nodes[i].path.c_str());
            EXPECT_EQ(node.flags, expectedFlags[i]) << node.path.c_str();
            EXPECT_EQ(ReadRange(*reader, node.offset, node.size), AsString(nodes[i].data));
        }
        // Version 1 has no archive size field, so the size stays 0 there.
        EXPECT_EQ(reader->GetHeader().size != 0, version >= 2);
    }
    for (const uint32_t code : {0u, 1u, 2u})
    {
        ReaderPtr reader = Open(WriteLegacyArchiveForTests(nodes, 5, code, 700));
        // The flags are equal for all three codes: the directory flag alone, with no trace of the
        // compression code.
        EXPECT_EQ(reader->GetHeader().flags, uint32_t(ArchiveFlagDirectoryInBlocksInfo));
        ASSERT_EQ(reader->GetNodes().size(), nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(ReadRange(*reader, reader->GetNodes()[i].offset, reader->GetNodes()[i].size),
                      AsString(nodes[i].data))
                << code;
    }
}

TEST_F(ArchiveStorageReaderTest, ALegacyWebDirectoryBecomesKnownAsItsStreamIsDecoded)
{
    const std::vector<ArchiveWriterNode> nodes = {{"level0", MakeCompressibleBytesForTests(70000, 4)},
                                                  {"sharedassets0.assets", MakeCompressibleBytesForTests(300, 5)}};
    // Opening does not decode the stream, so the directory is still unknown and the node list
    // empty.
    for (const uint32_t version : {3u, 5u})
    {
        ReaderPtr reader = Open(WriteLegacyStreamArchiveForTests(nodes, true, version));
        EXPECT_FALSE(reader->IsDirectoryComplete());
        EXPECT_TRUE(reader->GetNodes().empty());
        // The directory's bytes arrive with reads from the start of the stream, here in two parts.
        EXPECT_EQ(ReadRange(*reader, 0, 16).size(), 16u);
        EXPECT_FALSE(reader->IsDirectoryComplete());
        EXPECT_EQ(ReadRange(*reader, 16, 200).size(), 200u);
        ASSERT_TRUE(reader->IsDirectoryComplete());
        ASSERT_EQ(reader->GetNodes().size(), 2u);
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(ReadRange(*reader, reader->GetNodes()[i].offset, reader->GetNodes()[i].size),
                      AsString(nodes[i].data));
    }
}

TEST_F(ArchiveStorageReaderTest, ABlockWhoseStoredSizeEqualsItsSizeIsCopiedWhateverItsCode)
{
    const std::vector<ArchiveWriterNode> nodes = {{"a", MakeCompressibleBytesForTests(300, 1)}};
    ByteVector bytes = WriteArchive(nodes);
    // The one block's flags: after the hash, the count and the two sizes.
    const size_t blockFlagsAt = 34 + 5 + 10 + 16 + 4 + 8;
    // The second byte of the 16-bit flags holds the code. The block was written uncompressed, so
    // its 300 stored bytes are no LZMA stream and decoding them would not give the data back.
    // Equal sizes have to win over the code.
    bytes[blockFlagsAt + 1] = kArchiveCompressionLzma;
    ReaderPtr reader = Open(bytes);
    EXPECT_EQ(reader->GetBlocks()[0].GetCompression(), uint32_t(kArchiveCompressionLzma));
    EXPECT_EQ(ReadRange(*reader, 0, 300), AsString(nodes[0].data));
}

TEST_F(ArchiveStorageReaderTest, StreamedLz4AndUnknownBlockCodesFailToRead)
{
    const std::vector<ArchiveWriterNode> nodes = {{"a", MakeCompressibleBytesForTests(3000, 1)}};
    ArchiveWriterOptions options;
    options.blockCompression = 2;
    options.streamed = true;
    // Opening succeeds because the block codes are not judged until a block is read.
    ReaderPtr streamedLz4 = Open(WriteArchive(nodes, options));
    EXPECT_EQ(ReadRange(*streamedLz4, 0, 10), "<failed>");

    options.streamed = false;
    ByteVector bytes = WriteArchive(nodes, options);
    // This block is really compressed, so its stored size differs from its size and the plain copy
    // of the test above does not apply.
    bytes[34 + 5 + 10 + 16 + 4 + 8 + 1] = 9;
    ReaderPtr unknown = Open(bytes);
    // Capturing starts after opening, so the message has to come from the read.
    LogCapture log;
    EXPECT_EQ(ReadRange(*unknown, 0, 10), "<failed>");
    EXPECT_TRUE(log.Contains("Decompressing this format (9) is not supported on this platform."));
}

TEST_F(ArchiveStorageReaderTest, ABlockStoredPastTheEndOfTheFileIsAShortReadWithoutAllocatingForIt)
{
    const std::vector<ArchiveWriterNode> nodes = {{"a", MakeCompressibleBytesForTests(3000, 1)}};
    ArchiveWriterOptions options;
    options.blockCompression = 2;
    options.blockSize = 1000;
    ByteVector bytes = WriteArchive(nodes, options);
    // The second block claims almost 4 GiB of stored bytes.
    PutU32(bytes, 34 + 5 + 10 + 16 + 4 + 10 + 4, 0xFFFFFF00u);
    ReaderPtr reader = Open(bytes);
    // The read succeeds with the 1000 bytes of the first block. A read that starts inside the
    // second block also succeeds, with no bytes, which ReadRange gives as "" and not as
    // "<failed>".
    EXPECT_EQ(ReadRange(*reader, 0, 3000), AsString(nodes[0].data).substr(0, 1000));
    EXPECT_EQ(ReadRange(*reader, 1500, 10), "");
}

TEST_F(ArchiveStorageReaderTest, AStreamedBlockReadBackwardsDecodesFromItsStartAgain)
{
    const std::vector<ArchiveWriterNode> nodes = {{"big", MakeCompressibleBytesForTests(300000, 11)}};
    ArchiveWriterOptions options;
    options.blockCompression = 1;
    options.streamed = true;
    options.blockSize = 300000;
    ByteVector bytes = WriteArchive(nodes, options);
    // Ask for a 4 GiB dictionary in the stream's properties: the reader bounds it by the block.
    const ByteVector properties = {0x5D, 0x00, 0x00, 0x10, 0x00};
    auto found = std::search(bytes.begin() + 40, bytes.end(), properties.begin(), properties.end());
    // Stops the test before the fill could write past the end of the vector.
    ASSERT_NE(found, bytes.end());
    std::fill(found + 1, found + 5, 0xFF);

    ReaderPtr reader = Open(bytes);
    const std::string data = AsString(nodes[0].data);
    // The first read leaves the decoder at 270000 or beyond. Going back to 0 means starting the
    // block over, and the third read carries on from there to the end. The cache must still hold
    // one block, not one for each pass.
    EXPECT_EQ(ReadRange(*reader, 200000, 70000), data.substr(200000, 70000));
    EXPECT_EQ(ReadRange(*reader, 0, 1000), data.substr(0, 1000));
    EXPECT_EQ(ReadRange(*reader, 1000, 299000), data.substr(1000));
    EXPECT_EQ(reader->GetCachedBlockCount(), 1u);
}

TEST_F(ArchiveStorageReaderTest, TwoThreadsShareOneDecodedBlock)
{
    const std::vector<ArchiveWriterNode> nodes = {{"big", MakeCompressibleBytesForTests(262144, 12)}};
    ArchiveWriterOptions options;
    options.blockCompression = 1;
    // The block size equals the data size, so both threads need the same block.
    options.blockSize = 262144;
    ReaderPtr reader = Open(WriteArchive(nodes, options));
    const std::string data = AsString(nodes[0].data);
    std::string results[2];
    std::thread threads[2];
    for (int t = 0; t < 2; ++t)
        threads[t] = std::thread([&, t] { results[t] = ReadRange(*reader, 1000 * t, 200000); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(results[0], data.substr(0, 200000));
    EXPECT_EQ(results[1], data.substr(1000, 200000));
    EXPECT_EQ(reader->GetCachedBlockCount(), 1u);
}

TEST_F(ArchiveStorageReaderTest, TheCacheAndTheFileCloseWithTheLastOpen)
{
    ArchiveWriterOptions options;
    options.blockCompression = 2;
    options.blockSize = 1000;
    ReaderPtr reader = Open(WriteArchive(SampleNodes(), options));
    // Opening the reader already holds the file open once, so this is the second hold. The first
    // close below gives one back and leaves the file open; the second closes it and empties the
    // cache.
    EXPECT_TRUE(reader->OpenArchiveFile());
    EXPECT_EQ(ReadRange(*reader, 0, 2500).size(), 2500u);
    // Three blocks were read, but how many of them stay cached is left open here.
    EXPECT_GE(reader->GetCachedBlockCount(), 1u);
    reader->CloseArchiveFileIfIdle();
    EXPECT_TRUE(reader->IsArchiveFileOpen());
    reader->CloseArchiveFileIfIdle();
    EXPECT_FALSE(reader->IsArchiveFileOpen());
    EXPECT_EQ(reader->GetCachedBlockCount(), 0u);
    EXPECT_EQ(ReadRange(*reader, 0, 10), "<failed>");
    // The reader keeps its parsed header and blocks over the close, so opening the file again is
    // enough to read on.
    EXPECT_TRUE(reader->OpenArchiveFile());
    EXPECT_EQ(ReadRange(*reader, 0, 10), StreamOf(SampleNodes()).substr(0, 10));
}
} // namespace
