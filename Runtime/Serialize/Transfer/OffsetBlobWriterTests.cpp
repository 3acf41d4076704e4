#include "Runtime/Serialize/Transfer/OffsetBlobWriter.h"

#include <gtest/gtest.h>

namespace
{
// A root block {int32 count; offset -> int32[count]} for the target platform.
struct ArrayBlob
{
    OffsetBlobWriter::Buffer buffer;
    OffsetBlobWriter writer;
    explicit ArrayBlob(int32_t platform, uint32_t options = 0) : writer(buffer, options, platform) {}

    OffsetBlobWriter::ReuseRecord WriteArray(const int32_t* values, int32_t count)
    {
        int32_t n = count;
        writer.Transfer("count", n);
        OffsetBlobWriter::ReuseRecord reuse{};
        writer.TransferOffsetPtr(values != nullptr, reuse, 4);
        if (values != nullptr)
        {
            writer.Push(4 * count, values, 4);
            for (int32_t i = 0; i < count; ++i)
            {
                int32_t v = values[i];
                writer.Transfer("data", v);
            }
            writer.Pop();
            writer.ShareIdenticalBlock(reuse, 4);
        }
        return reuse;
    }
    int64_t OffsetAt(int64_t position) const
    {
        if (writer.GetOffsetSize() == 8)
        {
            int64_t v;
            std::memcpy(&v, buffer.data() + position, 8);
            return v;
        }
        int32_t v;
        std::memcpy(&v, buffer.data() + position, 4);
        return v;
    }
};
} // namespace

TEST(OffsetBlobWriter, OffsetWidthFollowsTheTargetPlatform)
{
    const struct
    {
        int32_t platform;
        size_t width;
    } cases[] = {{9, 4}, {19, 8}, {24, 8}, {25, 8}, {-2, 8}, {13, 4}};
    const int32_t values[] = {7, 8, 9};
    for (const auto& c : cases)
    {
        ArrayBlob blob(c.platform);
        EXPECT_TRUE(blob.writer.IsRoot());
        blob.writer.Push(static_cast<int64_t>(4 + c.width), nullptr, 8);
        EXPECT_FALSE(blob.writer.IsRoot());
        const OffsetBlobWriter::ReuseRecord reuse = blob.WriteArray(values, 3);
        blob.writer.Pop();
        EXPECT_EQ(blob.writer.GetOffsetSize(), c.width) << c.platform;
        EXPECT_EQ(reuse.fieldPosition, 4);
        EXPECT_EQ(reuse.targetPosition, static_cast<int64_t>(4 + c.width));
        EXPECT_EQ(blob.OffsetAt(4), reuse.targetPosition - reuse.fieldPosition);
        ASSERT_EQ(blob.buffer.size(), 4 + c.width + 12);
        int32_t last;
        std::memcpy(&last, blob.buffer.data() + blob.buffer.size() - 4, 4);
        EXPECT_EQ(last, 9);
    }
}

TEST(OffsetBlobWriter, NullPointerStoresZeroAndAddsNothing)
{
    ArrayBlob blob(9);
    blob.writer.Push(8, nullptr, 4);
    const OffsetBlobWriter::ReuseRecord reuse = blob.WriteArray(nullptr, 0);
    EXPECT_EQ(blob.buffer.size(), 8u);
    EXPECT_EQ(blob.OffsetAt(4), 0);
    EXPECT_EQ(reuse.fieldPosition, OffsetBlobWriter::kNullReuse);
    EXPECT_EQ(reuse.targetPosition, OffsetBlobWriter::kNullReuse);
}

TEST(OffsetBlobWriter, ReducedCopiesShareOneBlock)
{
    const int32_t values[] = {1, 2, 3, 4};
    for (const bool reduce : {false, true})
    {
        ArrayBlob blob(9);
        blob.writer.SetReduceCopies(reduce);
        blob.writer.Push(16, nullptr, 4);
        blob.WriteArray(values, 4);
        const size_t afterFirst = blob.buffer.size();
        blob.WriteArray(values, 4);
        EXPECT_EQ(blob.buffer.size(), reduce ? afterFirst : afterFirst + 16);
        // Both offset fields reach the same bytes when shared.
        const int64_t first = 4 + blob.OffsetAt(4);
        const int64_t second = 12 + blob.OffsetAt(12);
        EXPECT_EQ(first, 16);
        EXPECT_EQ(second, reduce ? 16 : 32);
    }
}

// A run that would reach into the copy being cut off is never shared: its bytes go away.
TEST(OffsetBlobWriter, SharingNeverPointsIntoTheRemovedCopy)
{
    const int32_t zeros[] = {0, 0, 0, 0};
    ArrayBlob blob(9);
    blob.writer.SetReduceCopies(true);
    // {offset -> int32[4]; three zero words}: bytes 4-19 would equal the zero pointee at 16.
    blob.writer.Push(16, nullptr, 4);
    OffsetBlobWriter::ReuseRecord reuse{};
    blob.writer.TransferOffsetPtr(true, reuse, 4);
    for (int32_t i = 0; i < 3; ++i)
    {
        int32_t v = 0;
        blob.writer.Transfer("padding", v);
    }
    blob.writer.Push(16, zeros, 4);
    for (int32_t v : zeros)
        blob.writer.Transfer("data", v);
    blob.writer.Pop();
    blob.writer.ShareIdenticalBlock(reuse, 4);
    EXPECT_EQ(blob.buffer.size(), 32u);
    EXPECT_EQ(blob.OffsetAt(0), 16);
}

TEST(OffsetBlobWriter, SwapWritesBigEndianValues)
{
    ArrayBlob blob(9, kTransferOptionSwapEndian);
    const int32_t values[] = {0x01020304};
    blob.writer.Push(8, nullptr, 4);
    blob.WriteArray(values, 1);
    const uint8_t expected[] = {0, 0, 0, 1, 0, 0, 0, 4, 1, 2, 3, 4};
    ASSERT_EQ(blob.buffer.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(blob.buffer.data(), expected, sizeof(expected)), 0);
}
