#pragma once
// The default allocator's record of the blocks it handed out: a sparse bit map with one bit per
// 16 bytes of address space. The upper 32 bits of an address select a region; inside a region
// the lower 32 bits walk a four-level tree:
//   bits 25-31 -> 128-entry node, bits 18-24 -> 128-entry node, bits 13-17 -> 32-entry node,
//   bits 9-12 -> one of the leaf's 16 words of 32 bits, bits 4-8 -> the bit in that word.
// Nodes are created on first use from the zero-filled system heap and freed when their last
// child (or last bit) goes. Addresses below 4 GiB always use region 0; five regions cover the
// usual heap layouts, and a sixth distinct upper half is still tracked (in an overflow table).
// The owner is asked once to log a warning when the blocks come to lie in a sixth 4 GiB window of
// memory: an upper half that differs from the others only in the system heap's size-class bits
// (Platform::kSystemHeapSizeClassAddressBits) lies in the same window, as the heap keeps each size
// class apart by those bits and not by the memory in use.
//
// Not thread-safe: the owning allocator serialises every call under its own mutex. Never
// allocates through the memory manager, so it can be used from inside an allocator.
#include <cstddef>
#include <cstdint>

class AllocationOwnershipMap
{
  public:
    static constexpr int kRegionCount = 5;

    // `bookkeepingBytes`, when given, grows and shrinks by the size of every node created and freed.
    explicit AllocationOwnershipMap(uint64_t* bookkeepingBytes = nullptr) : m_BookkeepingBytes(bookkeepingBytes) {}
    ~AllocationOwnershipMap();
    AllocationOwnershipMap(const AllocationOwnershipMap&) = delete;
    AllocationOwnershipMap& operator=(const AllocationOwnershipMap&) = delete;

    // Records the block starting at `ptr`. False only when a node could not be had from the system.
    bool Insert(const void* ptr);
    // Forgets the block; returns whether it was recorded.
    bool Remove(const void* ptr);
    bool Contains(const void* ptr) const;

    // Node bytes currently held (what the bookkeeping counter was given).
    uint64_t GetNodeBytes() const { return m_NodeBytes; }
    // True once, after an Insert met a sixth memory window: the caller logs the warning outside its
    // lock ("Using memoryadresses from more that 16GB of memory").
    bool TakeRegionWarning()
    {
        bool pending = m_RegionWarningPending;
        m_RegionWarningPending = false;
        return pending;
    }
    // Distinct upper-32-bit keys that currently hold a table.
    int GetRegionsInUse() const;

    struct Leaf
    {
        int32_t count;
        uint32_t words[16];
    };
    struct Node32
    {
        int64_t count;
        Leaf* children[32];
    };
    struct Node128Low
    {
        int64_t count;
        Node32* children[128];
    };
    struct Node128High
    {
        int64_t count;
        Node128Low* children[128];
    };

  private:
    struct Region
    {
        uint32_t key;
        Node128High* root;
    };

    Region* FindRegion(uint32_t key) const;
    Region* AcquireRegion(uint32_t key);
    // Whether a new key opens a sixth window: its window is not among those of the keys in use,
    // which already cover the four beside window 0.
    bool OpensSixthWindow(uint32_t key) const;
    void* NewNode(size_t bytes);
    void FreeNode(void* node, size_t bytes);
    static void FreeTree(Node128High* root);

    Region m_Regions[kRegionCount] = {};
    // Regions for the sixth and later keys; grown by doubling, from the system heap.
    Region* m_OverflowRegions = nullptr;
    int m_OverflowCapacity = 0;
    uint64_t* m_BookkeepingBytes;
    uint64_t m_NodeBytes = 0;
    bool m_RegionWarningPending = false;
    bool m_RegionWarningGiven = false;
};

static_assert(sizeof(AllocationOwnershipMap::Node128High) == 1032);
static_assert(sizeof(AllocationOwnershipMap::Node128Low) == 1032);
static_assert(sizeof(AllocationOwnershipMap::Node32) == 264);
static_assert(sizeof(AllocationOwnershipMap::Leaf) == 68);
