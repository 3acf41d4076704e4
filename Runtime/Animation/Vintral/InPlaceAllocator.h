#pragma once
// Carves records out of one block the caller owns and has sized beforehand; null when the
// block is exhausted, which marks an error in the caller's size computation.
#include "Runtime/Animation/Vintral/Allocator.h"

#include <cstddef>
#include <cstdint>

namespace vintral
{
namespace memory
{
class InPlaceAllocator : public Allocator
{
  public:
    InPlaceAllocator(void* blockStart, size_t blockSize);
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override {}
    const uint8_t* GetCursor() const { return m_Cursor; }

  private:
    uint8_t* m_Cursor;
    uint8_t* m_BlockStart;
    size_t m_BlockSize;
};
} // namespace memory
} // namespace vintral
