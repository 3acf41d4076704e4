/*
 * Checks the decoder factory and the LZ4 and LZMA decoders against data packed by the matching
 * encoders. Most tests build an input, compress it, decode it into a buffer with guard bytes
 * behind it, and compare both the bytes and the two sizes, which go in as limits and come back as
 * counts. LZ4 is decoded in one shot only; LZMA is also decoded incrementally, either by direct
 * calls or through DecodeInWindows, which imitates a reader with limited input and output. What
 * the sizes hold after a failure differs between the two decoders, and the tests pin that down.
 */
#include "Runtime/Files/Decompressor.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/Lz4Decompressor.h"
#include "Runtime/Files/LzmaDecompressor.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/CompressionEncoders.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Differs from the zeros that fill the usable part, so the two regions can be told apart.
constexpr uint8_t kGuardByte = 0xA5;
constexpr size_t kGuardSize = 64;

// Releases under kMemFile, the label Create passes to the factory; the two have to stay the same.
// unique_ptr skips the deleter for null, so codes without a decoder need no special care.
struct DecompressorDeleter
{
    void operator()(IDecompressor* decompressor) const { DeleteWithLabel(decompressor, kMemFile); }
};
using DecompressorPtr = std::unique_ptr<IDecompressor, DecompressorDeleter>;

DecompressorPtr Create(int code) { return DecompressorPtr(CreateDecompressor(code, kMemFile)); }

// A destination followed by guard bytes, to see that a decoder stays inside what it was given.
struct GuardedBuffer
{
    // bytes is declared before size and so initialised first; both take their value from the
    // parameter, not from the member of the same name.
    explicit GuardedBuffer(size_t size) : bytes(size + kGuardSize, 0), size(size)
    {
        std::fill(bytes.begin() + size, bytes.end(), kGuardByte);
    }
    uint8_t* data() { return bytes.data(); }
    bool GuardIntact() const
    {
        return std::all_of(bytes.begin() + size, bytes.end(), [](uint8_t b) { return b == kGuardByte; });
    }
    ByteVector Prefix(size_t count) const { return ByteVector(bytes.begin(), bytes.begin() + count); }

    ByteVector bytes;
    size_t size;
};

