/*
 * Keeps the set of block addresses as bits in trees, one tree per upper half. Split cuts a pointer
 * into a key and five indices, FindRegion or AcquireRegion turns the key into a region, and
 * Insert, Remove and Contains walk down from its root. A node's count is the number of its
 * children, or of set bits in a leaf; Remove frees a node when its count reaches zero, and Insert
 * takes back the nodes it made when it fails. A region is in use exactly while its root is set.
 * NewNode and FreeNode keep the byte counters in step with the nodes.
 */
#include "Runtime/Allocator/AllocationOwnershipMap.h"

#include "Platform/System/PlatformSystemHeap.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

namespace
{
// `key` picks the region; the rest are the steps down its tree, from the root's child to the bit
// in a leaf word.
struct Indices
{
    uint32_t key;
    uint32_t high, low, mid, word, bit;
};

// The lowest four bits are dropped, so addresses in the same 16 bytes give the same indices.
// 0x7f1234567890 has key 0x7f12 and lower half 0x34567890, which splits into high 26, low 21, mid
// 19, word 12, bit 9.
Indices Split(const void* ptr)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(ptr);
    const uint32_t lo = static_cast<uint32_t>(address);
    return {static_cast<uint32_t>(address >> 32),
            (lo >> 25) & 127,
            (lo >> 18) & 127,
            (lo >> 13) & 31,
            (lo >> 9) & 15,
            (lo >> 4) & 31};
}
// The 4 GiB window of memory an upper-32-bit key stands for.
constexpr uint32_t kSizeClassKeyBits = static_cast<uint32_t>(Platform::kSystemHeapSizeClassAddressBits >> 32);
// Keys that differ only in the size-class bits give the same window. Where the heap has no such
// bits, each key is its own window.
constexpr uint32_t MemoryWindow(uint32_t key) { return key & ~kSizeClassKeyBits; }
} // namespace

AllocationOwnershipMap::~AllocationOwnershipMap()
{
    for (Region& region : m_Regions)
        FreeTree(region.root);
    for (int i = 0; i < m_OverflowCapacity; ++i)
        FreeTree(m_OverflowRegions[i].root);
    Platform::SystemFree(m_OverflowRegions);
    // FreeTree leaves the counters alone, so the whole sum is taken off the shared counter here,
    // once.
    if (m_BookkeepingBytes)
        *m_BookkeepingBytes -= m_NodeBytes;
}

// Frees children before their parent, since the parent holds the pointers to them.
void AllocationOwnershipMap::FreeTree(Node128High* root)
{
    if (!root)
        return;
    for (Node128Low* low : root->children)
    {
        if (!low)
            continue;
        for (Node32* mid : low->children)
        {
            if (!mid)
                continue;
            for (Leaf* leaf : mid->children)
                Platform::SystemFree(leaf);
            Platform::SystemFree(mid);
        }
        Platform::SystemFree(low);
    }
    Platform::SystemFree(root);
}

void* AllocationOwnershipMap::NewNode(size_t bytes)
{
    // Insert relies on the zero fill: a new node starts with a zero count and null children, or no
    // bits set.
    void* node = SystemCallocChecked(1, bytes);
    if (node)
    {
        m_NodeBytes += bytes;
        if (m_BookkeepingBytes)
            *m_BookkeepingBytes += bytes;
    }
    return node;
}

// `bytes` must be the size the node was created with, or both counters drift.
void AllocationOwnershipMap::FreeNode(void* node, size_t bytes)
{
    Platform::SystemFree(node);
    m_NodeBytes -= bytes;
    if (m_BookkeepingBytes)
        *m_BookkeepingBytes -= bytes;
}

AllocationOwnershipMap::Region* AllocationOwnershipMap::FindRegion(uint32_t key) const
{
    // Region 0 belongs to the addresses below 4 GiB for good; the others are bound to a key while
    // they hold a table.
    if (key == 0)
        return const_cast<Region*>(&m_Regions[0]);
    // A released region keeps its old key, so the root has to be tested as well. Region 0 is
    // returned above even without a root, which is why callers test it.
    for (int i = 1; i < kRegionCount; ++i)
        if (m_Regions[i].root && m_Regions[i].key == key)
            return const_cast<Region*>(&m_Regions[i]);
    for (int i = 0; i < m_OverflowCapacity; ++i)
        if (m_OverflowRegions[i].root && m_OverflowRegions[i].key == key)
            return &m_OverflowRegions[i];
    return nullptr;
}

