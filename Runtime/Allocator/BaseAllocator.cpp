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
