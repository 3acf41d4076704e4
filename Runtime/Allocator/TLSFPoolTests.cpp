/*
 * Drives the pool through its public calls and judges it by block sizes, the physical walk and the
 * consistency check. The fixture formats a fresh 256 KiB pool for each test and records the size
 * of its single free block. Fixture tests end by freeing what they took and comparing the pool
 * with that record, so a lost byte or a missed merge shows up. The last tests write into headers
 * and list links directly and so depend on the block layout.
 */
#include "Runtime/Allocator/TLSFPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
struct BlockInfo
{
    void* ptr;
    size_t size;
    bool used;
};

// The visitor is a plain function pointer, so the lambda cannot capture and gets the vector
// through userData. A broken chain fails the calling test but still returns the blocks seen before
// the break.
std::vector<BlockInfo> CollectBlocks(const TLSFPool& pool)
{
    std::vector<BlockInfo> blocks;
    EXPECT_TRUE(pool.WalkBlocks(
        [](void* ptr, size_t size, bool used, void* out) {
            static_cast<std::vector<BlockInfo>*>(out)->push_back({ptr, size, used});
        },
        &blocks));
    return blocks;
}

class TLSFPoolTest : public ::testing::Test
{
  protected:
    static constexpr size_t kPoolBytes = 256 * 1024;

    void SetUp() override
    {
        m_Memory.resize(kPoolBytes / sizeof(uint64_t));
        m_Pool = TLSFPool::Create(m_Memory.data(), kPoolBytes);
        ASSERT_NE(m_Pool, nullptr);
        // Taken before the first allocation, when the walk yields one free block covering the
        // whole area.
        m_InitialFreeBytes = CollectBlocks(*m_Pool).at(0).size;
    }

    // One free block spanning the whole area: everything freed has been merged back.
    void ExpectFullyCoalesced()
    {
        const std::vector<BlockInfo> blocks = CollectBlocks(*m_Pool);
        // A failed ASSERT returns from this helper only, which keeps blocks[0] from being read on
        // an empty walk; the calling test carries on.
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_FALSE(blocks[0].used);
        EXPECT_EQ(blocks[0].size, m_InitialFreeBytes);
        EXPECT_TRUE(m_Pool->CheckConsistency());
    }

    std::vector<uint64_t> m_Memory;
    TLSFPool* m_Pool = nullptr;
    size_t m_InitialFreeBytes = 0;
};

TEST(TLSFPoolCreate, RefusesBlocksTooSmallForControlDataAndOneBlock)
{
    std::vector<uint64_t> memory(1024);
    EXPECT_EQ(TLSFPool::Create(memory.data(), TLSFPool::GetPoolOverhead()), nullptr);
    // 16 bytes more than the overhead leave room for exactly one smallest block, so the first
    // request takes the whole pool and the second finds nothing.
    TLSFPool* pool = TLSFPool::Create(memory.data(), TLSFPool::GetPoolOverhead() + 16);
    ASSERT_NE(pool, nullptr);
    EXPECT_NE(pool->Allocate(16), nullptr);
    EXPECT_EQ(pool->Allocate(16), nullptr);
}

TEST(TLSFPoolCreate, AlignsAnUnalignedStart)
{
    std::vector<uint64_t> memory(4096);
    char* start = reinterpret_cast<char*>(memory.data()) + 8;
    TLSFPool* pool = TLSFPool::Create(start, 4096 * 8 - 8);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pool) % 16, 0u);
    void* ptr = pool->Allocate(100);
    ASSERT_NE(ptr, nullptr);
    EXPECT_TRUE(pool->Contains(ptr));
    EXPECT_TRUE(pool->CheckConsistency());
}

