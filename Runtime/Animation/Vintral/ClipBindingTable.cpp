/*
 * Creates and destroys the table that binds clips to value slots, and looks up a clip by id.
 * Creation makes only the table and its empty entries; the per-slot arrays and the binding
 * constant are attached later and become the table's to free. Destruction must get the allocator
 * they all came from, and leaves the clips and their object-reference tables alone.
 */
#include "Runtime/Animation/Vintral/ClipBindingTable.h"

#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <new>

namespace vintral
{
ClipBindingTable* CreateClipBindingTable(uint32_t count, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipBindingTable), alignof(ClipBindingTable));
    if (memory == nullptr)
        return nullptr;
    ClipBindingTable* table = new (memory) ClipBindingTable();
    if (count == 0)
        return table;
    void* entries = allocator.Allocate(sizeof(ClipBindingEntry) * size_t(count), alignof(ClipBindingEntry));
    if (entries == nullptr)
    {
        allocator.Deallocate(table);
        return nullptr;
    }
    // Construction sets every array pointer to null, which lets a partly filled table be
    // destroyed.
    table->m_Entries = new (entries) ClipBindingEntry[count];
    table->m_Count = count;
    return table;
}

void DestroyClipBindingTable(ClipBindingTable* table, memory::Allocator& allocator)
{
    if (table == nullptr)
        return;
    // Values of ClipBindingArray: floats, integers, positions, quaternions, scales, Euler curves,
    // Euler orders, flags.
    static constexpr int kReleaseOrder[kClipBindingArrayCount] = {5, 6, 0, 1, 4, 2, 3, 7};
    for (uint32_t i = 0; table->m_Entries != nullptr && i < table->m_Count; ++i)
        for (int slot : kReleaseOrder)
            if (table->m_Entries[i].m_Arrays[slot] != nullptr)
                allocator.Deallocate(table->m_Entries[i].m_Arrays[slot]);
    if (table->m_Entries != nullptr)
        allocator.Deallocate(table->m_Entries);
    FreeValueArrayConstant(table->m_Bindings, allocator);
    allocator.Deallocate(table);
}

const ClipMuscleConstant* GetBoundClip(const ClipBindingTable* table, uint32_t clipId)
{
    // An empty table has a count of 0, so its null entry block is never read.
    if (table == nullptr || clipId >= table->m_Count)
        return nullptr;
    return table->m_Entries[clipId].m_Clip;
}
} // namespace vintral
