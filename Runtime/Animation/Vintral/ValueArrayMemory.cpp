/*
 * Turns a table of typed entries into storage: entries are counted by kind, and the counts decide
 * how much is allocated and where each array begins. A value array is one block, record first and
 * elements behind, so one Deallocate releases it. Constants, flag records and weight records keep
 * their elements in a second allocation, which is released before the record. A failed allocation
 * gives null, and a record whose elements could not be allocated is given back first.
 */
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include "Runtime/Animation/Vintral/InPlaceAllocator.h"

#include <cstring>
#include <new>

namespace vintral
{
namespace
{
struct KindCounts
{
    uint32_t positions = 0, rotations = 0, scales = 0, floats = 0, ints = 0, bools = 0;
};

// Bools and triggers are counted together because they share one array. Entries of another type,
// such as the fresh kLastType, add nothing, and a null entry array gives zero counts whatever
// m_Count says.
KindCounts CountKinds(const ValueArrayConstant& constant)
{
    KindCounts counts;
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; entries != nullptr && i < constant.m_Count; ++i)
    {
        switch (entries[i].m_Type)
        {
        case kPositionType: ++counts.positions; break;
        case kQuaternionType: ++counts.rotations; break;
        case kScaleType: ++counts.scales; break;
        case kFloatType: ++counts.floats; break;
        case kIntType: ++counts.ints; break;
        case kBoolType:
        case kTriggerType: ++counts.bools; break;
        default: break;
        }
    }
    return counts;
}

// An empty slot gets a null pointer rather than the address where its elements would have begun,
// which may belong to the next array or lie past the block.
template <typename T> void SetSlot(uint32_t& countField, OffsetPtr<T>& pointer, uint32_t count, T* elements)
{
    countField = count;
    pointer.Set(count == 0 ? nullptr : elements);
}

// A flag or weight record (five slots of the same names) with its one element block, in the
// block order positions, rotations, scales, floats, integers; slot 0's pointer holds the block
// start even when it has no elements, so releasing its target releases every element.
template <typename T, typename Record>
Record* NewSlotRecord(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(Record), alignof(Record));
    if (memory == nullptr)
        return nullptr;
    Record* record = new (memory) Record();
    const KindCounts k = CountKinds(constant);
    // Bools are left out, since these records have no slot for them; a constant with only bools
    // and triggers gives a record with no block.
    const uint32_t total = k.positions + k.rotations + k.scales + k.floats + k.ints;
    if (total == 0)
        return record;
    T* block = static_cast<T*>(allocator.Allocate(sizeof(T) * total, alignof(T)));
    if (block == nullptr)
    {
        allocator.Deallocate(record);
        return nullptr;
    }
    std::memset(static_cast<void*>(block), 0, sizeof(T) * total);
    T* cursor = block;
    // With 0 positions, 2 rotations, 0 scales and 3 floats, the positions slot gets count 0 but
    // the block start, rotations get the same address, scales null and floats block + 2. The order
    // of the calls below, not the field order of the record, fixes the layout.
    auto place = [&cursor](uint32_t& countField, OffsetPtr<T>& pointer, uint32_t count, bool first)
    {
        countField = count;
        pointer.Set(count == 0 && !first ? nullptr : cursor);
        cursor += count;
    };
    place(record->m_PositionCount, record->m_PositionValues, k.positions, true);
    place(record->m_QuaternionCount, record->m_QuaternionValues, k.rotations, false);
    place(record->m_ScaleCount, record->m_ScaleValues, k.scales, false);
    place(record->m_FloatCount, record->m_FloatValues, k.floats, false);
    place(record->m_IntCount, record->m_IntValues, k.ints, false);
    return record;
}

// The positions pointer is the address Allocate returned, so it is released even when
// m_PositionCount is 0; testing the count instead would leak the block. The block goes first
// because its address is read from the record.
template <typename Record> void FreeSlotRecord(Record* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    if (!record->m_PositionValues.IsNull())
        allocator.Deallocate(record->m_PositionValues.Get());
    allocator.Deallocate(record);
}
} // namespace

// Entries get id 0, the given type and the indices 0 to count - 1, so the new table describes
// count values of a single kind.
ValueArrayConstant* NewValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayConstant), alignof(ValueArrayConstant));
    if (memory == nullptr)
        return nullptr;
    ValueArrayConstant* constant = new (memory) ValueArrayConstant();
    if (count == 0)
        return constant;
    void* entries = allocator.Allocate(sizeof(ValueConstant) * count, alignof(ValueConstant));
    if (entries == nullptr)
    {
        allocator.Deallocate(constant);
        return nullptr;
    }
    ValueConstant* values = static_cast<ValueConstant*>(entries);
    for (uint32_t i = 0; i < count; ++i)
        new (values + i) ValueConstant{0, type, i};
    constant->m_Count = count;
    constant->m_ValueArray.Set(values);
    return constant;
}

