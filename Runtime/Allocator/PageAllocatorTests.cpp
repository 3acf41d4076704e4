/*
 * Checks the page limit, the page count and how a cursor moves to a new page. The single-threaded
 * tests that need an exhausted allocator first take all 8192 slots, or all but one, and start the
 * LogCapture only afterwards, so that it sees the refusals and not the filling. Each page
 * allocator is local to its test, and its destructor returns the pages.
 */
#include "Runtime/Allocator/PageAllocator.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// 8192 pages of 0x8000 bytes make 256 MB. The message states this figure even when, as here, the
// pages taken were only 64 bytes.
constexpr const char* kExhaustedMessage =
    "RenderNodeQueue Page Allocator out of memory. Maximum allowed memory: 256.0 MB";

// Small pages keep the 8192-page tests light; the limit counts pages, not bytes.
constexpr size_t kSmallPage = 64;

TEST(PageAllocatorTest, PagesAreAlignedAndUsableUntilTheLimit)
{
    PageAllocator pages("RenderNodeQueue", kMemRenderer);
    for (int32_t i = 0; i < PageAllocator::kMaxPages; ++i)
    {
        void* page = pages.AllocatePage(kSmallPage);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(page) % PageAllocator::kPageAlignment, 0u);
        std::memset(page, 0xAB, kSmallPage);
    }
    EXPECT_EQ(pages.GetPageCount(), PageAllocator::kMaxPages);

    LogCapture capture;
    EXPECT_EQ(pages.AllocatePage(kSmallPage), nullptr);
    const std::vector<CapturedLogEntry> entries = capture.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, kExhaustedMessage);
    EXPECT_EQ(entries[0].mode, 0x11);

    pages.Reset();
    EXPECT_EQ(pages.GetPageCount(), 0);
    EXPECT_NE(pages.AllocatePage(kSmallPage), nullptr);
    // Still the one entry from the refusal: Reset and the request after it logged nothing.
    EXPECT_EQ(capture.GetCount(), 1u);
}

TEST(PageAllocatorTest, RefusedRequestsDoNotMoveTheCountPastTheLimit)
{
    PageAllocator pages("RenderNodeQueue", kMemRenderer);
    for (int32_t i = 0; i < PageAllocator::kMaxPages; ++i)
        ASSERT_NE(pages.AllocatePage(kSmallPage), nullptr);

    LogCapture capture;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(pages.AllocatePage(kSmallPage), nullptr);
    EXPECT_EQ(pages.GetPageCount(), PageAllocator::kMaxPages);
    EXPECT_EQ(capture.CountMessage(kExhaustedMessage), 100u);
    // Reset frees exactly the recorded pages (a count past the table would read beyond it).
    pages.Reset();
    EXPECT_EQ(pages.GetPageCount(), 0);
}

TEST(PageAllocatorTest, ConcurrentRequestsTakeEachPageOnce)
{
    constexpr int kThreads = 4;
    // 8192 / 4 + 100 = 2148 requests per thread, 8592 together, so 400 must be refused whatever
    // the scheduling.
    constexpr int kRequestsPerThread = PageAllocator::kMaxPages / kThreads + 100;
    PageAllocator pages("ScriptableRenderContext", kMemTempJobAlloc);
    LogCapture capture;
    // Sized before the threads start: each thread appends to its own inner vector alone, which
    // needs no lock.
    std::vector<std::vector<void*>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&pages, &taken, t]
            {
                for (int i = 0; i < kRequestsPerThread; ++i)
                {
                    if (void* page = pages.AllocatePage(kSmallPage))
                    {
                        // Stamp the page with its owner to catch a page handed out twice.
                        std::memset(page, t, kSmallPage);
                        taken[t].push_back(page);
                    }
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    size_t total = 0;
    for (int t = 0; t < kThreads; ++t)
    {
        // Read after the joins. A page given to two threads would carry the stamp of the last
        // writer and fail for the other.
        for (void* page : taken[t])
            EXPECT_EQ(*static_cast<unsigned char*>(page), t);
        total += taken[t].size();
    }
    EXPECT_EQ(total, size_t(PageAllocator::kMaxPages));
    EXPECT_EQ(pages.GetPageCount(), PageAllocator::kMaxPages);
    EXPECT_EQ(capture.GetCount(), size_t(kThreads * kRequestsPerThread - PageAllocator::kMaxPages));
}

TEST(PageAllocationCursorTest, StartsWithADefaultPageAndRestartsOnEachNewPage)
{
    PageAllocator pages("RenderNodeQueue", kMemRenderer);
    PageAllocationCursor cleared;
    EXPECT_EQ(cleared.page, nullptr);
    EXPECT_EQ(cleared.allocator, nullptr);
    // A cursor without an allocator can only answer null.
    EXPECT_EQ(cleared.AcquireNewPage(128), nullptr);

    PageAllocationCursor cursor(pages);
    ASSERT_NE(cursor.page, nullptr);
    EXPECT_EQ(cursor.pageSize, 0x8000);
    EXPECT_EQ(cursor.usedBytes, 0);
    EXPECT_EQ(pages.GetPageCount(), 1);

    // Set by hand to 16 bytes short of a full page, so that the return to 0 below is a real
    // change.
    cursor.usedBytes = 0x7FF0;
    char* first = cursor.page;
    EXPECT_NE(cursor.AcquireNewPage(0x10000), nullptr);
    EXPECT_NE(cursor.page, first);
    EXPECT_EQ(cursor.pageSize, 0x10000);
    EXPECT_EQ(cursor.usedBytes, 0);
    EXPECT_EQ(pages.GetPageCount(), 2);

    cursor.Clear();
    EXPECT_EQ(cursor.page, nullptr);
    EXPECT_EQ(cursor.allocator, nullptr);
}

TEST(PageAllocationCursorTest, AnExhaustedAllocatorLeavesTheCursorWithoutAPage)
{
    PageAllocator pages("RenderNodeQueue", kMemRenderer);
    // Leaves one slot, which the cursor's constructor takes with a default-size page; the next
    // request is the first to be refused.
    for (int32_t i = 0; i < PageAllocator::kMaxPages - 1; ++i)
        ASSERT_NE(pages.AllocatePage(kSmallPage), nullptr);
    PageAllocationCursor cursor(pages);
    ASSERT_NE(cursor.page, nullptr);

    LogCapture capture;
    // A nonzero value, so the test sees that a failure resets it too.
    cursor.usedBytes = 100;
    EXPECT_EQ(cursor.AcquireNewPage(0x8000), nullptr);
    EXPECT_EQ(cursor.page, nullptr);
    EXPECT_EQ(cursor.pageSize, 0);
    EXPECT_EQ(cursor.usedBytes, 0);
    EXPECT_TRUE(capture.Contains(kExhaustedMessage));
}
} // namespace
