#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A system memory source that records what it hands out and refuses requests of `refuseFrom`
// bytes and more, so pool creation and direct blocks can be watched and starved.
struct RecordingSystemMemory
{
    struct Block
    {
        char* ptr;
        size_t size;
    };
    static inline std::vector<Block> s_Live;
    static inline std::vector<size_t> s_Requests;
    static inline size_t s_RefuseFrom = SIZE_MAX;

    static void Reset()
    {
        s_Live.clear();
        s_Requests.clear();
        s_RefuseFrom = SIZE_MAX;
    }
    static void* Malloc(size_t size)
    {
        s_Requests.push_back(size);
        if (size >= s_RefuseFrom)
            return nullptr;
        char* ptr = static_cast<char*>(std::malloc(size));
        s_Live.push_back({ptr, size});
        return ptr;
    }
    static void* Realloc(void*, size_t) { return nullptr; }
    static void Free(void* ptr)
    {
        if (!ptr)
            return;
        auto it = std::find_if(s_Live.begin(), s_Live.end(), [ptr](const Block& block) { return block.ptr == ptr; });
        ASSERT_NE(it, s_Live.end()) << "freed memory the source never handed out";
        s_Live.erase(it);
        std::free(ptr);
    }
    // The start of the system block a pointer lies in, or null.
    static const char* BlockContaining(const void* ptr)
    {
        for (const Block& block : s_Live)
        {
            if (ptr >= block.ptr && ptr < block.ptr + block.size)
                return block.ptr;
        }
        return nullptr;
    }
    // Blocks that are large enough to be pools (direct-block records are small).
    static size_t LiveBlocksOfAtLeast(size_t size)
    {
        return static_cast<size_t>(
            std::count_if(s_Live.begin(), s_Live.end(), [size](const Block& block) { return block.size >= size; }));
    }
};

using TestHeap = DynamicHeapAllocator<RecordingSystemMemory>;

constexpr uint32_t kPoolSize = 64 * 1024;

class DynamicHeapAllocatorTest : public ::testing::Test
{
  protected:
    void SetUp() override { RecordingSystemMemory::Reset(); }
    void TearDown() override
    {
        m_Heap.reset();
        EXPECT_TRUE(RecordingSystemMemory::s_Live.empty()) << "the heap leaked system memory";
        RecordingSystemMemory::Reset();
    }
    TestHeap& MakeHeap(uint32_t poolSize = kPoolSize, uint64_t splitSize = 0, bool locking = true)
    {
        m_Heap = std::make_unique<TestHeap>(poolSize, splitSize, locking, "TEST_HEAP");
        return *m_Heap;
    }

    std::unique_ptr<TestHeap> m_Heap;
};

TEST_F(DynamicHeapAllocatorTest, SmallRequestsShareAPoolThatGoesBackWhenEmpty)
{
    TestHeap& heap = MakeHeap();
    EXPECT_EQ(heap.GetReservedBytes(), 0u);

    void* a = heap.Allocate(100, 16);
    void* b = heap.Allocate(200, 16);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(RecordingSystemMemory::s_Live.size(), 1u);
    EXPECT_EQ(RecordingSystemMemory::BlockContaining(a), RecordingSystemMemory::BlockContaining(b));
    EXPECT_EQ(heap.GetReservedBytes(), kPoolSize);
    EXPECT_EQ(heap.GetAllocationCount(), 2);
    EXPECT_EQ(heap.GetUsedBytes(), heap.GetAllocationSize(a) + heap.GetAllocationSize(b));
    EXPECT_TRUE(heap.Owns(a));
    EXPECT_TRUE(heap.CheckIntegrity());

    heap.Deallocate(a);
    EXPECT_EQ(RecordingSystemMemory::s_Live.size(), 1u);
    EXPECT_TRUE(heap.DeallocateIfOwned(b));
    EXPECT_TRUE(RecordingSystemMemory::s_Live.empty());
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    EXPECT_GE(heap.GetPeakBytes(), 300u);
    EXPECT_FALSE(heap.Owns(b));
    EXPECT_FALSE(heap.DeallocateIfOwned(b));
}

