#pragma once
// Moving sampled curve values (one float per curve, as a clip sample buffer holds them) into a
// value array through per-entry curve indices, with the defaults for entries no curve drives.
#include "Runtime/Animation/Vintral/Float4.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <cstdint>

namespace vintral
{
// Per value-array entry the first curve of its value, -1 for none. Arrays are as long as the
// target's count of that kind; an integer whose table flag is set reads the 32-bit integer at
// table base + stride x (truncated curve value), 0 past the table's count.
struct ValueBindingIndices
{
    const int16_t* m_PositionIndices = nullptr;
    const int16_t* m_QuaternionIndices = nullptr;
    const int16_t* m_EulerIndices = nullptr;
    const int16_t* m_EulerOrders = nullptr;
    const int16_t* m_ScaleIndices = nullptr;
    const int16_t* m_FloatIndices = nullptr;
    const int16_t* m_IntIndices = nullptr;
    // Per integer entry non-zero when it reads the table (the clip binding entry's flags).
    const int16_t* m_IntFromTable = nullptr;
    const uint8_t* m_TableBase = nullptr;
    uint32_t m_TableCount = 0;
};

// A null read mask allows every entry.
inline bool ReadMaskAllows(const ValueFlagArray* mask, OffsetPtr<uint8_t> ValueFlagArray::*slot, uint32_t i)
{
    return mask == nullptr || (mask->*slot)[i] != 0;
}

// Euler angles in degrees to a quaternion in one of the six rotation orders (0 to 5).
float4 QuaternionFromEulerDegrees(const float4& degrees, int32_t order);

// Every kind; entries whose read-mask byte is 0 are skipped (integers take no mask). Written
// flags get 1 for a curve value and defaultFlag for a default. A null mask reads every entry.
void FillValuesFromCurves(const ValueArray& defaults, const float* curves, const ValueBindingIndices& bindings,
                          uint32_t tableStride, ValueArray& target, ValueFlagArray& written, uint8_t defaultFlag,
                          const ValueFlagArray* readMask);
// Float entries only, as above.
void FillFloatValuesFromCurves(const ValueArray& defaults, const float* curves, const ValueBindingIndices& bindings,
                               ValueArray& target, ValueFlagArray& written, uint8_t defaultFlag,
                               const ValueFlagArray* readMask);
// One transform's position, rotation and scale entries (each -1 for none), unmasked.
void FillTransformValuesFromCurves(int32_t position, int32_t rotation, int32_t scale, const ValueArray& defaults,
                                   const float* curves, const ValueBindingIndices& bindings, ValueArray& target,
                                   ValueFlagArray& written, uint8_t defaultFlag);
} // namespace vintral
