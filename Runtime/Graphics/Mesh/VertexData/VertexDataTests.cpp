/*
 * Checks the layouts VertexData computes and the bytes it keeps, converts or zeroes when a layout
 * changes, and the free functions that pack one stream. The tests that move data write known
 * values through an iterator or the block pointer, change the layout and then look at computed
 * byte positions. The expected numbers rest on the default sizes: 12 bytes for a position or a
 * normal, 8 for a texture coordinate and 4 for a colour.
 */
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr uint32_t kPos = 1u << kVertexChannelPosition;
constexpr uint32_t kNormal = 1u << kVertexChannelNormal;
constexpr uint32_t kColor = 1u << kVertexChannelColor;
constexpr uint32_t kUV0 = 1u << kVertexChannelTexCoord0;
// Assigns every channel to stream 0. Channels the data does not have add nothing, so a
// position-only layout still has a stride of 12.
const VertexStreamMasks kOneStream{kVertexChannelMaskAll, 0, 0, 0};

// The three floats of one vertex's position, valid only while the position is Float32. Fetch it
// again after each Resize, which can put the vertices in another block.
float* Position(VertexData& data, uint32_t vertex)
{
    return reinterpret_cast<float*>(data.MakeStrideIterator(kVertexChannelPosition, vertex).pointer);
}

TEST(VertexData, LayoutsPlaceStreamsAtMultiplesOf16)
{
    VertexData positions;
    positions.Resize(10, kPos, 0, kOneStream, kDefaultVertexChannelFormats);
    EXPECT_EQ(positions.GetStream(0).stride, 12);
    EXPECT_EQ(positions.GetDataSize(), 120u);
    EXPECT_TRUE(positions.HasStandardLayout());

    // Stream 0 holds 12 + 12 bytes for 5 vertices and ends at 120, so stream 1 starts at the next
    // multiple of 16, 128. Its 5 * 8 bytes end at 168, which is the data size: the gap counts, the
    // padding after the last stream does not.
    VertexData split;
    split.Resize(5, kPos | kNormal | kUV0, 0, {kPos | kNormal, kUV0, 0, 0}, kDefaultVertexChannelFormats);
    EXPECT_EQ(split.GetStream(0).stride, 24);
    EXPECT_EQ(split.GetStream(0).offset, 0u);
    EXPECT_EQ(split.GetStream(1).stride, 8);
    EXPECT_EQ(split.GetStream(1).offset, 128u);
    EXPECT_EQ(split.GetDataSize(), 168u);
    EXPECT_EQ(split.GetChannel(kVertexChannelNormal).offset, 12);
    EXPECT_EQ(split.GetChannel(kVertexChannelTexCoord0).stream, 1);
    EXPECT_FALSE(split.HasStandardLayout());
}

TEST(VertexData, AChannelInNoStreamIsLoggedAndLeftOut)
{
    LogCapture log;
    VertexData data;
    // The normal is asked for but no mask names it, so only the position may remain in the channel
    // mask.
    data.SetLayout(4, kPos | kNormal, 0, {kPos, 0, 0, 0}, kDefaultVertexChannelFormats);
    EXPECT_EQ(log.CountMessage("Channel missing from vertex stream layout"), 1u);
    EXPECT_EQ(data.GetChannelMask(), kPos);
}

TEST(VertexData, ResizingConvertsKeepsOrZeroesTheBytes)
{
    VertexData data;
    data.Resize(3, kPos, 0, kOneStream, kDefaultVertexChannelFormats);
    // Each component gets a distinct value, v * 10 + c, so a read from the wrong vertex or
    // component shows up: the third component of vertex 2 is 22.
    for (uint32_t v = 0; v < 3; ++v)
        for (int c = 0; c < 3; ++c)
            Position(data, v)[c] = static_cast<float>(v * 10 + c);

    // Adding the colour re-lays every vertex; the new colour bytes are zero until filled.
    data.Resize(3, kColor, 0, kOneStream, kDefaultVertexChannelFormats);
    // The stride grows from 12 to 16, so vertex 1 moves from byte 12 to byte 16 and the positions
    // have to be carried over one by one.
    ASSERT_EQ(data.GetStream(0).stride, 16);
    for (uint32_t v = 0; v < 3; ++v)
    {
        EXPECT_EQ(Position(data, v)[2], static_cast<float>(v * 10 + 2));
        EXPECT_EQ(std::memcmp(data.MakeStrideIterator(kVertexChannelColor, v).pointer, "\0\0\0\0", 4), 0);
    }
    data.FillChannels(0, 3, kColor);
    EXPECT_EQ(data.MakeStrideIterator(kVertexChannelColor, 2).pointer[3], 0xFF);

    // More vertices of one stream keep the bytes in place and zero the new ones.
    data.Resize(5, 0, 0, kOneStream, kDefaultVertexChannelFormats);
    EXPECT_EQ(Position(data, 1)[0], 10.0f);
    EXPECT_EQ(Position(data, 4)[0], 0.0f);
    EXPECT_EQ(data.MakeStrideIterator(kVertexChannelColor, 4).pointer[0], 0);

    // Two streams: stream 1 moves with the count, so the bytes are converted.
    VertexData split;
    // With 2 vertices stream 0 ends at 24 and stream 1 starts at 32. With 4 it ends at 48, already
    // a multiple of 16, so the texture coordinate of vertex 1 moves from byte 40 to byte 56.
    split.Resize(2, kPos | kUV0, 0, {kPos, kUV0, 0, 0}, kDefaultVertexChannelFormats);
    auto* uv = reinterpret_cast<float*>(split.MakeStrideIterator(kVertexChannelTexCoord0, 1).pointer);
    uv[0] = 0.25f;
    split.Resize(4, 0, 0, {kPos, kUV0, 0, 0}, kDefaultVertexChannelFormats);
    EXPECT_EQ(split.GetStream(1).offset, 48u);
    EXPECT_EQ(reinterpret_cast<float*>(split.MakeStrideIterator(kVertexChannelTexCoord0, 1).pointer)[0], 0.25f);

    // Zero vertices leave no block, and the iterator then has its stride of 1 although the
    // position channel was never removed.
    split.Resize(0, 0, 0, {kPos, kUV0, 0, 0}, kDefaultVertexChannelFormats);
    EXPECT_EQ(split.GetDataPtr(), nullptr);
    EXPECT_EQ(split.MakeStrideIterator(kVertexChannelPosition).stride, 1u);
}

