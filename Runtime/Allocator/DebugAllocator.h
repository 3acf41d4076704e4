#pragma once
// The guard-page allocator ("ALLOC_DEBUG") that the command-line switch "debugallocator" puts
// behind every label to find memory errors. Each block gets a mapping of its own: the block ends
// right before the mapping's last page (the guard page), so a write past its end faults, and
// freeing unmaps the whole range, so a later use faults too. Mappings are placed at ascending
// addresses (a cursor that only moves up), so a freed range is not handed out again soon.
//
// In front of each block: size (uint64), distance from the mapping start (uint16), mapping length
// minus size (uint16), magic 0xD09F00D (uint32). Blocks are also recorded in a pointer set, so Owns
// never touches memory the allocator did not map. Requests whose layout does not fit those 16-bit
// fields (an alignment of more than about 56 KiB with 4 KiB pages) get null.
//
// Thread-safe: the cursor is atomic, the statistics are under the allocator's mutex.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/SystemPointerSet.h"
#include "Runtime/Primitives/Mutex.h"

#include <atomic>

class DebugAllocator : public BaseAllocator
{
  public:
    enum GuardMode : int
    {
        kGuardAccessible = 0,  // the guard page stays readable and writable
        kGuardReadOnly = 1,    // writes past the block fault
        kGuardInaccessible = 2 // any access past the block faults; the page's memory goes back to the system
    };
    static constexpr uint32_t kMagic = 0xD09F00D;
    static constexpr int kMaxPlacementTries = 33;

    explicit DebugAllocator(const char* name = "ALLOC_DEBUG");

    void SetGuardMode(int mode) { m_GuardMode = mode; }
    int GetGuardMode() const { return m_GuardMode; }

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    // A pointer this allocator did not hand out (a block made before the debug allocator took over,
    // or one freed twice) goes to the memory manager's owner search.
    void Deallocate(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;

    size_t GetPageSize() const { return m_PageSize; }

  private:
    struct BlockHeader
    {
        uint64_t size;
        uint16_t distanceFromMapping;
        uint16_t lengthMinusSize;
        uint32_t magic;
    };
    static_assert(sizeof(BlockHeader) == 16);

    static BlockHeader ReadHeader(const void* ptr);

    size_t m_PageSize;
    std::atomic<uint64_t> m_Cursor;
    int m_GuardMode = kGuardInaccessible;
    Mutex m_StatsMutex;
    SystemPointerSet m_Blocks;
};
