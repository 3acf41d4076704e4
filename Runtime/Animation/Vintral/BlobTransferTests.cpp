/*
 * Round-trips small blobs through the in-memory write, read and type-tree transfers, then checks
 * the stream's words and the allocator's blocks. Each owner holds an allocator and an offset
 * pointer to its root record; its Transfer registers the allocator first, and the records a read
 * creates below the root come from it. Some tests write the blob that Fill builds, others lay out
 * raw words or patch bytes to reach input a writer would not produce. The hand-computed byte
 * offsets follow the order in which Owner and Root transfer their fields.
 */
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/TableOfStrings.h"
#include "Runtime/Animation/Vintral/ValueArray.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace BlobTransferTests
{

using namespace vintral;
using InMemoryTransfer::Bytes;
using memory::ChainedAllocator;

namespace
{
struct Leaf
{
    // The nonzero default tells a constructed record from zeroed memory: a null pointer that gets
    // written shows up in the stream as 7.
    uint32_t m_Value = 7;
    static const char* GetTypeString() { return "Leaf"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("m_Value", m_Value); }
};

struct Root
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<float3> m_Positions;
    OffsetPtr<Leaf> m_Optional;
    uint32_t m_LeafCount = 0;
    // Elements of this array are themselves pointers, null when the array is made; each gets its
    // Leaf when it is transferred.
    OffsetPtr<OffsetPtr<Leaf>> m_Leaves;
    static const char* GetTypeString() { return "Root"; }
    // The order of these calls fixes the stream layout that the tests index by hand, so reordering
    // them shifts the offsets.
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_Positions", m_PositionCount, m_Positions);
        transfer.Transfer("m_Optional", m_Optional);
        TransferBlobArray(transfer, "m_Leaves", m_LeafCount, m_Leaves);
    }
};

// The owner's side: the allocator goes into the transfer, then the root pointer's fields.
struct Owner
{
    ChainedAllocator allocator{kMemAnimation};
    OffsetPtr<Root> root;
    TableOfStrings tos;
    static const char* GetTypeString() { return "Owner"; }
    template <typename Kind> void Transfer(Kind& transfer)
    {
        // Must precede the root: a read into a null root takes its record from this slot, and
        // without an allocator there the pointer stays null and its fields are not read. The slot
        // is read back as an Allocator pointer, so the base address is what has to be stored.
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        transfer.Transfer("m_Root", root);
        TransferTableOfStrings(transfer, tos);
    }
};

struct ValuesOwner
{
    ChainedAllocator allocator{kMemAnimation};
    OffsetPtr<ValueArray> values;
    static const char* GetTypeString() { return "ValuesOwner"; }
    template <typename Kind> void Transfer(Kind& transfer)
    {
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        transfer.Transfer("m_Values", values);
    }
};

void Fill(Owner& owner)
{
    // m_Optional stays null here, so writing has to supply its record. The table ids are given as
    // 5 then 1, although the stream holds them ascending.
    owner.root.Set(NewBlobRecord<Root>(owner.allocator));
    Root& root = *owner.root;
    root.m_PositionCount = 2;
    root.m_Positions.Set(NewBlobArray<float3>(owner.allocator, 2));
    root.m_Positions[0] = float3(1, 2, 3);
    root.m_Positions[1] = float3(4, 5, 6);
    root.m_LeafCount = 1;
    root.m_Leaves.Set(NewBlobArray<OffsetPtr<Leaf>>(owner.allocator, 1));
    root.m_Leaves[0].Set(NewBlobRecord<Leaf>(owner.allocator));
    root.m_Leaves[0]->m_Value = 42;
    owner.tos = {{5, EngineString("five")}, {1, EngineString("one")}};
}

uint32_t WordAt(const Bytes& bytes, size_t offset)
{
    // Copying the bytes works at any alignment; offset + 4 must not exceed the size of the stream.
    uint32_t word;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}
} // namespace

