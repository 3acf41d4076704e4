/*
 * Registers a private allocator with the memory manager and hands out the resulting label, so what
 * is allocated under that label passes through one table of blocks. Allocate fills a slot,
 * Deallocate clears it, and Reallocate is built from the two. The live figures follow the table,
 * while the allocation counts are running totals that frees do not lower.
 */
#pragma once
// Test helper: a custom memory label whose allocator records every block, so tests can check
// what a container allocates and frees under its label.
#include "Platform/System/PlatformSystemHeap.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class TrackedLabel
{
  public:
    // The manager gets the address of m_Allocator, so that member must be declared before m_Label,
    // and copying is ruled out.
    TrackedLabel() : m_Label(GetMemoryManager().AddCustomAllocator(&m_Allocator)) {}
    ~TrackedLabel() { GetMemoryManager().RemoveCustomAllocator(m_Label); }
    TrackedLabel(const TrackedLabel&) = delete;
    TrackedLabel& operator=(const TrackedLabel&) = delete;

    MemLabelId label() const { return m_Label; }
    operator MemLabelId() const { return m_Label; }

    int live_blocks() const { return m_Allocator.live; }
    size_t live_bytes() const { return m_Allocator.liveBytes; }
    int allocations() const { return m_Allocator.allocations; }
    int reallocations() const { return m_Allocator.reallocations; }
    size_t last_size() const { return m_Allocator.lastSize; }
    size_t last_align() const { return m_Allocator.lastAlign; }
    size_t size_of(const void* ptr) const { return m_Allocator.GetAllocationSize(ptr); }

  private:
    // Blocks are served by the system heap; a fixed table keeps the bookkeeping off the heap.
    class Allocator : public BaseAllocator
    {
      public:
        Allocator() : BaseAllocator("TrackedLabel") {}

        void* Allocate(size_t size, size_t align) override
        {
            void* ptr = Platform::SystemAlignedAlloc(align, size);
            // Empty slots hold a null ptr, so a search for null finds a free one.
            Block* block = find(nullptr);
            if (ptr == nullptr || block == nullptr)
                return nullptr;
            *block = {ptr, size};
            ++live;
            ++allocations;
            liveBytes += size;
            lastSize = size;
            lastAlign = align;
            return ptr;
        }

        void* Reallocate(void* ptr, size_t size, size_t align) override
        {
            Block* old = find(ptr);
            if (old == nullptr)
                return nullptr;
            // Both blocks are live during the copy; if the new one cannot be had, the old one
            // stays valid and recorded.
            void* fresh = Allocate(size, align);
            if (fresh == nullptr)
                return nullptr;
            // The smaller size limits the copy: growing 10 bytes to 20 copies 10, and so does
            // shrinking 20 to 10.
            std::memcpy(fresh, ptr, old->size < size ? old->size : size);
            Deallocate(ptr);
            // Allocate has already counted the new block; this moves that count over to
            // reallocations.
            ++reallocations;
            --allocations;
            return fresh;
        }

        void Deallocate(void* ptr) override
        {
            Block* block = find(ptr);
            if (block == nullptr)
                return;
            --live;
            liveBytes -= block->size;
            *block = {};
            Platform::SystemFree(ptr);
        }

        // The null test is needed because find(nullptr) matches an empty slot.
        bool Owns(const void* ptr) const override { return ptr != nullptr && find(ptr) != nullptr; }
        size_t GetAllocationSize(const void* ptr) const override
        {
            // An empty slot has size 0, so null gives 0 just as an unknown pointer does.
            const Block* block = find(ptr);
            return block ? block->size : 0;
        }

        int live = 0;
        int allocations = 0;
        int reallocations = 0;
        size_t liveBytes = 0;
        size_t lastSize = 0;
        size_t lastAlign = 0;

      private:
        struct Block
        {
            const void* ptr = nullptr;
            size_t size = 0;
        };
        Block* find(const void* ptr) const
        {
            for (const Block& block : m_Blocks)
            {
                if (block.ptr == ptr)
                    return const_cast<Block*>(&block);
            }
            return nullptr;
        }
        Block m_Blocks[256];
    };

    Allocator m_Allocator;
    MemLabelId m_Label;
};
