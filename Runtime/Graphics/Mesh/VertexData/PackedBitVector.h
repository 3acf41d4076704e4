#pragma once
// Packed bit vectors: values appended with no gaps, each least significant bit first, bytes
// filling from their lowest bit. The float kind quantises values between m_Start and
// m_Start + m_Range in m_BitSize bits (0-24), the integer kind stores m_BitSize bits (0-32) per
// value, the rotation kind 32 bits per unit quaternion. All three are stored as "PackedBitVector".
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Quaternion.h"

#include <cstddef>
#include <cstdint>

struct PackedFloatVector
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    dynamic_array<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    // The bit size is in range and the data holds every item's bits.
    bool IsConsistent() const;
    void Clear() { *this = PackedFloatVector(); }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_NumItems", m_NumItems);
        transfer.Transfer("m_Range", m_Range);
        transfer.Transfer("m_Start", m_Start);
        transfer.Transfer("m_Data", m_Data);
        transfer.Align();
        transfer.Transfer("m_BitSize", m_BitSize);
        transfer.Align();
    }
};

struct PackedIntVector
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    bool IsConsistent() const;
    void Clear() { *this = PackedIntVector(); }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_NumItems", m_NumItems);
        transfer.Transfer("m_Data", m_Data);
        transfer.Align();
        transfer.Transfer("m_BitSize", m_BitSize);
        transfer.Align();
    }
};

struct PackedQuatVector
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;

    bool IsConsistent() const { return m_Data.size() >= static_cast<size_t>(m_NumItems) * 4; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_NumItems", m_NumItems);
        transfer.Transfer("m_Data", m_Data);
        transfer.Align();
    }
};

// chunkCount chunks of itemsPerChunk floats, each chunk chunkStride bytes after the previous.
void PackFloats(PackedFloatVector& vector, const float* data, int itemsPerChunk, int chunkStride, int chunkCount,
                int bitSize, bool adjustBitSize);
// chunkCount -1: m_NumItems / itemsPerChunk. Reading starts at item firstItem.
void UnpackFloats(const PackedFloatVector& vector, float* destination, int itemsPerChunk, int chunkStride,
                  int firstItem = 0, int chunkCount = -1);
void PackInts(PackedIntVector& vector, const uint32_t* values, size_t count);
void PackInts(PackedIntVector& vector, const uint16_t* values, size_t count);
void UnpackInts(const PackedIntVector& vector, uint32_t* destination);
void UnpackInts(const PackedIntVector& vector, uint16_t* destination);
void PackRotations(PackedQuatVector& vector, const Quaternionf* rotations, size_t count);
void UnpackRotations(const PackedQuatVector& vector, Quaternionf* destination);

// The bytes that count items of bitSize bits take.
inline size_t PackedByteCount(uint64_t count, uint32_t bitSize)
{
    return static_cast<size_t>((count * bitSize + 7) / 8);
}

// Sequential reader of a bit stream; reading past the data gives zero bits.
class BitReader
{
  public:
    BitReader(const uint8_t* data, size_t size, uint64_t firstBit) : m_Data(data), m_Size(size), m_Bit(firstBit) {}

    // bits: 0 to 32.
    uint32_t Read(uint32_t bits)
    {
        const size_t byte = static_cast<size_t>(m_Bit >> 3);
        const uint32_t shift = static_cast<uint32_t>(m_Bit & 7);
        uint64_t window = 0;
        if (byte + 8 <= m_Size)
        {
            for (int i = 0; i < 8; ++i)
                window |= static_cast<uint64_t>(m_Data[byte + i]) << (8 * i);
        }
        else
        {
            for (size_t i = 0; byte + i < m_Size && i < 8; ++i)
                window |= static_cast<uint64_t>(m_Data[byte + i]) << (8 * i);
        }
        m_Bit += bits;
        return static_cast<uint32_t>((window >> shift) & ((uint64_t(1) << bits) - 1));
    }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    uint64_t m_Bit;
};