TEST(BlobTransfer, BinaryWriteFillsNullRecordsAndTheReadRestoresTheBlob)
{
    Owner written;
    Fill(written);
    ASSERT_TRUE(written.root->m_Optional.IsNull());
    const Bytes bytes = InMemoryTransfer::WriteStream(written);
    // A null optional record is written as a default one and stays allocated.
    ASSERT_FALSE(written.root->m_Optional.IsNull());
    EXPECT_EQ(written.root->m_Optional->m_Value, 7u);

    // Two positions of 12 bytes, then the optional leaf, the leaves and the table, ids ascending.
    EXPECT_EQ(WordAt(bytes, 0), 2u);
    // The positions take 28 bytes, the optional leaf 4, the leaves 8 and the table count 4, so the
    // first id is at 44. Each entry is id, length and text padded to four bytes, 12 in all, which
    // puts the second id at 56 and the end at 68.
    EXPECT_EQ(bytes.size(), 4 + 24 + 4 + 4 + 4 + 4 + (4 + 4 + 4) + (4 + 4 + 4));
    EXPECT_EQ(WordAt(bytes, 28), 7u);
    EXPECT_EQ(WordAt(bytes, 36), 42u);
    EXPECT_EQ(WordAt(bytes, 44), 1u);
    EXPECT_EQ(WordAt(bytes, 56), 5u);

    Owner read;
    // One block has room for the whole blob. The block count of 1 below shows that no other was
    // chained, and the byte copy further down needs everything to lie in this one.
    read.allocator.Reserve(256);
    // Starts as the opposite of the expected result, so the check also proves that the reader sets
    // the flag.
    bool failed = true;
    InMemoryTransfer::ReadStream(bytes, read, 0, &failed);
    EXPECT_FALSE(failed);
    ASSERT_FALSE(read.root.IsNull());
    EXPECT_EQ(read.allocator.GetBlockCount(), 1u);
    const Root& root = *read.root;
    ASSERT_EQ(root.m_PositionCount, 2u);
    EXPECT_EQ(root.m_Positions[1], float3(4, 5, 6));
    EXPECT_EQ(root.m_Optional->m_Value, 7u);
    ASSERT_EQ(root.m_LeafCount, 1u);
    EXPECT_EQ(root.m_Leaves[0]->m_Value, 42u);
    EXPECT_EQ(read.tos, written.tos);

    // The blob is position-independent: a byte copy at another 16-aligned address resolves.
    alignas(16) uint8_t moved[256];
    std::memcpy(moved, read.allocator.GetCurrentBlockData(), 256);
    // The root's offset within the block is the same in the copy, so it locates the root there.
    const ptrdiff_t rootOffset =
        reinterpret_cast<const uint8_t*>(read.root.Get()) - read.allocator.GetCurrentBlockData();
    const Root& copy = *reinterpret_cast<const Root*>(moved + rootOffset);
    EXPECT_EQ(copy.m_Positions[0], float3(1, 2, 3));
    EXPECT_EQ(copy.m_Leaves[0]->m_Value, 42u);
    // An absolute address would still point into the reader's block; a relative one has to land
    // inside the copy.
    EXPECT_GE(reinterpret_cast<const uint8_t*>(copy.m_Leaves[0].Get()), moved);
    EXPECT_LT(reinterpret_cast<const uint8_t*>(copy.m_Leaves[0].Get()), moved + 256);
}

TEST(BlobTransfer, TableOfStringsKeepsTheFirstOfADuplicateId)
{
    // No positions, m_Optional 7, no leaves, three table entries: 9 "abc", 9 "xyz", 2 "q".
    const uint32_t stream[] = {0, 7, 0,  3, 9, 3, 'a' | 'b' << 8 | 'c' << 16, 9, 3, 'x' | 'y' << 8 | 'z' << 16,
                               2, 1, 'q'};
    // Thirteen words, 52 bytes: each table entry is an id, a text length and the text padded to
    // one word.
    Bytes bytes(sizeof(stream));
    std::memcpy(bytes.data(), stream, sizeof(stream));
    Owner read;
    // This entry must be gone afterwards: reading replaces the table and does not merge into it.
    read.tos = {{100, EngineString("stale")}};
    bool failed = true;
    InMemoryTransfer::ReadStream(bytes, read, 0, &failed);
    EXPECT_FALSE(failed);
    const TableOfStrings expected = {{2, EngineString("q")}, {9, EngineString("abc")}};
    EXPECT_EQ(read.tos, expected);
}