TEST_F(DynamicHeapAllocatorTest, RequestSizesRoundToTheAlignmentAndTheSizeClass)
{
    struct Case
    {
        size_t size;
        size_t align;
        size_t blockSize;
    };
    // Above 32 bytes, 32 classes per power of two.
    const Case cases[] = {
        {1, 16, 16},      {20, 16, 32},     {33, 16, 48},     {100, 16, 112},
        {1000, 16, 1008}, {1000, 64, 1024}, {1030, 16, 1056}, {5000, 16, 5120},
    };
    TestHeap& heap = MakeHeap();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        void* ptr = heap.Allocate(c.size, c.align);
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % c.align, 0u);
        EXPECT_EQ(heap.GetAllocationSize(ptr), c.blockSize);
        heap.Deallocate(ptr);
    }
}

TEST_F(DynamicHeapAllocatorTest, SizeOverflowIsRefused)
{
    TestHeap& heap = MakeHeap();
    LogCapture capture;
    EXPECT_EQ(heap.Allocate(SIZE_MAX - 8, 16), nullptr);
    EXPECT_EQ(heap.Allocate(SIZE_MAX - (size_t(1) << 40), 16), nullptr);
    EXPECT_EQ(capture.CountMessage("Size overflow in allocator."), 2u);
    EXPECT_TRUE(RecordingSystemMemory::s_Requests.empty());
}

TEST_F(DynamicHeapAllocatorTest, LargeRequestsBecomeDirectBlocksFreedAtOnce)
{
    TestHeap& heap = MakeHeap();
    for (size_t align : {size_t(16), size_t(64)})
    {
        const size_t size = kPoolSize / 4 + 1;
        char* ptr = static_cast<char*>(heap.Allocate(size, align));
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % align, 0u);
        // The header word in front: (size << 1) | padded.
        uint64_t header;
        std::memcpy(&header, ptr - 8, sizeof(header));
        EXPECT_EQ(header >> 1, size);
        EXPECT_EQ(heap.GetAllocationSize(ptr), size);
        EXPECT_TRUE(heap.Owns(ptr));
        EXPECT_FALSE(heap.Owns(ptr + 16));
        EXPECT_EQ(heap.GetUsedBytes(), size);
        EXPECT_EQ(heap.GetBookkeepingBytes(), align + 7);
        EXPECT_EQ(RecordingSystemMemory::LiveBlocksOfAtLeast(size), 1u);
        std::memset(ptr, 0x3C, size);
        EXPECT_TRUE(heap.CheckIntegrity());

        heap.Deallocate(ptr);
        EXPECT_TRUE(RecordingSystemMemory::s_Live.empty());
        EXPECT_EQ(heap.GetUsedBytes(), 0u);
        EXPECT_EQ(heap.GetBookkeepingBytes(), 0u);
    }
}

