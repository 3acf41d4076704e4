#pragma once
// The allocator interface of the runtime's constant blobs and working memory. Blob records are
// plain data that never free themselves, so the interface has no virtual destructor: owners
// destroy the concrete allocator they hold.
#include <cstddef>

namespace vintral
{
namespace memory
{
class Allocator
{
  public:
    // size bytes at the alignment (a power of two), or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

  protected:
    ~Allocator() = default;
};
} // namespace memory

// Frees one block; null is ignored.
inline void ReleaseBlock(void* block, memory::Allocator& allocator)
{
    if (block != nullptr)
        allocator.Deallocate(block);
}
} // namespace vintral