// The region returned may have no root yet; until Insert gives it one it still counts as free.
// Growing the overflow table moves its regions, so a Region pointer must not be kept across a
// call.
AllocationOwnershipMap::Region* AllocationOwnershipMap::AcquireRegion(uint32_t key)
{
    if (Region* region = FindRegion(key))
        return region;
    // Asked before the key is stored, as the answer depends on the keys already in use. The given
    // flag is never reset, so there is one warning in the map's lifetime.
    if (!m_RegionWarningGiven && OpensSixthWindow(key))
    {
        m_RegionWarningGiven = true;
        m_RegionWarningPending = true;
    }
    for (int i = 1; i < kRegionCount; ++i)
        if (!m_Regions[i].root)
        {
            m_Regions[i].key = key;
            return &m_Regions[i];
        }

    // A sixth distinct upper half: tracked in the overflow table so the blocks stay owned (a lost
    // block would later reach the system free through the owner search).
    for (int i = 0; i < m_OverflowCapacity; ++i)
        if (!m_OverflowRegions[i].root)
        {
            m_OverflowRegions[i].key = key;
            return &m_OverflowRegions[i];
        }
    // Capacities run 4, 8, 16 and so on. The table's own memory is not part of the node bytes.
    const int capacity = m_OverflowCapacity ? m_OverflowCapacity * 2 : 4;
    Region* grown = static_cast<Region*>(SystemCallocChecked(capacity, sizeof(Region)));
    // The old table is still in place and untouched, so the blocks already recorded stay recorded.
    if (!grown)
        return nullptr;
    if (m_OverflowRegions)
        std::memcpy(grown, m_OverflowRegions, sizeof(Region) * m_OverflowCapacity);
    Platform::SystemFree(m_OverflowRegions);
    // The first slot past the old ones: growing from 4 to 8 hands out index 4, and the zero fill
    // leaves 5 to 7 free.
    Region* region = &grown[m_OverflowCapacity];
    m_OverflowRegions = grown;
    m_OverflowCapacity = capacity;
    region->key = key;
    return region;
}

bool AllocationOwnershipMap::OpensSixthWindow(uint32_t key) const
{
    const uint32_t window = MemoryWindow(key);
    // Window 0 has its place reserved whether or not it holds blocks, so it never counts as a new
    // one.
    if (window == 0)
        return false;
    // Distinct windows other than 0 among the keys in use; a handful at most.
    uint32_t windows[kRegionCount - 1];
    int windowCount = 0;
    // Returns false as soon as a region in use shares the new key's window, which settles the
    // question; true means keep looking.
    auto countWindowOf = [&](const Region& region)
    {
        if (!region.root)
            return true;
        const uint32_t inUse = MemoryWindow(region.key);
        if (inUse == window)
            return false;
        if (inUse == 0)
            return true;
        for (int i = 0; i < windowCount; ++i)
            if (windows[i] == inUse)
                return true;
        // Keeps the array within its four entries. Further windows need no storing, since a full
        // array already decides the result.
        if (windowCount < kRegionCount - 1)
            windows[windowCount++] = inUse;
        return true;
    };
    for (const Region& region : m_Regions)
        if (!countWindowOf(region))
            return false;
    for (int i = 0; i < m_OverflowCapacity; ++i)
        if (!countWindowOf(m_OverflowRegions[i]))
            return false;
    // With four other windows in use plus window 0, the new one is the sixth. Twelve keys that
    // share one window fill only one entry here.
    return windowCount == kRegionCount - 1;
}