// A linear congruential generator: the same seed gives the same bytes on each run, and the
// arithmetic wraps modulo 2^32. The top byte is used because the low bits of such a generator
// repeat after short periods. With seed 3 the first state is 3 * 1664525 + 1013904223 =
// 1018897798, whose top byte is 60.
ByteVector RandomBytes(size_t size, uint32_t seed)
{
    ByteVector out(size);
    uint32_t state = seed;
    for (uint8_t& b : out)
    {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return out;
}

// Decodes a block the way the archive reader does: windows of at most windowSize bytes, stored
// input fed in chunks of at most inputChunk bytes, the final flag set once all input is in and
// the window reaches the end. Answers false on the first failed call.
bool DecodeInWindows(IDecompressor& decompressor, const ByteVector& stored, size_t uncompressedSize, size_t windowSize,
                     size_t inputChunk, ByteVector& out)
{
    // Null asks CreateStreamState for a new state rather than a reset.
    void* state = nullptr;
    if (!decompressor.CreateStreamState(&state))
        return false;
    out.assign(uncompressedSize, 0);
    size_t inputTotal = 0;
    size_t inputStart = 0;
    size_t produced = 0;
    bool ok = true;
    while (ok && produced < uncompressedSize)
    {
        // The last window is clipped: 300000 bytes in windows of 65536 give four full ones up to
        // 262144 and a fifth of 37856.
        const size_t windowEnd = std::min(uncompressedSize, produced + windowSize);
        while (produced < windowEnd)
        {
            // inputTotal counts the bytes made available so far and inputStart those consumed. A
            // new chunk is added only when the decoder has used up the previous one.
            if (inputStart == inputTotal && inputTotal < stored.size())
                inputTotal = std::min(stored.size(), inputTotal + inputChunk);
            // Both conditions are needed: with input still to come, or a window that ends before
            // the block does, the stream goes on.
            const bool isFinal = inputTotal == stored.size() && windowEnd == uncompressedSize;
            uint64_t sourceSize = inputTotal - inputStart;
            uint64_t destinationSize = windowEnd - produced;
            // A call that neither consumes nor produces would repeat forever, so it counts as a
            // failure. This is also what ends the loop when the input is cut short.
            if (!decompressor.DecompressStream(state, stored.data() + inputStart, sourceSize, out.data() + produced,
                                               destinationSize, isFinal) ||
                (sourceSize == 0 && destinationSize == 0))
            {
                ok = false;
                break;
            }
            // The call has replaced the limits in both sizes with the counts actually used.
            inputStart += sourceSize;
            produced += destinationSize;
        }
    }
    // Reached after a failed call as well, so the state is released on both outcomes.
    decompressor.DestroyStreamState(state);
    return ok;
}

TEST(Decompressor, CreateMapsEachCompressionCode)
{
    struct Case
    {
        int code;
        int expectedType; // 0: no decompressor
    };
    // Code 3 expects type 2, because the two LZ4 codes are served by the same decoder.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}};
    for (const Case& c : cases)
    {
        // A fresh capture for each code; the silence checked below includes code 0, where null is
        // not an error.
        LogCapture log;
        DecompressorPtr decompressor = Create(c.code);
        EXPECT_EQ(log.GetCount(), 0u) << "code " << c.code;
        if (c.expectedType == 0)
        {
            EXPECT_EQ(decompressor, nullptr);
            continue;
        }
        ASSERT_NE(decompressor, nullptr) << "code " << c.code;
        EXPECT_EQ(decompressor->GetCompressionType(), c.expectedType) << "code " << c.code;
    }
}

TEST(Decompressor, UnsupportedCodesLogTheirCodeAndAnswerNull)
{
    // 4 is the first code past the supported ones; -1 makes sure that a negative code is refused
    // and printed with its sign.
    for (int code : {4, 5, -1, 255})
    {
        LogCapture log;
        EXPECT_EQ(Create(code), nullptr);
        const std::string expected =
            "Decompressing this format (" + std::to_string(code) + ") is not supported on this platform.";
        EXPECT_EQ(log.CountMessage(expected.c_str()), 1u);
        // Together with the count above, this shows that the expected message is the sole one.
        EXPECT_EQ(log.GetCount(), 1u);
    }
}

TEST(Lz4Decompressor, RoundTripsBlocksFromBothEncoders)
{
    // The sizes cover a single byte, a small block, and blocks beyond the 65535 bytes that an LZ4
    // match can reach back. The pseudo-random one offers hardly any matches, so it decodes mostly
    // from literals.
    const ByteVector inputs[] = {ByteVector{'x'}, MakeCompressibleBytesForTests(1000),
                                 MakeCompressibleBytesForTests(300000, 7), RandomBytes(70000, 3)};
    Lz4Decompressor decompressor;
    for (bool highCompression : {false, true})
    {
        for (const ByteVector& input : inputs)
        {
            const ByteVector stored = CompressLz4(input.data(), input.size(), highCompression);
            ASSERT_FALSE(stored.empty());
            GuardedBuffer out(input.size());
            uint64_t sourceSize = stored.size();
            uint64_t destinationSize = input.size();
            ASSERT_TRUE(decompressor.Decompress(stored.data(), sourceSize, out.data(), destinationSize));
            // A block has to be consumed to its last byte, whichever encoder made it.
            EXPECT_EQ(sourceSize, stored.size());
            EXPECT_EQ(destinationSize, input.size());
            EXPECT_EQ(out.Prefix(input.size()), input);
            EXPECT_TRUE(out.GuardIntact());
        }
    }
}

TEST(Lz4Decompressor, FailuresReportNoDecodedBytesAndStayInsideTheDestination)
{
    const ByteVector input = MakeCompressibleBytesForTests(20000);
    const ByteVector stored = CompressLz4(input.data(), input.size());
    ByteVector corrupt = stored;
    // Inverts each seventh byte from index 0 on, so the very first token is damaged too.
    for (size_t i = 0; i < corrupt.size(); i += 7)
        corrupt[i] ^= 0xFF;
    const ByteVector emptyBlock = {0x00}; // a valid block that decodes to nothing

    // sourceSize and destinationSize are what the decoder is told, source and destinationCapacity
    // what really exists. Keeping them apart lets a case claim a size over the limit without
    // allocating 2 GB; such a claim has to be refused before the data is touched.
    struct Case
    {
        const char* name;
        ByteVector source;
        uint64_t sourceSize;
        size_t destinationCapacity;
        uint64_t destinationSize;
    };
    const Case cases[] = {
        {"destination too small", stored, stored.size(), input.size() - 1, input.size() - 1},
        {"truncated source", stored, stored.size() / 2, input.size(), input.size()},
        {"corrupt source", corrupt, corrupt.size(), input.size(), input.size()},
        {"empty source", stored, 0, input.size(), input.size()},
        {"block of zero bytes", emptyBlock, 1, input.size(), input.size()},
        {"source over 2^31 - 2", stored, Lz4Decompressor::kMaxBlockSize + 1, input.size(), input.size()},
        {"destination over 2^31 - 2", stored, stored.size(), input.size(), Lz4Decompressor::kMaxBlockSize + 1},
    };
    Lz4Decompressor decompressor;
    for (const Case& c : cases)
    {
        GuardedBuffer out(c.destinationCapacity);
        uint64_t sourceSize = c.sourceSize;
        uint64_t destinationSize = c.destinationSize;
        EXPECT_FALSE(decompressor.Decompress(c.source.data(), sourceSize, out.data(), destinationSize)) << c.name;
        // A failure sets the produced count to 0 but leaves the source size as it was. The LZMA
        // decoder differs: it leaves both sizes alone.
        EXPECT_EQ(destinationSize, 0u) << c.name;
        EXPECT_EQ(sourceSize, c.sourceSize) << c.name;
        EXPECT_TRUE(out.GuardIntact()) << c.name;
    }
}

TEST(Lz4Decompressor, HasNoIncrementalDecoding)
{
    Lz4Decompressor decompressor;
    void* state = nullptr;
    EXPECT_FALSE(decompressor.CreateStreamState(&state));
    EXPECT_EQ(state, nullptr);
    // Destroying a null state has to be accepted, so a caller may clean up after a failed
    // creation.
    decompressor.DestroyStreamState(state);

    const ByteVector input = MakeCompressibleBytesForTests(5000);
    const ByteVector stored = CompressLz4(input.data(), input.size());
    ByteVector out;
    // Fails at CreateStreamState, before a window is decoded.
    EXPECT_FALSE(DecodeInWindows(decompressor, stored, input.size(), 65536, 65536, out));
}

TEST(LzmaDecompressor, RoundTripsStreamsWithAndWithoutEndMark)
{
    const ByteVector inputs[] = {ByteVector{'x'}, MakeCompressibleBytesForTests(1000),
                                 MakeCompressibleBytesForTests(300000, 7), RandomBytes(70000, 3)};
    LzmaDecompressor decompressor;
    for (bool endMark : {false, true})
    {
        for (const ByteVector& input : inputs)
        {
            const ByteVector stored = CompressLzma(input.data(), input.size(), endMark);
            // The stored form begins with the properties, so a stream with any content is longer
            // than they are.
            ASSERT_GT(stored.size(), LzmaDecompressor::kPropertiesSize);
            GuardedBuffer out(input.size());
            uint64_t sourceSize = stored.size();
            uint64_t destinationSize = input.size();
            ASSERT_TRUE(decompressor.Decompress(stored.data(), sourceSize, out.data(), destinationSize));
            EXPECT_EQ(destinationSize, input.size());
            // Decoding even one byte takes input beyond the properties.
            EXPECT_GT(sourceSize, LzmaDecompressor::kPropertiesSize);
            // A full destination ends decoding, before an end mark is read.
            EXPECT_LE(sourceSize, stored.size());
            EXPECT_EQ(out.Prefix(input.size()), input);
            EXPECT_TRUE(out.GuardIntact());
        }
    }
}

TEST(LzmaDecompressor, OneShotFillsAShorterDestinationAndStopsAtTheEndMark)
{
    const ByteVector input = MakeCompressibleBytesForTests(50000);
    LzmaDecompressor decompressor;

    const ByteVector plain = CompressLzma(input.data(), input.size());
    // Room for 25000 of the 50000 bytes. A full destination counts as success, and part of the
    // input stays unread.
    GuardedBuffer shortOut(input.size() / 2);
    uint64_t sourceSize = plain.size();
    uint64_t destinationSize = shortOut.size;
    ASSERT_TRUE(decompressor.Decompress(plain.data(), sourceSize, shortOut.data(), destinationSize));
    EXPECT_EQ(destinationSize, shortOut.size);
    EXPECT_LT(sourceSize, plain.size());
    EXPECT_EQ(shortOut.Prefix(shortOut.size), ByteVector(input.begin(), input.begin() + shortOut.size));
    EXPECT_TRUE(shortOut.GuardIntact());

    // With an end mark, a larger destination is allowed and the produced count tells the size.
    const ByteVector marked = CompressLzma(input.data(), input.size(), true);
    // The destination is never filled here; the end mark stops decoding at 50000 of 50100 bytes.
    GuardedBuffer longOut(input.size() + 100);
    sourceSize = marked.size();
    destinationSize = longOut.size;
    ASSERT_TRUE(decompressor.Decompress(marked.data(), sourceSize, longOut.data(), destinationSize));
    EXPECT_EQ(destinationSize, input.size());
    // The end mark itself was read, so the input is used up.
    EXPECT_EQ(sourceSize, marked.size());
}

TEST(LzmaDecompressor, OneShotFailuresLeaveBothSizesUnchanged)
{
    const ByteVector input = MakeCompressibleBytesForTests(50000);
    const ByteVector stored = CompressLzma(input.data(), input.size());
    ByteVector badProperties = stored;
    // The byte encodes (pb * 5 + lp) * 9 + lc. With the largest values, 4, 4 and 8, that is 24 * 9
    // + 8 = 224, so 225 is the first invalid value.
    badProperties[0] = 225; // lc/lp/pb beyond their ranges
    ByteVector badRangeCoder = stored;
    badRangeCoder[LzmaDecompressor::kPropertiesSize] = 1; // the coder's first byte is always 0

    struct Case
    {
        const char* name;
        // A reference, so the vectors above must outlive the table.
        const ByteVector& source;
        uint64_t sourceSize;
        uint64_t destinationSize;
    };
    // Without an end mark, the decoder learns that a stream is over only from a full destination.
    // Asking for 50001 bytes of a 50000-byte stream therefore runs out of input and fails, though
    // the data is intact.
    const Case cases[] = {
        {"input ends before the destination is full", stored, stored.size() / 2, input.size()},
        {"stream without end mark shorter than the destination", stored, stored.size(), input.size() + 1},
        {"fewer bytes than the properties", stored, 4, input.size()},
        {"properties only", stored, LzmaDecompressor::kPropertiesSize, input.size()},
        {"bad properties", badProperties, badProperties.size(), input.size()},
        {"bad range coder start", badRangeCoder, badRangeCoder.size(), input.size()},
    };
    LzmaDecompressor decompressor;
    for (const Case& c : cases)
    {
        GuardedBuffer out(c.destinationSize);
        uint64_t sourceSize = c.sourceSize;
        uint64_t destinationSize = c.destinationSize;
        EXPECT_FALSE(decompressor.Decompress(c.source.data(), sourceSize, out.data(), destinationSize)) << c.name;
        // Both sizes keep their values on entry, so they cannot be read as progress after a
        // failure.
        EXPECT_EQ(sourceSize, c.sourceSize) << c.name;
        EXPECT_EQ(destinationSize, c.destinationSize) << c.name;
        EXPECT_TRUE(out.GuardIntact()) << c.name;
    }
}

TEST(LzmaDecompressor, DecodesInWindowsFromChunkedInput)
{
    const ByteVector input = MakeCompressibleBytesForTests(300000, 11);
    struct Case
    {
        size_t windowSize;
        size_t inputChunk;
    };
    // The pairs vary which side runs out first. Chunks of 7 bytes still hold the five property
    // bytes that the first call needs, windows of 1 byte force a call for each output byte, and a
    // window of 400000 is clipped to the block, leaving a single window.
    const Case cases[] = {{65536, 65536}, {1000, 4096}, {65536, 7}, {1, 100000}, {400000, 400000}};
    LzmaDecompressor decompressor;
    for (bool endMark : {false, true})
    {
        const ByteVector stored = CompressLzma(input.data(), input.size(), endMark);
        for (const Case& c : cases)
        {
            ByteVector out;
            ASSERT_TRUE(DecodeInWindows(decompressor, stored, input.size(), c.windowSize, c.inputChunk, out))
                << "window " << c.windowSize << " chunk " << c.inputChunk << " end mark " << endMark;
            EXPECT_EQ(out, input) << "window " << c.windowSize << " chunk " << c.inputChunk;
        }
    }
}

TEST(LzmaDecompressor, StreamFailsOnDamagedOrMissingInput)
{
    const ByteVector input = MakeCompressibleBytesForTests(100000);
    const ByteVector stored = CompressLzma(input.data(), input.size());
    ByteVector badRangeCoder = stored;
    badRangeCoder[LzmaDecompressor::kPropertiesSize] = 1;
    // The first half is valid data, so decoding starts well and fails only when the input runs
    // dry.
    const ByteVector truncated(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(stored.size() / 2));

    LzmaDecompressor decompressor;
    ByteVector out;
    EXPECT_FALSE(DecodeInWindows(decompressor, badRangeCoder, input.size(), 65536, 65536, out));
    // The helper reports failure either because a call fails or because one makes no progress.
    EXPECT_FALSE(DecodeInWindows(decompressor, truncated, input.size(), 65536, 65536, out));

    uint64_t sourceSize = stored.size();
    uint64_t destinationSize = 16;
    uint8_t window[16];
    // Without a state there is nothing to decode with, so the call must fail; destroying null, on
    // the next line, must do nothing.
    EXPECT_FALSE(decompressor.DecompressStream(nullptr, stored.data(), sourceSize, window, destinationSize, false));
    decompressor.DestroyStreamState(nullptr);
}

TEST(LzmaDecompressor, StreamNeedsAllFivePropertyBytesFirst)
{
    const ByteVector input = MakeCompressibleBytesForTests(4000);
    const ByteVector stored = CompressLzma(input.data(), input.size());
    LzmaDecompressor decompressor;
    void* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(&state));
    ASSERT_NE(state, nullptr);

    GuardedBuffer out(input.size());
    // One byte short of the five properties. The decoder does not collect them over several calls,
    // so the caller has to supply them together.
    uint64_t sourceSize = 4;
    uint64_t destinationSize = input.size();
    EXPECT_FALSE(decompressor.DecompressStream(state, stored.data(), sourceSize, out.data(), destinationSize, true));
    EXPECT_EQ(sourceSize, 4u);
    EXPECT_EQ(destinationSize, input.size());

    // Nothing was consumed: the same state still starts with the properties.
    sourceSize = stored.size();
    // destinationSize is not set again: the failed call left it at the full size, as checked
    // above.
    ASSERT_TRUE(decompressor.DecompressStream(state, stored.data(), sourceSize, out.data(), destinationSize, true));
    EXPECT_EQ(destinationSize, input.size());
    EXPECT_EQ(out.Prefix(input.size()), input);
    EXPECT_TRUE(out.GuardIntact());
    decompressor.DestroyStreamState(state);
}