TEST_F(DynamicHeapAllocatorTest, SplitSizeKeepsSmallAndLargeRequestsInSeparatePools)
{
    TestHeap& heap = MakeHeap(kPoolSize, 256, true);
    void* small = heap.Allocate(64, 16);
    void* large = heap.Allocate(1024, 16);
    EXPECT_NE(RecordingSystemMemory::BlockContaining(small), RecordingSystemMemory::BlockContaining(large));
    EXPECT_EQ(heap.GetReservedBytes(), 2u * kPoolSize);
    void* secondSmall = heap.Allocate(100, 16);
    EXPECT_EQ(RecordingSystemMemory::BlockContaining(small), RecordingSystemMemory::BlockContaining(secondSmall));
    heap.Deallocate(small);
    heap.Deallocate(large);
    heap.Deallocate(secondSmall);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, APoolThatServesARequestMovesToTheFront)
{
    TestHeap& heap = MakeHeap();
    const size_t blockSize = 12 * 1024;
    std::vector<void*> first{heap.Allocate(blockSize, 16)};
    const char* firstPool = RecordingSystemMemory::BlockContaining(first[0]);
    // Fill the first pool until a second one is created.
    std::vector<void*> second;
    while (second.empty())
    {
        void* ptr = heap.Allocate(blockSize, 16);
        ASSERT_NE(ptr, nullptr);
        (RecordingSystemMemory::BlockContaining(ptr) == firstPool ? first : second).push_back(ptr);
    }
    const char* secondPool = RecordingSystemMemory::BlockContaining(second[0]);
    // The new pool is at the front now: fill it the same way.
    while (second.size() < first.size())
    {
        second.push_back(heap.Allocate(blockSize, 16));
        ASSERT_EQ(RecordingSystemMemory::BlockContaining(second.back()), secondPool);
    }
    // Make room in the first pool; the front pool is full, so the first pool serves and moves up.
    heap.Deallocate(first[1]);
    first[1] = heap.Allocate(blockSize, 16);
    EXPECT_EQ(RecordingSystemMemory::BlockContaining(first[1]), firstPool);
    void* next = heap.Allocate(16, 16);
    EXPECT_EQ(RecordingSystemMemory::BlockContaining(next), firstPool);
    EXPECT_EQ(heap.GetReservedBytes(), 2u * kPoolSize);
    EXPECT_TRUE(heap.CheckIntegrity());

    heap.Deallocate(next);
    for (void* ptr : first)
        heap.Deallocate(ptr);
    for (void* ptr : second)
        heap.Deallocate(ptr);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, RefusedPoolMemoryIsRetriedAtHalfTheSize)
{
    struct Case
    {
        size_t refuseFrom;
        size_t request;
        std::vector<size_t> expectedRequests; // what the heap asks the system for, in order
        bool servedFromPool;
    };
    const size_t mib = 1024 * 1024;
    const Case cases[] = {
        // 1 MiB and 512 KiB refused, 256 KiB accepted.
        {300 * 1024, 1000, {mib, mib / 2, mib / 4}, true},
        // Halving stops above twice the request; the direct block is small enough.
        {150 * 1024, 100 * 1024, {mib, mib / 2, mib / 4, 100 * 1024 + 16 + 7}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        RecordingSystemMemory::Reset();
        RecordingSystemMemory::s_RefuseFrom = c.refuseFrom;
        TestHeap& heap = MakeHeap(mib);
        void* ptr = heap.Allocate(c.request, 16);
        ASSERT_NE(ptr, nullptr);
        const std::vector<size_t>& requests = RecordingSystemMemory::s_Requests;
        // A direct block's record is one more small system block.
        ASSERT_EQ(requests.size(), c.expectedRequests.size() + (c.servedFromPool ? 0 : 1));
        EXPECT_TRUE(std::equal(c.expectedRequests.begin(), c.expectedRequests.end(), requests.begin()));
        EXPECT_EQ(heap.GetReservedBytes(), c.servedFromPool ? mib / 4 : c.request);
        heap.Deallocate(ptr);
        EXPECT_EQ(heap.GetReservedBytes(), 0u);
        m_Heap.reset();
        EXPECT_TRUE(RecordingSystemMemory::s_Live.empty());
    }
}

TEST_F(DynamicHeapAllocatorTest, RefusedDirectBlockIsProbedFiveTimesThenNull)
{
    TestHeap& heap = MakeHeap();
    RecordingSystemMemory::s_RefuseFrom = 1024;
    ConsoleCapture console;
    EXPECT_EQ(heap.Allocate(kPoolSize, 16), nullptr);
    const std::string output = console.GetText();
    std::string expected;
    for (int probe = 1; probe <= 4; ++probe)
        expected += "DynamicHeapAllocator allocation probe " + std::to_string(probe) +
                    " failed - Could not get memory for large allocation 65536.\n";
    expected += "DynamicHeapAllocator out of memory - Could not get memory for large allocation 65536!\n";
    EXPECT_EQ(output, expected);
    EXPECT_EQ(RecordingSystemMemory::s_Requests.size(), 5u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, ReallocateGrowsInPlaceOrMovesKeepingTheData)
{
    TestHeap& heap = MakeHeap();
    char* a = static_cast<char*>(heap.Allocate(64, 16));
    for (int i = 0; i < 64; ++i)
        a[i] = static_cast<char>(i);

    // The space after a is free: the block grows where it is.
    char* grown = static_cast<char*>(heap.Reallocate(a, 256, 16));
    EXPECT_EQ(grown, a);
    EXPECT_EQ(heap.GetUsedBytes(), heap.GetAllocationSize(grown));

    // Another block behind it forces a move.
    void* blocker = heap.Allocate(64, 16);
    char* moved = static_cast<char*>(heap.Reallocate(grown, 2048, 16));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, grown);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(moved[i], static_cast<char>(i));

    // A stricter alignment than the block has also moves it.
    char* realigned = static_cast<char*>(heap.Reallocate(moved, 2048, 4096));
    ASSERT_NE(realigned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(realigned) % 4096, 0u);
    EXPECT_EQ(realigned[63], 63);

    // Into and out of a direct block.
    char* direct = static_cast<char*>(heap.Reallocate(realigned, kPoolSize, 16));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(heap.GetAllocationSize(direct), kPoolSize);
    EXPECT_EQ(direct[63], 63);
    char* back = static_cast<char*>(heap.Reallocate(direct, 32, 16));
    EXPECT_EQ(back[31], 31);
    EXPECT_EQ(heap.GetAllocationCount(), 2);
    EXPECT_TRUE(heap.CheckIntegrity());

    EXPECT_EQ(heap.Reallocate(back, 0, 16), nullptr);
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    void* fresh = heap.Reallocate(nullptr, 48, 16);
    EXPECT_TRUE(heap.Owns(fresh));
    heap.Deallocate(fresh);
    heap.Deallocate(blocker);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
}

TEST_F(DynamicHeapAllocatorTest, ForeignPointersAreNotOwnedAndNotTouched)
{
    TestHeap& heap = MakeHeap();
    void* ours = heap.Allocate(64, 16);
    alignas(16) char foreign[64] = {};
    EXPECT_FALSE(heap.Owns(foreign));
    EXPECT_FALSE(heap.Owns(nullptr));
    EXPECT_EQ(heap.GetAllocationSize(foreign), 0u);
    EXPECT_FALSE(heap.DeallocateIfOwned(foreign));
    EXPECT_EQ(heap.Reallocate(foreign + 16, 32, 16), nullptr);
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    heap.Deallocate(ours);
}

TEST_F(DynamicHeapAllocatorTest, CheckIntegrityReportsACorruptedPool)
{
    TestHeap& heap = MakeHeap();
    char* a = static_cast<char*>(heap.Allocate(64, 16));
    char* b = static_cast<char*>(heap.Allocate(64, 16));
    EXPECT_TRUE(heap.CheckIntegrity());

    // An overrun of a writes over b's block header.
    char saved[32];
    std::memcpy(saved, a + 64, sizeof(saved));
    std::memset(a + 64, 0x7F, 16);
    EXPECT_FALSE(heap.CheckIntegrity());
    std::memcpy(a + 64, saved, sizeof(saved));
    EXPECT_TRUE(heap.CheckIntegrity());

    // A second free of a block is ignored and leaves the counts right.
    heap.Deallocate(a);
    heap.Deallocate(a);
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(b);
}

// A thread that runs one step at a time on request and returns when the step is done, so a test
// can interleave the heap's use on two threads without any timing.
class StepThread
{
  public:
    StepThread() : m_Thread([this] { Loop(); }) {}
    ~StepThread() { End(); }
    void Run(std::function<void()> step)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Step = std::move(step);
        m_Wake.notify_all();
        m_Wake.wait(lock, [this] { return !m_Step; });
    }
    // Ends the thread (its thread-local clean-up included) before returning.
    void End()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

  private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Quit || m_Step; });
            if (m_Step)
            {
                m_Step();
                m_Step = nullptr;
                m_Wake.notify_all();
                continue;
            }
            return;
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::function<void()> m_Step;
    bool m_Quit = false;
    std::thread m_Thread;
};

