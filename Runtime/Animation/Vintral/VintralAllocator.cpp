/*
 * Allocation and freeing both use the stored label, so a block returned to its own allocator is
 * freed under the label it came from.
 */
#include "Runtime/Animation/Vintral/VintralAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace vintral
{
namespace memory
{
void* VintralAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateWithLabel(size, alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
}

void VintralAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, m_Label);
}
} // namespace memory
} // namespace vintral
