/*
 * Hands out pages from a fixed table of slots and carves records out of them through a cursor. The
 * atomic page count settles which caller gets which slot: raising it reserves a slot that no
 * concurrent caller can take. Cursors own no memory, so records stay valid until the allocator is
 * reset or destroyed, even after their cursor has moved to another page.
 */
#include "Runtime/Allocator/PageAllocator.h"

#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/ByteCountText.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int32_t kPageExhaustedLogMode = kLogModeError | kLogModeFatal; // 0x11
// The limit as the message states it: every page at the default size.
constexpr int64_t kMaxAllowedBytes = int64_t(PageAllocator::kMaxPages) * PageAllocator::kDefaultPageSize;
} // namespace

PageAllocator::PageAllocator(const char* name, MemLabelId label)
    : m_Label(label), m_Name(name != nullptr ? name : ""), m_PageCount(0), m_Pages()
{
}

PageAllocator::~PageAllocator() { Reset(); }

void* PageAllocator::AllocatePage(size_t size)
{
    // Take a page number only while one is left: a plain increment would let every refused
    // request push the count further past the table, and Reset would then read beyond it.
    int32_t index = m_PageCount.load(std::memory_order_relaxed);
    // A failed exchange reloads index, so the limit is tested again on each pass. Relaxed order is
    // enough, since the count only has to give out distinct numbers.
    do
    {
        if (index >= kMaxPages)
        {
            char message[1024];
            std::snprintf(message, sizeof(message), "%s Page Allocator out of memory. Maximum allowed memory: %s",
                          m_Name, FormatByteCount(kMaxAllowedBytes).text);
            AllocatorLogWithMode(message, kPageExhaustedLogMode);
            return nullptr;
        }
    } while (!m_PageCount.compare_exchange_weak(index, index + 1, std::memory_order_relaxed));

    void* page = AllocateWithLabel(size, kPageAlignment, m_Label, kAllocateOptionNone, "", __LINE__);
    m_Pages[index] = page;
    return page;
}

void PageAllocator::Reset()
{
    const int32_t count = m_PageCount.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < count; ++i)
    {
        FreeWithLabel(m_Pages[i], m_Label);
        m_Pages[i] = nullptr;
    }
    m_PageCount.store(0, std::memory_order_relaxed);
}

PageAllocationCursor::PageAllocationCursor() : page(nullptr), usedBytes(0), pageSize(0), allocator(nullptr) {}

PageAllocationCursor::PageAllocationCursor(PageAllocator& pageAllocator)
    : page(nullptr), usedBytes(0), pageSize(0), allocator(&pageAllocator)
{
    AcquireNewPage(PageAllocator::kDefaultPageSize);
}

void PageAllocationCursor::Clear()
{
    page = nullptr;
    usedBytes = 0;
    pageSize = 0;
    allocator = nullptr;
}

void* PageAllocationCursor::AcquireNewPage(int32_t size)
{
    // A negative size gives no page; cast to size_t it would become an enormous request.
    page = allocator != nullptr && size >= 0 ? static_cast<char*>(allocator->AllocatePage(size_t(size))) : nullptr;
    usedBytes = 0;
    pageSize = page != nullptr ? size : 0;
    return page;
}

void* AllocateFromPageCursor(PageAllocationCursor& cursor, size_t size, size_t alignment)
{
    // Rounds up to the alignment: 100 used bytes at alignment 16 give (100 + 15) & ~15 = 112.
    size_t offset = (static_cast<size_t>(cursor.usedBytes) + alignment - 1) & ~(alignment - 1);
    if (cursor.page == nullptr || offset + size > static_cast<size_t>(cursor.pageSize))
    {
        // The rest of the old page stays unused. A record above 0x8000 bytes gets a page of
        // exactly its own size.
        const size_t pageSize = std::max(size, static_cast<size_t>(PageAllocator::kDefaultPageSize));
        if (cursor.AcquireNewPage(static_cast<int32_t>(pageSize)) == nullptr)
            return nullptr;
        offset = 0;
    }
    cursor.usedBytes = static_cast<int32_t>(offset + size);
    return cursor.page + offset;
}
