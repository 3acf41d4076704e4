#pragma once
// A controller's clips by clip id: per entry the clip constant and the arrays its binding owns
// (filled when the controller binds), plus the value constant of all the bindings.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"
#include "Runtime/Animation/Vintral/ValueArray.h"

#include <cstdint>

namespace vintral
{
struct ClipBindingEntry
{
    const ClipMuscleConstant* m_Clip = nullptr;
    uint32_t m_Count = 0;
    // Released sixth, seventh, first, second, fifth, third, fourth.
    void* m_Arrays[7] = {};
    uint64_t m_Word = 0;
};

struct ClipBindingTable
{
    uint32_t m_Count = 0;
    ClipBindingEntry* m_Entries = nullptr;
    ValueArrayConstant* m_Bindings = nullptr;
    int32_t m_First = -1;
    int32_t m_Second = -1;
    uint64_t m_Word = 0;
};
static_assert(sizeof(ClipBindingTable) == 40);

ClipBindingTable* CreateClipBindingTable(uint32_t count, memory::Allocator& allocator);
// The entries' owned arrays, the entry block, the binding constant, then the table.
void DestroyClipBindingTable(ClipBindingTable* table, memory::Allocator& allocator);
// The clip of an id, null past the table or where the entry holds none.
const ClipMuscleConstant* GetBoundClip(const ClipBindingTable* table, uint32_t clipId);
} // namespace vintral