TEST_F(DynamicHeapAllocatorTest, AFreedSmallBlockIsServedAgainAndReportedAsBookkeeping)
{
    TestHeap& heap = MakeHeap();
    void* keep = heap.Allocate(48, 16);
    void* a = heap.Allocate(100, 16);
    const size_t blockSize = heap.GetAllocationSize(a);
    heap.Deallocate(a);
    // Held for the thread: not used, not counted as an allocation, but still the heap's.
    EXPECT_EQ(heap.GetUsedBytes(), heap.GetAllocationSize(keep));
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    EXPECT_EQ(heap.GetBookkeepingBytes(), blockSize);
    EXPECT_TRUE(heap.CheckIntegrity());

    // Any request of the same size class gets it back; other classes do not.
    EXPECT_NE(heap.Allocate(200, 16), a);
    EXPECT_EQ(heap.Allocate(97, 8), a);
    EXPECT_EQ(heap.GetBookkeepingBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 3);
}

TEST_F(DynamicHeapAllocatorTest, ASecondFreeOfACachedBlockIsCaughtOnEveryThread)
{
    TestHeap& heap = MakeHeap();
    void* keep = heap.Allocate(48, 16);
    void* a = heap.Allocate(64, 16);
    heap.Deallocate(a);
    heap.Deallocate(a);
    EXPECT_TRUE(heap.DeallocateIfOwned(a));
    StepThread other;
    other.Run([&] { heap.Deallocate(a); });
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    EXPECT_TRUE(heap.CheckIntegrity());

    // Handed out once only, on either thread.
    std::set<void*> handedOut;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(handedOut.insert(heap.Allocate(64, 16)).second);
        other.Run([&] { EXPECT_TRUE(handedOut.insert(heap.Allocate(64, 16)).second); });
    }
    EXPECT_EQ(heap.GetAllocationCount(), 9);
    for (void* ptr : handedOut)
        heap.Deallocate(ptr);
    heap.Deallocate(keep);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

