#pragma once
// Per-instance working memory freed piece by piece: every request goes to the memory manager
// under one label.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/Allocator.h"

namespace vintral
{
namespace memory
{
class VintralAllocator : public Allocator
{
  public:
    explicit VintralAllocator(MemLabelId label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;

  private:
    MemLabelId m_Label;
};
} // namespace memory
} // namespace vintral
