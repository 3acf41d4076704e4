#pragma once
// The allocator behind the global operator new and delete once the memory manager is set up
// ("IOS new_delete", label NewDelete): plain system-heap blocks, aligned ones when the alignment
// exceeds 8. It keeps no statistics. Ownership is tracked in a pointer set of its own, so Owns
// never asks the system heap about a pointer it did not hand out (a foreign pointer, such as a
// block inside another allocator's pool, is answered from the set alone).
//
// Thread-safe (the set has its own locks; the system heap is thread-safe).
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/SystemPointerSet.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
  public:
    explicit IphoneNewLabelAllocator(const char* name = "IOS new_delete") : BaseAllocator(name) {}

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool DeallocateIfOwned(void* ptr) override;
    bool Owns(const void* ptr) const override;
    // The system heap's size of the block; 0 for a pointer this allocator does not own.
    size_t GetAllocationSize(const void* ptr) const override;

    size_t GetTrackedBlockCount() const { return m_Blocks.Size(); }

  private:
    SystemPointerSet m_Blocks;
};
