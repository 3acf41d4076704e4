#include "Runtime/Allocator/BaseAllocator.h"

namespace
{
std::atomic<int32_t> g_AllocatorIdentifierCounter{0};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(g_AllocatorIdentifierCounter.fetch_add(1) + 1)
{
}

bool BaseAllocator::DeallocateIfOwned(void* ptr)
{
    if (!Owns(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void BaseAllocator::RegisterAllocationStats(uint64_t size, uint64_t bookkeeping)
{
    m_UsedBytes += size;
    m_BookKeepingBytes += bookkeeping;
    ++m_NumAllocations;
    if (m_UsedBytes > m_PeakUsedBytes)
        m_PeakUsedBytes = m_UsedBytes;
}

void BaseAllocator::RegisterDeallocationStats(uint64_t size, uint64_t bookkeeping)
{
    m_UsedBytes -= size;
    m_BookKeepingBytes -= bookkeeping;
    --m_NumAllocations;
}