// The archive reader hands "no input" and "no room" as null buffers of length 0; the decoder must
// not pass them on to the SDK's pointer arithmetic (UBSan: zero offset applied to null).
TEST(LzmaDecompressor, NullBuffersOfLengthZeroAreNoBytes)
{
    const ByteVector input = MakeCompressibleBytesForTests(100000);
    const ByteVector stored = CompressLzma(input.data(), input.size());
    LzmaDecompressor decompressor;

    // A stream whose input ends early: the last call has no input left and is final.
    void* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(&state));
    GuardedBuffer out(input.size());
    uint64_t sourceSize = stored.size() / 2;
    uint64_t destinationSize = input.size();
    // Not final and short of input: the call succeeds with what it could decode, and the counts
    // tell how far it came.
    ASSERT_TRUE(decompressor.DecompressStream(state, stored.data(), sourceSize, out.data(), destinationSize, false));
    const uint64_t produced = destinationSize;
    // Makes sure output is still missing, so that the final call really asks for bytes.
    ASSERT_LT(produced, input.size());
    sourceSize = 0;
    destinationSize = input.size() - produced;
    // Lack of input is not reported as a failure, even with the final flag set. A caller has to
    // look at the counts to notice a stream that ends early, as DecodeInWindows does.
    EXPECT_TRUE(
        decompressor.DecompressStream(state, nullptr, sourceSize, out.data() + produced, destinationSize, true));
    EXPECT_EQ(sourceSize, 0u);
    EXPECT_TRUE(out.GuardIntact());
    decompressor.DestroyStreamState(state);

    // A one-shot decode into no room.
    sourceSize = stored.size();
    destinationSize = 0;
    // No room means the destination is full from the start, which counts as success with 0 bytes.
    EXPECT_TRUE(decompressor.Decompress(stored.data(), sourceSize, nullptr, destinationSize));
    EXPECT_EQ(destinationSize, 0u);
}

