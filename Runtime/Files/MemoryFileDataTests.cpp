/*
 * Tests both kinds of memory file data directly, without a MemoryFile: the one made of separate
 * blocks and the one in a single block. The cases centre on bytes nobody wrote, which must read as
 * zeros, on clones that do not follow later writes, and on who owns the buffer.
 */
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Data objects are reference counted, so the smart pointer must give up its reference instead of
// deleting the object.
struct DataReleaser
{
    void operator()(MemoryFileData* data) const { data->Release(); }
};
template <typename T> using DataPtr = std::unique_ptr<T, DataReleaser>;

std::string ReadAll(MemoryFileData& data)
{
    // Filled with '?' so that a byte Read counts but does not write shows up in the comparison.
    std::string out(static_cast<size_t>(data.GetSize()), '?');
    EXPECT_EQ(data.Read(0, out.size(), out.data()), out.size());
    return out;
}

TEST(MultiBlocksMemoryFileData, AWriteFarPastTheEndAllocatesOnlyItsBlockAndTheGapReadsAsZeros)
{
    DataPtr<MultiBlocksMemoryFileData> data(VORUN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile));
    // Bytes 20000 to 20009 all fall into block 2; the two blocks before it stay unallocated.
    EXPECT_EQ(data->Write(20000, 10, "0123456789"), 10u);
    EXPECT_EQ(data->GetSize(), 20010u);
    EXPECT_FALSE(data->IsBlockAllocated(0));
    EXPECT_FALSE(data->IsBlockAllocated(1));
    EXPECT_TRUE(data->IsBlockAllocated(2));
    const std::string all = ReadAll(*data);
    EXPECT_EQ(all.substr(0, 20000), std::string(20000, '\0'));
    EXPECT_EQ(all.substr(20000), "0123456789");
    // Reads are cut at the end; nothing beyond it.
    char tail[8];
    // Only 5 of the 20010 bytes lie at or after 20005.
    EXPECT_EQ(data->Read(20005, 8, tail), 5u);
    EXPECT_EQ(data->Read(20010, 8, tail), 0u);
    EXPECT_EQ(data->Read(30000, 8, tail), 0u);
}

TEST(MultiBlocksMemoryFileData, WritesAcrossBlockBoundariesReadBackAndCloneIsIndependent)
{
    DataPtr<MultiBlocksMemoryFileData> data(VORUN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 16));
    // These 45 characters written at position 3 end at byte 48, filling three 16-byte blocks
    // exactly.
    const std::string text = "a text that spans several sixteen-byte blocks";
    data->Write(3, text.size(), text.data());
    DataPtr<MemoryFileData> clone(data->Clone());
    data->Write(3, 1, "A");
    EXPECT_EQ(ReadAll(*data), std::string(3, '\0') + "A" + text.substr(1));
    EXPECT_EQ(ReadAll(*clone), std::string(3, '\0') + text);

    void* joined = nullptr;
    ASSERT_TRUE(data->LockContiguous(&joined));
    // Skips the three zeros of the gap and the letter replaced after the clone was taken.
    EXPECT_EQ(std::string(static_cast<char*>(joined) + 4, text.size() - 1), text.substr(1));
    data->UnlockContiguous(joined);
}

TEST(MultiBlocksMemoryFileData, ShrinkingThenGrowingGivesZerosNotTheDroppedBytes)
{
    DataPtr<MultiBlocksMemoryFileData> data(VORUN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 16));
    data->Write(0, 40, std::string(40, 'x').data());
    // Block 0 remains, and its bytes 5 to 15 held 'x' before; growing again must not bring them
    // back.
    data->SetSize(5);
    EXPECT_EQ(data->GetBlockCount(), 1u);
    data->SetSize(40);
    EXPECT_EQ(ReadAll(*data), std::string(5, 'x') + std::string(35, '\0'));
}

TEST(MultiBlocksMemoryFileData, LockContiguousOfASizeSetWithoutWritesGivesZeros)
{
    DataPtr<MultiBlocksMemoryFileData> data(VORUN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile));
    // Starts as a non-null value to prove that the call itself writes the null for empty data.
    void* bytes = reinterpret_cast<void*>(1);
    ASSERT_TRUE(data->LockContiguous(&bytes));
    EXPECT_EQ(bytes, nullptr);
    data->UnlockContiguous(bytes);
    data->SetSize(100);
    ASSERT_TRUE(data->LockContiguous(&bytes));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(bytes), 100), std::string(100, '\0'));
    data->UnlockContiguous(bytes);
}

TEST(SingleBlockMemoryFileData, ABorrowedBufferIsNeverWrittenPastItsCapacity)
{
    std::vector<char> borrowed(100, 'b');
    DataPtr<SingleBlockMemoryFileData> data(
        VORUN_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, borrowed.data(), borrowed.size(), false));
    // From position 80 only 20 bytes fit into the 100; at position 100 none do.
    EXPECT_EQ(data->Write(80, 50, std::string(50, 'w').data()), 20u);
    EXPECT_EQ(data->Write(100, 5, "12345"), 0u);
    EXPECT_EQ(data->GetSize(), 100u);
    EXPECT_EQ(std::string(borrowed.data() + 80, 20), std::string(20, 'w'));

    // Growing copies into owned memory; the caller's buffer keeps its bytes.
    data->SetSize(120);
    EXPECT_EQ(data->GetSize(), 120u);
    EXPECT_EQ(data->Write(0, 3, "new"), 3u);
    EXPECT_EQ(std::string(borrowed.data(), 3), "bbb");
    EXPECT_EQ(ReadAll(*data).substr(100), std::string(20, '\0'));
}

TEST(SingleBlockMemoryFileData, OwnedBuffersGrowAndGapsReadAsZeros)
{
    // Without a buffer the 4 is room set aside, not content, so the size starts at 0.
    DataPtr<SingleBlockMemoryFileData> data(VORUN_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, 4));
    EXPECT_EQ(data->GetSize(), 0u);
    // The write ends at byte 9, past the initial room of 4, so the block has to grow.
    EXPECT_EQ(data->Write(6, 3, "xyz"), 3u);
    EXPECT_EQ(ReadAll(*data), std::string(6, '\0') + "xyz");
    char out[4];
    // The data answers 0 both at the end and beyond it; MemoryFile::ReadAt is what tells the two
    // apart.
    EXPECT_EQ(data->Read(9, 4, out), 0u);
    EXPECT_EQ(data->Read(10, 4, out), 0u);
    DataPtr<MemoryFileData> clone(data->Clone());
    data->Write(0, 1, "!");
    EXPECT_EQ(ReadAll(*clone), std::string(6, '\0') + "xyz");
}

TEST(SingleBlockMemoryFileData, TakenOverBytesAreFreedWithTheData)
{
    // Allocated with the label the data object receives, since that object now has to free it.
    void* bytes = VORUN_MALLOC(kMemFile, 8);
    std::memcpy(bytes, "owned!!!", 8);
    DataPtr<SingleBlockMemoryFileData> data(VORUN_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, bytes, 8, true));
    EXPECT_EQ(ReadAll(*data), "owned!!!");
    // The release frees the bytes; a leak or a double free shows in the sanitizer builds.
}
} // namespace