TEST_F(TLSFPoolTest, BlocksAreAlignedLargeEnoughAndInsideThePool)
{
    // Zero, the steps around the 16-byte granularity, and 511 to 513 around the 512-byte limit
    // below which sizes share first level 0.
    for (size_t size : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(255), size_t(511), size_t(512),
                        size_t(513), size_t(1000), size_t(4097), size_t(65536)})
    {
        SCOPED_TRACE(size);
        void* ptr = m_Pool->Allocate(size);
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % TLSFPool::kAlignment, 0u);
        EXPECT_GE(TLSFPool::GetBlockSize(ptr), std::max<size_t>(size, 1));
        // Bounds the waste: 17 rounds up to 32, under 17 + 32 = 49. A leftover of 32 bytes can
        // hold a 16-byte header and a 16-byte payload of its own.
        EXPECT_LT(TLSFPool::GetBlockSize(ptr), std::max<size_t>(size, 16) + 32);
        EXPECT_TRUE(m_Pool->Contains(ptr));
        // The whole block is usable without damaging the neighbours' headers.
        std::memset(ptr, 0x5A, TLSFPool::GetBlockSize(ptr));
        EXPECT_TRUE(m_Pool->CheckConsistency());
        EXPECT_TRUE(m_Pool->Free(ptr));
    }
    ExpectFullyCoalesced();
}

TEST_F(TLSFPoolTest, AlignedAllocationsHonourTheAlignment)
{
    std::vector<void*> blocks;
    for (size_t align : {size_t(8), size_t(16), size_t(32), size_t(64), size_t(256), size_t(4096)})
    {
        for (size_t size : {size_t(1), size_t(48), size_t(700)})
        {
            void* ptr = m_Pool->AllocateAligned(size, align);
            ASSERT_NE(ptr, nullptr) << "align " << align << " size " << size;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % align, 0u);
            EXPECT_GE(TLSFPool::GetBlockSize(ptr), size);
            std::memset(ptr, 0x11, size);
            blocks.push_back(ptr);
        }
    }
    EXPECT_TRUE(m_Pool->CheckConsistency());
    for (void* ptr : blocks)
        EXPECT_TRUE(m_Pool->Free(ptr));
    ExpectFullyCoalesced();
}

TEST_F(TLSFPoolTest, FreeCoalescesWithBothNeighboursInAnyOrder)
{
    // With block 1 last, both its neighbours are already free and three blocks merge at once; with
    // block 1 first, it has none to merge with. Block 2 also borders the free rest of the pool.
    const std::vector<std::vector<int>> freeOrders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}, {1, 2, 0}};
    for (const std::vector<int>& order : freeOrders)
    {
        void* blocks[3] = {m_Pool->Allocate(64), m_Pool->Allocate(200), m_Pool->Allocate(1024)};
        for (int index : order)
        {
            EXPECT_TRUE(m_Pool->Free(blocks[index]));
            EXPECT_TRUE(m_Pool->CheckConsistency());
        }
        ExpectFullyCoalesced();
    }
}

TEST_F(TLSFPoolTest, FreedMemoryIsReusedAfterExhaustion)
{
    std::vector<void*> blocks;
    // 1000 rounds up to 1008, and with the 16-byte header each block takes 1024 bytes. 256 of them
    // would fill the 256 KiB, so the control data may cost some but more than 200 must remain.
    while (void* ptr = m_Pool->Allocate(1000))
        blocks.push_back(ptr);
    ASSERT_GT(blocks.size(), 200u);
    EXPECT_EQ(m_Pool->Allocate(1000), nullptr);
    EXPECT_TRUE(m_Pool->CheckConsistency());

    void* freed = blocks[blocks.size() / 2];
    EXPECT_TRUE(m_Pool->Free(freed));
    // Both neighbours are in use, so the hole keeps its size and is the only free block that can
    // hold 1008 bytes. Getting it back also makes every entry of blocks live again.
    EXPECT_EQ(m_Pool->Allocate(1000), freed);
    for (void* ptr : blocks)
        EXPECT_TRUE(m_Pool->Free(ptr));
    ExpectFullyCoalesced();
}

TEST_F(TLSFPoolTest, RequestsBeyondThePoolOrTheLimitFail)
{
    EXPECT_EQ(m_Pool->Allocate(kPoolBytes), nullptr);
    EXPECT_EQ(m_Pool->Allocate(TLSFPool::kMaxAllocationSize + 1), nullptr);
    EXPECT_EQ(m_Pool->AllocateAligned(16, TLSFPool::kMaxAllocationSize * 2), nullptr);
    // Guards against wrap-around: adding 15 to SIZE_MAX gives 14, which would pass for a small
    // request.
    EXPECT_EQ(m_Pool->Allocate(SIZE_MAX), nullptr);
    ExpectFullyCoalesced();
}

