#pragma once
// Creation, lookup and release of value arrays and their two companions of the same shape: a
// byte per value (`ValueFlagArray`: a mask, or which values an operation wrote) and a float per
// value (`ValueWeightArray`: accumulated blend weights). Everything comes from the caller's
// allocator; every release accepts null.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/ValueArray.h"

#include <cstdint>

namespace vintral
{
// Positions, rotations, scales, floats and integers; no bool slot.
struct ValueFlagArray
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
};
static_assert(sizeof(ValueFlagArray) == 80);

// Integers come before floats here, unlike the other two records.
struct ValueWeightArray
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
};
static_assert(sizeof(ValueWeightArray) == 80);

ValueArrayConstant* NewValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                            memory::Allocator& allocator);
void FreeValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// The first entry with the id, or -1 (also for a null constant).
int32_t LookupValueIndexByID(const ValueArrayConstant* constant, uint32_t id);

// One block holding the record and all its elements; null when the allocator fails.
ValueArray* NewValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
ValueArray* NewFloatValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void FreeValueArray(ValueArray* values, memory::Allocator& allocator);

ValueFlagArray* NewValueFlagArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void FreeValueFlagArray(ValueFlagArray* flags, memory::Allocator& allocator);
ValueWeightArray* NewValueWeightArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void FreeValueWeightArray(ValueWeightArray* weights, memory::Allocator& allocator);
} // namespace vintral
