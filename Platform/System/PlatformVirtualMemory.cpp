/*
 * Maps, protects and releases pages through the system calls, turning their failures into null or
 * false. Addresses passed back in must be page-aligned, which the page size lets callers arrange.
 */
#include "Platform/System/PlatformVirtualMemory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace Platform
{
size_t GetPageSize()
{
    static const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return pageSize;
}

void* MapPages(void* hint, size_t length)
{
    void* p = mmap(hint, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool UnmapPages(void* address, size_t length) { return munmap(address, length) == 0; }

bool ProtectPages(void* address, size_t length, PageProtection protection)
{
    // Stays in force for NoAccess, so that touching the pages faults.
    int prot = PROT_NONE;
    if (protection == PageProtection::ReadOnly)
        prot = PROT_READ;
    else if (protection == PageProtection::ReadWrite)
        prot = PROT_READ | PROT_WRITE;
    return mprotect(address, length, prot) == 0;
}

// On these private anonymous mappings, discarded pages read as zero when next touched.
bool DiscardPages(void* address, size_t length) { return madvise(address, length, MADV_DONTNEED) == 0; }
} // namespace Platform