TEST(VertexData, ARelayoutThatWritesEveryVertexStillZeroesTheGapsAndThePadding)
{
    VertexData data;
    data.Resize(5, kPos | kNormal | kUV0, 0, kOneStream, kDefaultVertexChannelFormats);
    // A nonzero pattern over all 160 bytes makes any byte that the next layout fails to clear
    // visible.
    std::memset(data.GetDataPtr(), 0x3f, data.GetDataSize());
    data.Resize(5, 0, 0, {kPos | kNormal, kUV0, 0, 0}, kDefaultVertexChannelFormats);
    ASSERT_EQ(data.GetStream(1).offset, 128u);
    const uint8_t* bytes = data.GetDataPtr();
    // Stream 0 ends at 5 * 24 = 120 and stream 1 starts at 128, so these 8 bytes belong to no
    // vertex. The second loop covers the 16 bytes of padding behind the data size of 168.
    for (size_t i = 120; i < 128; ++i)
        EXPECT_EQ(bytes[i], 0) << "between the streams at " << i;
    for (size_t i = 168; i < 168 + 16; ++i)
        EXPECT_EQ(bytes[i], 0) << "padding at " << i;
    EXPECT_EQ(bytes[127 + 1], 0x3f) << "the moved texture coordinates";
    EXPECT_EQ(bytes[119], 0x3f);

    // Re-adding the channels as halves converts them and leaves nothing unwritten.
    VertexChannelFormats halves;
    std::memcpy(halves, kDefaultVertexChannelFormats, sizeof(halves));
    halves[kVertexChannelPosition] = {kVertexFormatFloat16, 4};
    halves[kVertexChannelNormal] = {kVertexFormatFloat16, 4};
    halves[kVertexChannelTexCoord0] = {kVertexFormatFloat16, 2};
    data.Resize(5, kPos | kNormal | kUV0, 0, {kPos | kNormal | kUV0, 0, 0, 0}, halves);
    // Two channels of four halves and one of two make 8 + 8 + 4 = 20 bytes. The fourth components
    // of the first vertex therefore lie at 6 for the position and at 8 + 6 = 14 for the normal.
    ASSERT_EQ(data.GetStream(0).stride, 20);
    uint16_t w = 0;
    std::memcpy(&w, data.GetDataPtr() + 6, 2);
    EXPECT_EQ(w, 0x3c00) << "the position's fourth component is filled with 1";
    std::memcpy(&w, data.GetDataPtr() + 14, 2);
    EXPECT_EQ(w, 0) << "the normal's fourth component is filled with 0";
}

TEST(VertexData, SingleStreamBuildersPackAndAlias)
{
    VertexChannelLayout layout{};
    // Only the position and the colour take space, 12 + 4. The texture coordinate is in the alias
    // mask alone, so it repeats the colour's record, the last one written, and leaves the stride
    // at 16.
    EXPECT_EQ(BuildDefaultSingleStreamLayout(layout, kPos | kColor, kUV0), 16u);
    EXPECT_EQ(layout[kVertexChannelColor].offset, 12);
    EXPECT_EQ(std::memcmp(&layout[kVertexChannelTexCoord0], &layout[kVertexChannelColor], 4), 0);
    VertexChannelLayout untouched{};
    EXPECT_EQ(BuildDefaultSingleStreamLayout(untouched, 0, 0), 0u);
    uint8_t offsets[12] = {};
    EXPECT_EQ(ComputePackedOffsets(kPos | kNormal | kUV0, kDefaultVertexChannelFormats, offsets), 32u);
    EXPECT_EQ(offsets[kVertexChannelTexCoord0], 24);
}

TEST(VertexData, SwapEndiannessSwapsOnlyFloatComponents)
{
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    formats[kVertexChannelTexCoord0] = {kVertexFormatFloat16, 2};
    VertexData data;
    // One vertex of 20 bytes: three floats at 0 to 11, the colour at 12 to 15 and two halves at 16
    // to 19. Floats reverse in fours and halves in pairs, while the colour bytes stay in order.
    data.Resize(1, kPos | kColor | kUV0, 0, kOneStream, formats);
    uint8_t* bytes = data.GetDataPtr();
    for (int i = 0; i < 20; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    data.SwapEndianness();
    const uint8_t expected[20] = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 12, 13, 14, 15, 17, 16, 19, 18};
    EXPECT_EQ(std::memcmp(bytes, expected, 20), 0);
}

} // namespace