TEST(LzmaDecompressor, CreatingAgainOnAStateStartsANewStream)
{
    const ByteVector first = MakeCompressibleBytesForTests(100000, 1);
    const ByteVector second = RandomBytes(30000, 9);
    const ByteVector storedFirst = CompressLzma(first.data(), first.size(), false, 1u << 16);
    const ByteVector storedSecond = CompressLzma(second.data(), second.size(), false, 1u << 20);
    LzmaDecompressor decompressor;

    void* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(&state));
    // Taking 1000 of 100000 bytes stops the first stream midway, so the state is full of its
    // history when it is reset.
    ByteVector partial(1000);
    uint64_t sourceSize = storedFirst.size();
    uint64_t destinationSize = partial.size();
    ASSERT_TRUE(
        decompressor.DecompressStream(state, storedFirst.data(), sourceSize, partial.data(), destinationSize, false));
    EXPECT_EQ(destinationSize, partial.size());

    void* const previous = state;
    ASSERT_TRUE(decompressor.CreateStreamState(&state));
    // The reset reuses the state in place. The caller keeps one pointer, and the single destroy at
    // the end covers both creations.
    EXPECT_EQ(state, previous);
    ByteVector out(second.size());
    sourceSize = storedSecond.size();
    destinationSize = out.size();
    ASSERT_TRUE(
        decompressor.DecompressStream(state, storedSecond.data(), sourceSize, out.data(), destinationSize, true));
    EXPECT_EQ(destinationSize, second.size());
    // Properties or history left over from the first stream would spoil these bytes.
    EXPECT_EQ(out, second);
    decompressor.DestroyStreamState(state);
}
} // namespace
