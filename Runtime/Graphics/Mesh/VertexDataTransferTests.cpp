/*
 * Checks how VertexData is stored and read back: the byte layout of its stream, the plain and the
 * checked read, and the handling of layouts that do not fit. Good input comes from writing a real
 * VertexData, while Stored builds bytes by hand so that vertex count, channel records and data
 * size can disagree. Both kinds go through ReadStream, and the tests then look at the channels,
 * size and pointer of the result.
 */
#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kPos = 1u << kVertexChannelPosition;
constexpr uint32_t kNormal = 1u << kVertexChannelNormal;
constexpr uint32_t kUV0 = 1u << kVertexChannelTexCoord0;

InMemoryTransfer::Bytes WriteVertexData(VertexData& data) { return InMemoryTransfer::WriteStream(data); }

TEST(VertexData, RoundTripsThroughTheStreamAndTheCheckedRead)
{
    VertexData data;
    // Stream 0 holds position and normal at 24 bytes a vertex, 120 for five. Stream 1 starts at
    // the next multiple of 16, which is 128, and its 8-byte UVs add 40, giving 168 bytes.
    data.Resize(5, kPos | kNormal | kUV0, 0, {kPos | kNormal, kUV0, 0, 0}, kDefaultVertexChannelFormats);
    // 7 is odd, so the 168 byte values all differ and a shifted copy cannot compare equal.
    for (uint64_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = static_cast<uint8_t>(i * 7);
    const InMemoryTransfer::Bytes bytes = WriteVertexData(data);
    ASSERT_EQ(bytes.size(), 4u + 4u + 48u + 4u + 168u);

    VertexData read;
    InMemoryTransfer::ReadStream(bytes, read);
    EXPECT_EQ(read.GetChannels(), data.GetChannels());
    EXPECT_EQ(read.GetDataSize(), 168u);
    EXPECT_EQ(std::memcmp(read.GetDataPtr(), data.GetDataPtr(), 168), 0);

    const TypeTree tree = InMemoryTransfer::BuildTree(data);
    VertexData checked;
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    EXPECT_EQ(checked.GetChannels(), data.GetChannels());
    EXPECT_EQ(std::memcmp(checked.GetDataPtr(), data.GetDataPtr(), 168), 0);
}

// Bytes of a stored VertexData: count, records, size, data.
InMemoryTransfer::Bytes Stored(uint32_t count, const std::vector<ChannelInfo>& records, int32_t size)
{
    InMemoryTransfer::Bytes out(4 + 4 + records.size() * 4 + 4);
    std::memcpy(out.data(), &count, 4);
    const int32_t n = static_cast<int32_t>(records.size());
    std::memcpy(out.data() + 4, &n, 4);
    std::memcpy(out.data() + 8, records.data(), records.size() * 4);
    std::memcpy(out.data() + 8 + records.size() * 4, &size, 4);
    // The data is padded to a multiple of 4, while the size field keeps the value given.
    out.resize(out.size() + static_cast<size_t>((size + 3) & ~3), 0x5A);
    return out;
}

TEST(VertexData, ReadingRefusesLayoutsItCannotHold)
{
    // A record is stream, offset, format, dimension. For two vertices, offset 4 plus 12 bytes ends
    // at 16, past a stride of 12; twelve channels of 28 bytes make 336; and 12 bytes a vertex need
    // 24, not 20.
    const struct
    {
        const char* what;
        std::vector<ChannelInfo> records;
        int32_t size;
    } cases[] = {
        {"format 13", {{0, 0, 13, 3}}, 64},
        {"stream 4", {{4, 0, 0, 3}}, 64},
        {"offset past the stride", {{0, 4, 0, 3}}, 64},
        {"stride over 255", std::vector<ChannelInfo>(12, ChannelInfo{0, 0, 0, 7}), 0},
        {"fewer bytes than the layout", {{0, 0, 0, 3}}, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        VertexData read;
        std::vector<ChannelInfo> records = c.records;
        records.resize(12 > records.size() ? 12 : records.size(), ChannelInfo{});
        InMemoryTransfer::ReadStream(Stored(2, records, c.size), read);
        EXPECT_EQ(read.GetDataPtr(), nullptr);
        EXPECT_EQ(read.GetChannelMask(), 0u);
        EXPECT_EQ(read.GetVertexCount(), 0u);
        EXPECT_GE(log.GetCount(), 1u);
    }
}

TEST(VertexData, ReadingTakesShortAndLongChannelArrays)
{
    std::vector<ChannelInfo> six(6, ChannelInfo{});
    six[0] = {0, 0, 0, 3};
    VertexData read;
    InMemoryTransfer::ReadStream(Stored(2, six, 24), read);
    EXPECT_EQ(read.GetChannelMask(), kPos);
    EXPECT_EQ(read.GetDataSize(), 24u);

    std::vector<ChannelInfo> fourteen(14, ChannelInfo{});
    fourteen[0] = {0, 0, 0, 3};
    // Index 13 lies beyond the twelve channels kept. If it counted, the stride would be 24 and two
    // vertices would need 48 bytes, more than the 24 stored.
    fourteen[13] = {0, 12, 0, 3};
    VertexData longer;
    InMemoryTransfer::ReadStream(Stored(2, fourteen, 24), longer);
    EXPECT_EQ(longer.GetChannelMask(), kPos);
    // Writing always gives twelve records.
    const InMemoryTransfer::Bytes written = WriteVertexData(longer);
    int32_t count = 0;
    std::memcpy(&count, written.data() + 4, 4);
    EXPECT_EQ(count, 12);
}
} // namespace
