/*
 * Checks the builder from outside, by its chunk count and its joined text. The cases centre on
 * chunk boundaries, where a byte could be lost or a chunk opened too early, and on the extremes of
 * empty input and tiny chunk sizes.
 */
#include "Runtime/Utilities/StringBuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
std::string PatternText(size_t size)
{
    std::string text(size, '\0');
    // Steps of 7 visit all 26 letters before repeating. As 26 does not divide 512, neighbouring
    // 512-byte chunks start on different letters, so swapped chunks would show.
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7) % 26);
    return text;
}

std::string Contents(const StringBuilder& builder) { return builder.ToString().to_std_string(); }

TEST(StringBuilder, EmptyBuilderGivesAnEmptyStringUnderItsLabel)
{
    StringBuilder builder(512, kMemTempAlloc);
    // Neither empty append may open a chunk, which the count of 0 below confirms.
    builder.Append("");
    builder.Append("ignored", 0);
    const EngineString result = builder.ToString();
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(result.get_memory_label(), MemLabelId(kMemTempAlloc));
    EXPECT_EQ(builder.GetChunkCount(), 0u);
}

TEST(StringBuilder, ChunksFillBeforeTheNextIsAllocated)
{
    struct Case
    {
        size_t firstAppend;
        size_t expectedChunks;
    };
    // Sizes sit on both sides of the boundaries: 512 bytes fit one chunk and 513 need two. For
    // 5000 bytes, nine chunks hold only 4608, so a tenth is needed.
    const Case cases[] = {{1, 1}, {511, 1}, {512, 1}, {513, 2}, {1000, 2}, {1024, 2}, {1025, 3}, {5000, 10}};
    for (const Case& c : cases)
    {
        StringBuilder builder(512, kMemTempAlloc);
        const std::string text = PatternText(c.firstAppend);
        builder.Append(text.data(), text.size());
        EXPECT_EQ(builder.GetChunkCount(), c.expectedChunks) << c.firstAppend;
        EXPECT_EQ(Contents(builder), text) << c.firstAppend;
    }
}

TEST(StringBuilder, AppendAfterAFullChunkStartsANewOne)
{
    StringBuilder builder(512, kMemTempAlloc);
    const std::string full = PatternText(512);
    builder.Append(full.data(), full.size());
    EXPECT_EQ(builder.GetChunkCount(), 1u);
    // The earlier append filled its chunk exactly and opened no other, so this single byte must
    // open the second.
    builder.Append("x");
    EXPECT_EQ(builder.GetChunkCount(), 2u);
    EXPECT_EQ(Contents(builder), full + "x");
}

TEST(StringBuilder, ManyPiecesAcrossChunkBoundariesKeepTheirOrder)
{
    StringBuilder builder(16, kMemString);
    std::string expected;
    for (int i = 0; i < 300; ++i)
    {
        // Pieces are 2 to 40 bytes long against chunks of 16, so some end inside a chunk and
        // others span several.
        const std::string piece = std::to_string(i) + (i % 3 == 0 ? "," : ";") + PatternText(i % 37);
        builder.Append(piece.c_str());
        expected += piece;
    }
    const EngineString result = builder.ToString();
    EXPECT_EQ(result.to_std_string(), expected);
    EXPECT_EQ(result.get_memory_label(), MemLabelId(kMemString));
    // The total is rounded up to whole chunks: 17 bytes would give 2. This holds only if each
    // chunk is filled before the next opens, whatever the piece sizes.
    EXPECT_EQ(builder.GetChunkCount(), (expected.size() + 15) / 16);
    // Joining does not consume the builder.
    EXPECT_EQ(Contents(builder), expected);
}

TEST(StringBuilder, EmbeddedNulBytesAreKeptWhenALengthIsGiven)
{
    StringBuilder builder(4, kMemTempAlloc);
    // With chunks of 4 bytes, the second zero byte is the last of the first chunk, and c and d go
    // into the next.
    const char bytes[] = {'a', '\0', 'b', '\0', 'c', 'd'};
    builder.Append(bytes, sizeof(bytes));
    EXPECT_EQ(Contents(builder), std::string(bytes, sizeof(bytes)));
}

TEST(StringBuilder, ChunkSizeBelowOneStillMakesProgress)
{
    // Both sizes are raised to 1, so each of the three letters takes a chunk of its own.
    for (int64_t chunkSize : {0, -5})
    {
        StringBuilder builder(chunkSize, kMemTempAlloc);
        builder.Append("abc");
        EXPECT_EQ(Contents(builder), "abc");
        EXPECT_EQ(builder.GetChunkCount(), 3u);
    }
}
} // namespace