TEST_F(TLSFPoolTest, SecondFreeOfABlockChangesNothing)
{
    void* a = m_Pool->Allocate(100);
    void* b = m_Pool->Allocate(100);
    EXPECT_TRUE(m_Pool->Free(a));
    EXPECT_FALSE(m_Pool->Free(a));
    EXPECT_FALSE(m_Pool->Free(nullptr));
    EXPECT_TRUE(m_Pool->CheckConsistency());
    EXPECT_TRUE(m_Pool->Free(b));
    ExpectFullyCoalesced();
}

TEST_F(TLSFPoolTest, ResizeInPlaceUsesTheFreeNeighbourOnly)
{
    char* a = static_cast<char*>(m_Pool->Allocate(128));
    char* b = static_cast<char*>(m_Pool->Allocate(128));
    for (int i = 0; i < 128; ++i)
        a[i] = static_cast<char>(i);

    // b is in the way.
    EXPECT_FALSE(m_Pool->ResizeInPlace(a, 512));
    EXPECT_EQ(TLSFPool::GetBlockSize(a), 128u);

    // With b gone, a grows over it, keeping its data.
    EXPECT_TRUE(m_Pool->Free(b));
    // a and b together give 128 + 16 + 128 = 272 bytes, so 4000 only fits because the freed b has
    // merged with the free space behind it.
    EXPECT_TRUE(m_Pool->ResizeInPlace(a, 4000));
    EXPECT_GE(TLSFPool::GetBlockSize(a), 4000u);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(a[i], static_cast<char>(i));
    EXPECT_TRUE(m_Pool->CheckConsistency());

    // Shrinking gives the tail back, so a block allocated next sits right after a.
    EXPECT_TRUE(m_Pool->ResizeInPlace(a, 64));
    EXPECT_EQ(TLSFPool::GetBlockSize(a), 64u);
    EXPECT_TRUE(m_Pool->CheckConsistency());
    char* c = static_cast<char*>(m_Pool->Allocate(64));
    EXPECT_EQ(c, a + 64 + TLSFPool::GetBlockOverhead());

    EXPECT_FALSE(m_Pool->ResizeInPlace(a, kPoolBytes));
    EXPECT_TRUE(m_Pool->Free(c));
    EXPECT_TRUE(m_Pool->Free(a));
    ExpectFullyCoalesced();
}

// Random allocate, resize and free against a record of what each live block must hold.
TEST_F(TLSFPoolTest, RandomWorkloadKeepsEveryBlockIntact)
{
    struct Live
    {
        unsigned char* ptr;
        size_t size;
        unsigned char fill;
    };
    std::mt19937 random(1234);
    std::vector<Live> live;
    auto expectIntact = [](const Live& block)
    {
        for (size_t i = 0; i < block.size; ++i)
            ASSERT_EQ(block.ptr[i], block.fill);
    };

    for (int step = 0; step < 20000; ++step)
    {
        // Half the steps allocate, a fifth resize and three tenths free. An empty record forces an
        // allocation, which also keeps the modulo by live.size() from dividing by zero.
        const unsigned action = random() % 10;
        if (action < 5 || live.empty())
        {
            const size_t size = random() % 2 ? random() % 256 : random() % 8192;
            const size_t align = size_t(1) << (random() % 9);
            auto* ptr = static_cast<unsigned char*>(m_Pool->AllocateAligned(size, align));
            if (!ptr)
                continue;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(ptr) % std::max<size_t>(align, 16), 0u);
            const unsigned char fill = static_cast<unsigned char>(random());
            std::memset(ptr, fill, size);
            live.push_back({ptr, size, fill});
        }
        else if (action < 7)
        {
            Live& block = live[random() % live.size()];
            const size_t size = random() % 4096;
            if (m_Pool->ResizeInPlace(block.ptr, size))
            {
                ASSERT_GE(TLSFPool::GetBlockSize(block.ptr), size);
                // Resizing preserves only the bytes both sizes share, so the old fill is checked
                // over the smaller size before the block is refilled and recorded at the new one.
                block.size = std::min(block.size, size);
                expectIntact(block);
                std::memset(block.ptr, block.fill, size);
                block.size = size;
            }
        }
        else
        {
            const size_t index = random() % live.size();
            expectIntact(live[index]);
            ASSERT_TRUE(m_Pool->Free(live[index].ptr));
            live[index] = live.back();
            live.pop_back();
        }
        if (step % 1000 == 0)
        {
            ASSERT_TRUE(m_Pool->CheckConsistency());
        }
    }
    ASSERT_TRUE(m_Pool->CheckConsistency());
    for (const Live& block : live)
    {
        expectIntact(block);
        ASSERT_TRUE(m_Pool->Free(block.ptr));
    }
    ExpectFullyCoalesced();
}

