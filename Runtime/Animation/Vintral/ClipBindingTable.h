#pragma once
// A set of clips by clip id, bound to one layout of values: per entry the clip constant, how many
// of its curves to evaluate and, per slot kind, which of its curves feeds each slot; plus the value
// constant of all the slots. Built by the set's bindings (AnimationSetBindings).
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"
#include "Runtime/Animation/Vintral/ValueArray.h"

#include <cstdint>

namespace vintral
{
// The per-slot arrays of an entry, in this order.
enum ClipBindingArray : int32_t
{
    kPositionCurves = 0,
    kQuaternionCurves,
    kEulerCurves,
    // The Euler rotation order per rotation slot, 0 where unbound.
    kEulerOrders,
    kScaleCurves,
    kFloatCurves,
    kIntegerCurves,
    // 1 per integer slot fed by an object-reference curve, else 0.
    kObjectReferenceFlags,
    kClipBindingArrayCount
};

struct ClipBindingEntry
{
    // Null for a clip that did not resolve or has no runtime data.
    const ClipMuscleConstant* m_Clip = nullptr;
    // The curves to evaluate; those after them feed only constant or unbound values.
    uint32_t m_Count = 0;
    // Instance ids in m_ObjectReferences.
    uint32_t m_ObjectReferenceCount = 0;
    // Indexed by slot: the clip's first curve for it or -1 (orders and flags 0); null when the set
    // has no slot of the kind. Released sixth, seventh, first, second, fifth, third, fourth, eighth.
    int16_t* m_Arrays[kClipBindingArrayCount] = {};
    // The clip's object-reference table (instance ids), not owned.
    const int32_t* m_ObjectReferences = nullptr;
};
static_assert(sizeof(ClipBindingEntry) == 88);

struct ClipBindingTable
{
    uint32_t m_Count = 0;
    ClipBindingEntry* m_Entries = nullptr;
    ValueArrayConstant* m_Bindings = nullptr;
    // The slot of the generic float curve "GravityWeight", -1 when absent.
    int32_t m_GravityWeightIndex = -1;
    // Set to 4 by the build.
    int32_t m_BuildMark = -1;
    // Any clip has motion or root curves.
    uint64_t m_HasRootMotion = 0;
};
static_assert(sizeof(ClipBindingTable) == 40);

ClipBindingTable* CreateClipBindingTable(uint32_t count, memory::Allocator& allocator);
// The entries' owned arrays, the entry block, the binding constant, then the table.
void DestroyClipBindingTable(ClipBindingTable* table, memory::Allocator& allocator);
// The clip of an id, null past the table or where the entry holds none.
const ClipMuscleConstant* GetBoundClip(const ClipBindingTable* table, uint32_t clipId);
} // namespace vintral