// Heaps used side by side on one thread share its few cache records: the first heaps to free
// each get one, also a heap whose preferred record another heap took, and every later heap frees
// through its lock. Heaps made one after another prefer records in turn, so heap i and heap
// i + kCachesPerThread prefer the same one; they are used in that order here.
TEST_F(DynamicHeapAllocatorTest, HeapsSideBySideOnOneThreadEachKeepACacheOfTheirOwn)
{
    constexpr int kRecords = DynamicHeapThreadCache::kCachesPerThread;
    std::vector<std::unique_ptr<TestHeap>> heaps;
    for (int i = 0; i < 2 * kRecords + 1; ++i)
        heaps.push_back(std::make_unique<TestHeap>(kPoolSize, 0, true, "TEST_HEAP"));
    std::vector<TestHeap*> order;
    for (int i = 0; i < kRecords; ++i)
        order.insert(order.end(), {heaps[i].get(), heaps[i + kRecords].get()});
    order.push_back(heaps.back().get());

    StepThread user;
    user.Run(
        [&]
        {
            std::vector<void*> kept;
            std::vector<void*> freed;
            for (TestHeap* heap : order)
            {
                kept.push_back(heap->Allocate(48, 16));
                freed.push_back(heap->Allocate(64, 16));
                heap->Deallocate(freed.back());
            }
            for (size_t i = 0; i < order.size(); ++i)
            {
                SCOPED_TRACE(i);
                TestHeap& heap = *order[i];
                const bool cached = i < static_cast<size_t>(kRecords);
                EXPECT_EQ(heap.GetBookkeepingBytes(), cached ? 64u : 0u);
                // A cached block comes back from the heap's own cache.
                void* again = heap.Allocate(64, 16);
                if (cached)
                {
                    EXPECT_EQ(again, freed[i]);
                }
                EXPECT_EQ(heap.GetBookkeepingBytes(), 0u);
                EXPECT_EQ(heap.GetAllocationCount(), 2);
                EXPECT_TRUE(heap.CheckIntegrity());
                heap.Deallocate(again);
                heap.Deallocate(kept[i]);
            }
        });
    user.End();
    for (const std::unique_ptr<TestHeap>& heap : heaps)
    {
        EXPECT_EQ(heap->GetAllocationCount(), 0);
        EXPECT_EQ(heap->GetReservedBytes(), 0u);
    }
}