// Recording a block twice succeeds and changes nothing the second time. On failure the tree is as
// it was before the call.
bool AllocationOwnershipMap::Insert(const void* ptr)
{
    const Indices at = Split(ptr);
    Region* region = AcquireRegion(at.key);
    if (!region)
        return false;

    // Create missing nodes top-down, remembering what was made so a failure leaves no empty node.
    bool madeRoot = false, madeLow = false, madeMid = false;
    if (!region->root)
    {
        region->root = static_cast<Node128High*>(NewNode(sizeof(Node128High)));
        if (!region->root)
            return false;
        madeRoot = true;
    }
    Node128High* root = region->root;
    // A reference to the parent's slot, so assigning the new node also links it.
    Node128Low*& low = root->children[at.high];
    if (!low)
    {
        low = static_cast<Node128Low*>(NewNode(sizeof(Node128Low)));
        if (!low)
            goto undo;
        madeLow = true;
        ++root->count;
    }
    {
        // The inner block ends the scope of `mid`, `leaf` and `mask` before the label; C++ does
        // not let a goto jump over their initialisation into the same scope.
        Node32*& mid = low->children[at.low];
        if (!mid)
        {
            mid = static_cast<Node32*>(NewNode(sizeof(Node32)));
            if (!mid)
                goto undo;
            madeMid = true;
            ++low->count;
        }
        Leaf*& leaf = mid->children[at.mid];
        if (!leaf)
        {
            leaf = static_cast<Leaf*>(NewNode(sizeof(Leaf)));
            if (!leaf)
                goto undo;
            ++mid->count;
        }
        const uint32_t mask = 1u << at.bit;
        // The count rises only for a bit that was clear, otherwise a repeated Insert would keep
        // the leaf from ever being freed.
        if (!(leaf->words[at.word] & mask))
        {
            leaf->words[at.word] |= mask;
            ++leaf->count;
        }
        return true;
    }

undo:
    // Only nodes made by this call are taken back, lowest first, since each is reached through its
    // parent. If the leaf could not be had under a new mid in an existing low, only the mid goes
    // and low's count drops back. A leaf needs no undoing, being the last node made.
    if (madeMid)
    {
        FreeNode(root->children[at.high]->children[at.low], sizeof(Node32));
        root->children[at.high]->children[at.low] = nullptr;
        --root->children[at.high]->count;
    }
    if (madeLow)
    {
        FreeNode(root->children[at.high], sizeof(Node128Low));
        root->children[at.high] = nullptr;
        --root->count;
    }
    if (madeRoot)
    {
        FreeNode(root, sizeof(Node128High));
        region->root = nullptr;
    }
    return false;
}

bool AllocationOwnershipMap::Remove(const void* ptr)
{
    const Indices at = Split(ptr);
    Region* region = FindRegion(at.key);
    if (!region || !region->root)
        return false;
    Node128High* root = region->root;
    Node128Low* low = root->children[at.high];
    if (!low)
        return false;
    Node32* mid = low->children[at.low];
    if (!mid)
        return false;
    Leaf* leaf = mid->children[at.mid];
    if (!leaf)
        return false;
    const uint32_t mask = 1u << at.bit;
    // Leaves before any count is touched, so removing an unrecorded address cannot unbalance the
    // tree.
    if (!(leaf->words[at.word] & mask))
        return false;

    leaf->words[at.word] &= ~mask;
    // From here each level is freed only if the one below it just became empty. Removing the only
    // block of a region gives back 68 + 264 + 1032 + 1032 = 2396 bytes.
    if (--leaf->count > 0)
        return true;
    FreeNode(leaf, sizeof(Leaf));
    mid->children[at.mid] = nullptr;
    if (--mid->count > 0)
        return true;
    FreeNode(mid, sizeof(Node32));
    low->children[at.low] = nullptr;
    if (--low->count > 0)
        return true;
    FreeNode(low, sizeof(Node128Low));
    root->children[at.high] = nullptr;
    if (--root->count > 0)
        return true;
    FreeNode(root, sizeof(Node128High));
    // Frees the region too: unless it is region 0, AcquireRegion may now bind it to another key.
    region->root = nullptr;
    return true;
}

// True for any address within the 16 bytes of a recorded one, not just the block's start.
bool AllocationOwnershipMap::Contains(const void* ptr) const
{
    const Indices at = Split(ptr);
    const Region* region = FindRegion(at.key);
    if (!region || !region->root)
        return false;
    const Node128Low* low = region->root->children[at.high];
    if (!low)
        return false;
    const Node32* mid = low->children[at.low];
    if (!mid)
        return false;
    const Leaf* leaf = mid->children[at.mid];
    return leaf && (leaf->words[at.word] & (1u << at.bit)) != 0;
}

int AllocationOwnershipMap::GetRegionsInUse() const
{
    int count = 0;
    // Counts roots, not keys, so region 0 is included only while it holds blocks.
    for (const Region& region : m_Regions)
        count += region.root != nullptr;
    for (int i = 0; i < m_OverflowCapacity; ++i)
        count += m_OverflowRegions[i].root != nullptr;
    return count;
}