// Copies the first count entries with their ids, types and indices. The constant must hold at
// least that many; its own m_Count is not consulted.
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                            memory::Allocator& allocator)
{
    ValueArrayConstant* clone = NewValueArrayConstant(kLastType, count, allocator);
    if (clone != nullptr && count != 0)
        std::memcpy(clone->m_ValueArray.Get(), constant.m_ValueArray.Get(), sizeof(ValueConstant) * count);
    return clone;
}

void FreeValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    if (!constant->m_ValueArray.IsNull())
        allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

// A linear scan, so the entries need no order. The result is a position in the entry table; the
// element's place in its kind's array is that entry's m_Index.
int32_t LookupValueIndexByID(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (uint32_t i = 0; entries != nullptr && i < constant->m_Count; ++i)
        if (entries[i].m_ID == id)
            return static_cast<int32_t>(i);
    return -1;
}

ValueArray* NewValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const KindCounts k = CountKinds(constant);
    // Positions, rotations and scales are counted at 16 bytes each, so float3 must be as wide as
    // float4. Two positions, one rotation, three floats and one bool need 96 + 16 * 3 + 4 * 3 + 1
    // = 157 bytes.
    const size_t size = sizeof(ValueArray) + 16 * (size_t(k.positions) + k.rotations + k.scales) +
                        4 * (size_t(k.floats) + k.ints) + k.bools;
    void* block = allocator.Allocate(size, 64);
    if (block == nullptr)
        return nullptr;
    // The block is 64-aligned and the record 96 bytes, so the pieces follow without gaps.
    memory::InPlaceAllocator pieces(block, size);
    ValueArray* values = new (pieces.Allocate(sizeof(ValueArray), 8)) ValueArray();
    // Pieces are taken from the widest alignment to the narrowest, so none needs padding; another
    // order could need more than the computed size.
    float3* positions = static_cast<float3*>(pieces.Allocate(16 * size_t(k.positions), 16));
    float4* rotations = static_cast<float4*>(pieces.Allocate(16 * size_t(k.rotations), 16));
    float3* scales = static_cast<float3*>(pieces.Allocate(16 * size_t(k.scales), 16));
    float* floats = static_cast<float*>(pieces.Allocate(4 * size_t(k.floats), 4));
    int32_t* ints = static_cast<int32_t*>(pieces.Allocate(4 * size_t(k.ints), 4));
    bool* bools = static_cast<bool*>(pieces.Allocate(k.bools, 1));
    for (uint32_t i = 0; i < k.positions; ++i)
        new (positions + i) float3(0.0f, 0.0f, 0.0f);
    // The neutral start is the identity for rotations and one for scales, so these cannot be
    // zeroed like the arrays below.
    for (uint32_t i = 0; i < k.rotations; ++i)
        new (rotations + i) float4(kQuaternionIdentity);
    for (uint32_t i = 0; i < k.scales; ++i)
        new (scales + i) float3(1.0f, 1.0f, 1.0f);
    std::memset(floats, 0, 4 * size_t(k.floats));
    std::memset(ints, 0, 4 * size_t(k.ints));
    std::memset(bools, 0, k.bools);
    SetSlot(values->m_PositionCount, values->m_PositionValues, k.positions, positions);
    SetSlot(values->m_QuaternionCount, values->m_QuaternionValues, k.rotations, rotations);
    SetSlot(values->m_ScaleCount, values->m_ScaleValues, k.scales, scales);
    SetSlot(values->m_FloatCount, values->m_FloatValues, k.floats, floats);
    SetSlot(values->m_IntCount, values->m_IntValues, k.ints, ints);
    SetSlot(values->m_BoolCount, values->m_BoolValues, k.bools, bools);
    return values;
}

ValueArray* NewFloatValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const uint32_t n = CountKinds(constant).floats;
    const size_t size = sizeof(ValueArray) + 4 * size_t(n);
    void* block = allocator.Allocate(size, 64);
    if (block == nullptr)
        return nullptr;
    ValueArray* values = new (block) ValueArray();
    // The float array begins directly behind the record. The other slots keep count 0 and null, so
    // loops over them do nothing, while a float entry's m_Index means the same as in a full array.
    float* floats = reinterpret_cast<float*>(values + 1);
    std::memset(floats, 0, 4 * size_t(n));
    SetSlot(values->m_FloatCount, values->m_FloatValues, n, floats);
    return values;
}

void FreeValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        allocator.Deallocate(values);
}

ValueFlagArray* NewValueFlagArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return NewSlotRecord<uint8_t, ValueFlagArray>(constant, allocator);
}

void FreeValueFlagArray(ValueFlagArray* flags, memory::Allocator& allocator) { FreeSlotRecord(flags, allocator); }

// Floats sit in slot 4 of the record but before the integers in the block.
ValueWeightArray* NewValueWeightArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return NewSlotRecord<float, ValueWeightArray>(constant, allocator);
}

void FreeValueWeightArray(ValueWeightArray* weights, memory::Allocator& allocator)
{
    FreeSlotRecord(weights, allocator);
}
} // namespace vintral