TEST(BlobTransfer, CountsBeyondTheStreamAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* what;
        size_t countOffset;
    };
    // Sixteen zero bytes form a valid empty stream: position count, m_Optional, leaf count and
    // table count, one word each. Each case overwrites one of the three counts, at byte 0, 8 or
    // 12.
    const Case cases[] = {{"blob array", 0}, {"pointer array", 8}, {"table of strings", 12}};
    for (const Case& c : cases)
    {
        Bytes bytes(16, 0);
        // Even at 12 bytes per element this count makes 0x60000000 bytes, which fits in 32 bits,
        // so the refusal cannot be put down to a 32-bit overflow of the size.
        const uint32_t huge = 0x08000000;
        std::memcpy(bytes.data() + c.countOffset, &huge, 4);
        Owner read;
        read.allocator.Reserve(128);
        bool failed = false;
        InMemoryTransfer::ReadStream(bytes, read, 0, &failed);
        EXPECT_TRUE(failed) << c.what;
        EXPECT_EQ(read.allocator.GetBlockCount(), 1u) << c.what;
        // The root record is created before its fields are read, so it exists even after a failed
        // read, with the refused array left at count 0.
        ASSERT_FALSE(read.root.IsNull()) << c.what;
        EXPECT_EQ(read.root->m_PositionCount, 0u) << c.what;
        EXPECT_EQ(read.root->m_LeafCount, 0u) << c.what;
        EXPECT_TRUE(read.tos.empty()) << c.what;
    }
}

TEST(BlobTransfer, TypeTreeDescribesPointersArraysAndTheTableAndDrivesTheCheckedRead)
{
    Owner written;
    Fill(written);
    Owner described;
    // A pointer is described through a temporary default pointee, so described.root stays null
    // throughout.
    const TypeTree tree = InMemoryTransfer::BuildTree(described);
    // Describing allocates nothing.
    EXPECT_EQ(described.allocator.GetBlockCount(), 0u);
    const std::string text = InMemoryTransfer::DescribeTypeTree(tree.Root());
    EXPECT_NE(text.find(" m_Root:OffsetPtr:"), std::string::npos) << text;
    EXPECT_NE(text.find("  data:Root:"), std::string::npos) << text;
    EXPECT_NE(text.find("   m_Positions:vector:"), std::string::npos) << text;
    EXPECT_NE(text.find("     data:float3:12:200000"), std::string::npos) << text;
    EXPECT_NE(text.find("     data:OffsetPtr:4"), std::string::npos) << text;
    EXPECT_NE(text.find(" m_TOS:map:"), std::string::npos) << text;
    EXPECT_NE(text.find("    second:string:"), std::string::npos) << text;

    const Bytes bytes = InMemoryTransfer::WriteStream(written);
    Owner read;
    bool failed = true;
    // The tree was built from an empty owner yet fits the filled one's stream, because it
    // describes types and not counts.
    InMemoryTransfer::ReadChecked(tree, bytes, read, 0, &failed);
    EXPECT_FALSE(failed);
    ASSERT_FALSE(read.root.IsNull());
    EXPECT_EQ(read.root->m_Positions[0], float3(1, 2, 3));
    EXPECT_EQ(read.root->m_Leaves[0]->m_Value, 42u);
    EXPECT_EQ(read.tos, written.tos);
}

TEST(BlobTransfer, StoredBoolElementsOtherThanZeroAndOneReadAsTrue)
{
    const uint8_t stored[] = {0, 1, 3, 255};
    const uint32_t count = uint32_t(sizeof(stored));
    ValuesOwner written;
    written.values.Set(NewBlobRecord<ValueArray>(written.allocator));
    written.values->m_BoolCount = count;
    written.values->m_BoolValues.Set(NewBlobArray<bool>(written.allocator, count));
    Bytes bytes = InMemoryTransfer::WriteStream(written);
    // Five empty arrays, then the bool count and the bool bytes.
    const size_t first = 6 * sizeof(uint32_t);
    ASSERT_GE(bytes.size(), first + count);
    // The bytes are patched in the stream, at offset 24, because a bool in memory cannot validly
    // hold 3 or 255.
    std::memcpy(bytes.data() + first, stored, count);
    ValuesOwner described;
    const TypeTree tree = InMemoryTransfer::BuildTree(described);

    ValuesOwner streamed;
    InMemoryTransfer::ReadStream(bytes, streamed);
    ValuesOwner checked;
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    // Both read paths must turn the stored 0, 1, 3, 255 into 0, 1, 1, 1.
    for (const ValuesOwner* read : {&streamed, &checked})
    {
        ASSERT_FALSE(read->values.IsNull());
        ASSERT_EQ(read->values->m_BoolCount, count);
        // Compared through bytes: a bool holding another value would compare unreliably.
        uint8_t readBytes[sizeof(stored)];
        std::memcpy(readBytes, read->values->m_BoolValues.Get(), count);
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(readBytes[i], stored[i] != 0 ? 1 : 0) << (read == &checked ? "checked " : "streamed ") << i;
    }
}

} // namespace BlobTransferTests