TEST_F(DynamicHeapAllocatorTest, APoolHeldOnlyByAnotherThreadsCacheGoesBack)
{
    enum class LetGo
    {
        ThreadEnd,
        FrameMaintenanceThenAFree,
        FrameMaintenanceThenAnAllocation,
    };
    const size_t kDirectSize = kPoolSize / 4 + 1;
    for (LetGo letGo : {LetGo::ThreadEnd, LetGo::FrameMaintenanceThenAFree, LetGo::FrameMaintenanceThenAnAllocation})
    {
        SCOPED_TRACE(static_cast<int>(letGo));
        RecordingSystemMemory::Reset();
        TestHeap& heap = MakeHeap();
        // Too large to be cached: its free leaves the pool to the worker's cache alone.
        void* mainBlock = heap.Allocate(1000, 16);
        StepThread worker;
        void* workerBlock = nullptr;
        worker.Run(
            [&]
            {
                workerBlock = heap.Allocate(64, 16);
                heap.Deallocate(workerBlock);
            });
        const char* pool = RecordingSystemMemory::BlockContaining(mainBlock);
        ASSERT_EQ(RecordingSystemMemory::BlockContaining(workerBlock), pool);

        // Only the worker's cache holds the pool now.
        heap.Deallocate(mainBlock);
        EXPECT_EQ(heap.GetAllocationCount(), 0);
        EXPECT_EQ(heap.GetReservedBytes(), kPoolSize);

        void* later = nullptr;
        if (letGo == LetGo::ThreadEnd)
            worker.End();
        else
        {
            heap.FrameMaintenance(false);
            EXPECT_EQ(heap.GetReservedBytes(), kPoolSize);
            alignas(16) static char foreign[64];
            if (letGo == LetGo::FrameMaintenanceThenAFree)
                worker.Run([&] { EXPECT_FALSE(heap.DeallocateIfOwned(foreign)); });
            else
                worker.Run([&] { later = heap.Allocate(kDirectSize, 16); }); // no pool needed
        }
        // A new block may reuse the old pool's address: the reserved bytes tell.
        EXPECT_EQ(heap.GetReservedBytes(), later ? kDirectSize : 0u);
        if (!later)
        {
            EXPECT_EQ(RecordingSystemMemory::BlockContaining(pool), nullptr);
        }
        EXPECT_TRUE(heap.CheckIntegrity());
        heap.Deallocate(later);
        worker.End();
        m_Heap.reset();
        EXPECT_TRUE(RecordingSystemMemory::s_Live.empty());
    }
}