// Damage a header in each of the ways a stray write can and expect the check to notice
// (without crashing on the wild values).
TEST_F(TLSFPoolTest, ConsistencyCheckReportsDamagedHeaders)
{
    struct Corruption
    {
        const char* name;
        size_t wordOffset; // 0 = previous-block pointer, 1 = size and flags
        // The damaged word becomes (saved & keptBits) | setBits: keeping 15 replaces the size but
        // leaves the flags, keeping all bits adds a flag, keeping 0 replaces the whole word.
        uint64_t keptBits;
        uint64_t setBits;
    };
    const Corruption corruptions[] = {
        {"size far past the pool", 1, 15, uint64_t(1) << 40},
        {"size zero", 1, 15, 0},
        {"free flag on a used block", 1, ~uint64_t(0), 1},
        {"previous block pointer", 0, 0, 0x1234560},
        {"all bits", 1, 0, ~uint64_t(0)},
    };
    for (const Corruption& corruption : corruptions)
    {
        SCOPED_TRACE(corruption.name);
        void* a = m_Pool->Allocate(100);
        void* b = m_Pool->Allocate(100);
        void* c = m_Pool->Allocate(100);
        ASSERT_TRUE(m_Pool->CheckConsistency());

        // Word 0 of the header is prevPhysical and word 1 is sizeAndFlags, which sits right before
        // the payload. b is the one damaged, with a used neighbour on each side.
        uint64_t* header = reinterpret_cast<uint64_t*>(static_cast<char*>(b) - TLSFPool::GetBlockOverhead());
        const uint64_t saved = header[corruption.wordOffset];
        header[corruption.wordOffset] = (saved & corruption.keptBits) | corruption.setBits;
        EXPECT_FALSE(m_Pool->CheckConsistency());
        EXPECT_FALSE(m_Pool->WalkBlocks(nullptr, nullptr));
        header[corruption.wordOffset] = saved;

        ASSERT_TRUE(m_Pool->CheckConsistency());
        m_Pool->Free(a);
        m_Pool->Free(b);
        m_Pool->Free(c);
    }
    ExpectFullyCoalesced();
}

TEST_F(TLSFPoolTest, ConsistencyCheckReportsBrokenFreeLists)
{
    void* a = m_Pool->Allocate(100);
    void* b = m_Pool->Allocate(100);
    void* c = m_Pool->Allocate(100);
    // Between the used a and c, b cannot merge, so it sits on a free list as a block of its own.
    m_Pool->Free(b);
    ASSERT_TRUE(m_Pool->CheckConsistency());
    // A use after free overwrites the free block's list link.
    void** nextFree = static_cast<void**>(b);
    // The link nextFree overlays the first payload bytes, so writing through b hits it. Pointing
    // it at a leads the list to a block in use.
    void* saved = *nextFree;
    *nextFree = a;
    EXPECT_FALSE(m_Pool->CheckConsistency());
    *nextFree = saved;
    EXPECT_TRUE(m_Pool->CheckConsistency());
    m_Pool->Free(a);
    m_Pool->Free(c);
    ExpectFullyCoalesced();
}
} // namespace
