/*
 * Describes which values exist and stores them: a constant's entries give each value a kind and a
 * place inside that kind's array, and the value record holds one counted array per kind. To reach
 * a value, code reads its entry's type to choose the array and its index to find the element. The
 * records serialize themselves through Transfer, in the order of their fields.
 */
#pragma once
// The binding of a clip's or controller's values (`ValueArrayConstant`: id, type and index per
// value) and the values themselves in one array per kind (`ValueArray`). Blob records.
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"

#include <cstdint>

namespace vintral
{
// The numbers are stored in ValueConstant::m_Type, so renumbering them would change the meaning of
// existing blobs.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    // A fresh, unset record.
    kLastType = 10,
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_Type = kLastType;
    // Counts within the value's own kind, not over the whole table: a position, a float and a
    // second position get 0, 0 and 1.
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_ID", m_ID);
        transfer.Transfer("m_Type", m_Type);
        transfer.Transfer("m_Index", m_Index);
    }
};
static_assert(sizeof(ValueConstant) == 12);

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_ValueArray", m_Count, m_ValueArray);
    }
};
static_assert(sizeof(ValueArrayConstant) == 16);

struct ValueArray
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<float3> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float3> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;

    static const char* GetTypeString() { return "ValueArray"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_PositionValues", m_PositionCount, m_PositionValues);
        TransferBlobArray(transfer, "m_QuaternionValues", m_QuaternionCount, m_QuaternionValues);
        TransferBlobArray(transfer, "m_ScaleValues", m_ScaleCount, m_ScaleValues);
        TransferBlobArray(transfer, "m_FloatValues", m_FloatCount, m_FloatValues);
        TransferBlobArray(transfer, "m_IntValues", m_IntCount, m_IntValues);
        TransferBlobArray(transfer, "m_BoolValues", m_BoolCount, m_BoolValues);
        // Bools are one byte each, so their array can end off the stream's alignment.
        transfer.Align();
    }
};
// Six count-and-pointer pairs of 16 bytes. NewValueArray places 16-aligned elements right behind
// the record, which needs a multiple of 16.
static_assert(sizeof(ValueArray) == 96);
} // namespace vintral