TEST_F(DynamicHeapAllocatorTest, AHeapDestroyedWhileAnotherThreadCachesItsBlocksLeavesThatThreadSafe)
{
    StepThread worker;
    {
        TestHeap& heap = MakeHeap();
        void* keep = heap.Allocate(32, 16);
        worker.Run([&] { heap.Deallocate(heap.Allocate(80, 16)); });
        heap.Deallocate(keep);
        m_Heap.reset();
    }
    EXPECT_TRUE(RecordingSystemMemory::s_Live.empty());
    // A heap made at the same address afterwards starts with no cache on the worker.
    TestHeap& heap = MakeHeap();
    worker.Run(
        [&]
        {
            void* ptr = heap.Allocate(80, 16);
            EXPECT_EQ(heap.GetAllocationCount(), 1);
            heap.Deallocate(ptr);
        });
    worker.End();
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

// Frees made while a thread ends, after its caches went back: by a thread-local object made
// before the thread's first heap use (destroyed after the heap's own clean-up) and by a
// thread-specific key's destructor (run after all thread-local objects), as the libraries a
// program loads do in threads of their own.
struct LateFree
{
    TestHeap* heap = nullptr;
    void* block = nullptr;
    ~LateFree()
    {
        if (heap)
            heap->Deallocate(block);
    }
};
thread_local LateFree t_LateFree;

TEST_F(DynamicHeapAllocatorTest, BlocksFreedWhileAThreadEndsGoBackToTheirPool)
{
    enum class LateFreeBy
    {
        ThreadLocalObject,
        KeyDestructor,
    };
    for (LateFreeBy by : {LateFreeBy::ThreadLocalObject, LateFreeBy::KeyDestructor})
    {
        SCOPED_TRACE(static_cast<int>(by));
        RecordingSystemMemory::Reset();
        TestHeap& heap = MakeHeap();
        void* keep = heap.Allocate(1000, 16);
        void* late = heap.Allocate(64, 16);
        pthread_key_t key;
        ASSERT_EQ(pthread_key_create(&key, [](void* block) { t_LateFree.heap->Deallocate(block); }), 0);
        std::thread thread(
            [&]
            {
                t_LateFree.heap = by == LateFreeBy::ThreadLocalObject ? &heap : nullptr;
                t_LateFree.block = late;
                // The thread's own use of the heap, which gives it a cache.
                heap.Deallocate(heap.Allocate(64, 16));
                if (by == LateFreeBy::KeyDestructor)
                {
                    t_LateFree.heap = &heap;
                    pthread_setspecific(key, late);
                }
            });
        thread.join();
        pthread_key_delete(key);
        EXPECT_EQ(heap.GetAllocationCount(), 1);
        EXPECT_EQ(heap.GetBookkeepingBytes(), 0u);
        heap.Deallocate(keep);
        EXPECT_EQ(heap.GetReservedBytes(), 0u);
        EXPECT_TRUE(RecordingSystemMemory::s_Live.empty());
        EXPECT_TRUE(heap.CheckIntegrity());
        m_Heap.reset();
    }
}

TEST(DynamicHeapAllocatorThreads, ConcurrentAllocationsWithLockingStayConsistent)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(kPoolSize, 0, true, "TEST_HEAP");
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&heap, t]
            {
                std::vector<unsigned char*> live;
                for (int i = 0; i < kRounds; ++i)
                {
                    const size_t size = 16 + static_cast<size_t>((i * 37 + t * 11) % 240);
                    auto* ptr = static_cast<unsigned char*>(heap.Allocate(size, 16));
                    ASSERT_NE(ptr, nullptr);
                    std::memset(ptr, t, size);
                    EXPECT_TRUE(heap.Owns(ptr));
                    live.push_back(ptr);
                    if (i % 3 == 2)
                    {
                        for (unsigned char* block : live)
                        {
                            ASSERT_EQ(block[0], t);
                            heap.Deallocate(block);
                        }
                        live.clear();
                    }
                }
                for (unsigned char* block : live)
                    heap.Deallocate(block);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
}
} // namespace
