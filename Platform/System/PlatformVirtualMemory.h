#pragma once
// Page mapping and protection, used by the debug allocator's guard pages.
#include <cstddef>

namespace Platform
{
enum class PageProtection
{
    NoAccess,
    ReadOnly,
    ReadWrite,
};

size_t GetPageSize();
// Maps `length` bytes of zeroed read-write memory, preferably at `hint`. Null on failure.
void* MapPages(void* hint, size_t length);
bool UnmapPages(void* address, size_t length);
bool ProtectPages(void* address, size_t length, PageProtection protection);
// Gives the pages' memory back to the system while keeping the range reserved.
bool DiscardPages(void* address, size_t length);
} // namespace Platform
