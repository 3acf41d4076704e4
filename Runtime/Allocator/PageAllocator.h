#pragma once
// Large pages for per-frame data under a hard total limit: at most kMaxPages pages, freed
// together by Reset. AllocatePage may be called from several job threads at once; Reset and
// destruction run when no thread allocates.
#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class PageAllocator
{
  public:
    static constexpr int32_t kMaxPages = 8192;
    static constexpr int32_t kDefaultPageSize = 0x8000;
    static constexpr int32_t kPageAlignment = 64;

    // `name` is static text: it is kept, not copied.
    PageAllocator(const char* name, MemLabelId label);
    ~PageAllocator();
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // Null, with "<name> Page Allocator out of memory. ..." logged, once every page is taken.
    void* AllocatePage(size_t size);
    void Reset();

    // Never above kMaxPages, however many requests failed.
    int32_t GetPageCount() const { return m_PageCount.load(std::memory_order_relaxed); }
    const char* GetName() const { return m_Name; }
    MemLabelId GetLabel() const { return m_Label; }

  private:
    MemLabelId m_Label;
    const char* m_Name;
    std::atomic<int32_t> m_PageCount;
    void* m_Pages[kMaxPages];
};

// Bump allocation inside the current page of a PageAllocator; the caller takes a new page when
// the next record does not fit. Belongs to one thread.
struct PageAllocationCursor
{
    // No page and no allocator.
    PageAllocationCursor();
    // Starts with a page of PageAllocator::kDefaultPageSize.
    explicit PageAllocationCursor(PageAllocator& allocator);

    void Clear();
    // The new page, or null (page size 0) when the allocator has none left; the used count
    // restarts at 0 either way.
    void* AcquireNewPage(int32_t size);

    char* page;
    int32_t usedBytes;
    int32_t pageSize;
    PageAllocator* allocator;
};

// `size` bytes from the cursor's page, aligned to `alignment` (a power of two, at most 64); a new
// page of at least kDefaultPageSize bytes when the current one lacks room. Null when the
// allocator has no page left.
void* AllocateFromPageCursor(PageAllocationCursor& cursor, size_t size, size_t alignment);
