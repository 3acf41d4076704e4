#pragma once
// An allocator that refuses every request: bound to a custom label, it drives the out-of-memory
// paths of the code under test.
#include "Runtime/Allocator/BaseAllocator.h"

class RefusingAllocator : public BaseAllocator
{
  public:
    RefusingAllocator() : BaseAllocator("ALLOC_REFUSING") {}
    void* Allocate(size_t, size_t) override { return nullptr; }
    void* Reallocate(void*, size_t, size_t) override { return nullptr; }
    void Deallocate(void*) override {}
    bool Owns(const void*) const override { return false; }
    size_t GetAllocationSize(const void*) const override { return 0; }
};
