/*
 * Hands out aligned pieces of a fixed block by moving a cursor forward.
 */
#include "Runtime/Animation/Vintral/InPlaceAllocator.h"

namespace vintral
{
namespace memory
{
InPlaceAllocator::InPlaceAllocator(void* blockStart, size_t blockSize)
    : m_Cursor(static_cast<uint8_t*>(blockStart)), m_BlockStart(static_cast<uint8_t*>(blockStart)),
      m_BlockSize(blockSize)
{
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    // Rounds the cursor up, which needs a power-of-two alignment: address 13 aligned to 8 becomes
    // 16.
    const uintptr_t p =
        (reinterpret_cast<uintptr_t>(m_Cursor) + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_BlockStart) + m_BlockSize;
    // Comparing with the space left avoids overflow in p + size; failure leaves the cursor
    // unmoved.
    if (p > end || size > end - p)
        return nullptr;
    m_Cursor = reinterpret_cast<uint8_t*>(p + size);
    return reinterpret_cast<void*>(p);
}
} // namespace memory
} // namespace vintral
