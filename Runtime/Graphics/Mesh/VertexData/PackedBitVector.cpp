/*
 * Squeezes floats, integers and rotations into gap-free bit streams and expands them again. The
 * packers settle how many bits a value takes, size the byte array and push the values through a
 * BitWriter; the unpackers run a BitReader over the same bytes. Nothing in the stream marks where
 * a value begins, so both sides must agree on widths and order, and a change to one has to be
 * mirrored in the other.
 */
#include "Runtime/Graphics/Mesh/VertexData/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Appends values to a caller-owned buffer, keeping only a bit position. It has no size to test
// against, so the buffer must already hold every bit that will be written.
class BitWriter
{
  public:
    explicit BitWriter(uint8_t* data) : m_Data(data) {}

    void Write(uint32_t value, uint32_t bits)
    {
        // Each round fills what is left of the current byte. Writing 5 in 3 bits at bit 6 puts its
        // low two bits (01) at the top of byte 0 and the remaining 1 in bit 0 of byte 1. Zero bits
        // write nothing.
        for (uint32_t done = 0; done < bits;)
        {
            const size_t byte = static_cast<size_t>(m_Bit >> 3);
            const uint32_t shift = static_cast<uint32_t>(m_Bit & 7);
            const uint32_t take = std::min(8 - shift, bits - done);
            const uint32_t part = (value >> done) & ((1u << take) - 1);
            // Bits are ORed in to keep the neighbours that share the byte, so the target bits must
            // be zero beforehand.
            m_Data[byte] = static_cast<uint8_t>(m_Data[byte] | (part << shift));
            done += take;
            m_Bit += take;
        }
    }

  private:
    uint8_t* m_Data;
    uint64_t m_Bit = 0;
};

// Significant bits of the value: 0 for 0, 1 for 1, 2 for 2-3 ...
uint32_t SignificantBits(uint32_t value)
{
    uint32_t bits = 0;
    // The bound is tested first because shifting a 32-bit value by 32 is undefined.
    while (bits < 32 && (value >> bits) != 0)
        ++bits;
    return bits;
}

template <typename T> void PackIntsOf(PackedIntVector& vector, const T* values, size_t count)
{
    // One width serves all values, so a single large one widens every item. An empty or all-zero
    // input gives width 0 and no data.
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    vector.m_NumItems = static_cast<uint32_t>(count);
    vector.m_BitSize = static_cast<uint8_t>(SignificantBits(largest));
    vector.m_Data.resize_initialized(PackedByteCount(count, vector.m_BitSize), 0);
    BitWriter writer(vector.m_Data.data());
    for (size_t i = 0; i < count; ++i)
        writer.Write(values[i], vector.m_BitSize);
}

// The destination needs room for m_NumItems entries. A 16-bit destination keeps only the low 16
// bits of wider items.
template <typename T> void UnpackIntsOf(const PackedIntVector& vector, T* destination)
{
    BitReader reader(vector.m_Data.data(), vector.m_Data.size(), 0);
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
        destination[i] = static_cast<T>(reader.Read(vector.m_BitSize));
}

// Bits of component k of a rotation whose largest component is largest.
uint32_t RotationComponentBits(int k, int largest) { return k == (largest + 1) % 4 ? 9 : 10; }
} // namespace

bool PackedFloatVector::IsConsistent() const
{
    // 24 is the cap PackFloats applies. UnpackFloats does not test the size itself, and its shift
    // of 1u is defined only below 32 bits.
    return m_BitSize <= 24 && m_Data.size() >= PackedByteCount(m_NumItems, m_BitSize);
}

bool PackedIntVector::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= PackedByteCount(m_NumItems, m_BitSize);
}

void PackFloats(PackedFloatVector& vector, const float* data, int itemsPerChunk, int chunkStride, int chunkCount,
                int bitSize, bool adjustBitSize)
{
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    auto valueAt = [&](int chunk, int item)
    {
        float value;
        std::memcpy(&value, bytes + static_cast<size_t>(chunk) * chunkStride + static_cast<size_t>(item) * 4, 4);
        return value;
    };
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            // The running bound is the first argument on purpose: comparisons with a NaN are
            // false, so min and max then return the bound and NaNs do not affect the range.
            lowest = std::min(lowest, valueAt(chunk, item));
            highest = std::max(highest, valueAt(chunk, item));
        }
    vector.m_Range = highest - lowest;
    // Wider ranges get extra bits to hold the step size: a range of 5 adds ceil(2.32) = 3 bits,
    // while ranges up to 1 add none. The finite test keeps an infinite logarithm out of the int
    // conversion.
    if (vector.m_Range > 0 && std::isfinite(vector.m_Range) && adjustBitSize)
        bitSize += std::max(0, static_cast<int>(std::ceil(std::log2(vector.m_Range))));
    // Up to 24 bits, the largest code is still exact as a float.
    bitSize = std::min(bitSize, 24);
    // Equal values need no data, as m_Start alone restores them.
    if (lowest == highest)
        bitSize = 0;
    vector.m_Start = lowest;
    vector.m_NumItems = static_cast<uint32_t>(itemsPerChunk * chunkCount);
    vector.m_BitSize = static_cast<uint8_t>(bitSize);
    vector.m_Data.clear();
    // After the clear, every byte is new and zero, as BitWriter needs when a vector is reused.
    vector.m_Data.resize_initialized(PackedByteCount(vector.m_NumItems, vector.m_BitSize), 0);
    if (bitSize == 0)
        return;
    const float scale = vector.m_Range > 0 ? 1.0f / vector.m_Range : 0.0f;
    const uint32_t top = (1u << bitSize) - 1;
    BitWriter writer(vector.m_Data.data());
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            // Values that are not numbers (or ranges that are not finite) store 0.
            const float t = (valueAt(chunk, item) - vector.m_Start) * scale;
            // Written as t > 0 so that a NaN fails the test and becomes 0.
            const float x = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
            // Rounds to the nearest code: 0.5 of the range in 2 bits is 0.5 * 3 + 0.5 = 2. At 24
            // bits the added half can round up to 2^24, hence the second limit.
            const uint32_t q = std::min(static_cast<uint32_t>(x * static_cast<float>(top) + 0.5f), top);
            writer.Write(q, static_cast<uint32_t>(bitSize));
        }
}

void UnpackFloats(const PackedFloatVector& vector, float* destination, int itemsPerChunk, int chunkStride,
                  int firstItem, int chunkCount)
{
    if (chunkCount == -1)
        chunkCount =
            itemsPerChunk != 0 ? static_cast<int>(vector.m_NumItems / static_cast<uint32_t>(itemsPerChunk)) : 0;
    const uint32_t bits = vector.m_BitSize;
    // Zero bits would divide by zero here. Read(0) returns 0, so the step then drops out and each
    // item becomes m_Start.
    const double step = bits != 0 ? static_cast<double>(vector.m_Range) / static_cast<double>((1u << bits) - 1)
                                  : static_cast<double>(vector.m_Range);
    const double start = vector.m_Start;
    // Widened before multiplying, so a far first item does not overflow 32 bits.
    BitReader reader(vector.m_Data.data(), vector.m_Data.size(), static_cast<uint64_t>(firstItem) * bits);
    auto* bytes = reinterpret_cast<uint8_t*>(destination);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        // Only the floats of a chunk are written; bytes between chunks keep their contents.
        uint8_t* out = bytes + static_cast<size_t>(chunk) * chunkStride;
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const float value = static_cast<float>(step * reader.Read(bits) + start);
            std::memcpy(out + static_cast<size_t>(item) * 4, &value, 4);
        }
    }
}

void PackInts(PackedIntVector& vector, const uint32_t* values, size_t count) { PackIntsOf(vector, values, count); }
void PackInts(PackedIntVector& vector, const uint16_t* values, size_t count) { PackIntsOf(vector, values, count); }
void UnpackInts(const PackedIntVector& vector, uint32_t* destination) { UnpackIntsOf(vector, destination); }
void UnpackInts(const PackedIntVector& vector, uint16_t* destination) { UnpackIntsOf(vector, destination); }

void PackRotations(PackedQuatVector& vector, const Quaternionf* rotations, size_t count)
{
    vector.m_NumItems = static_cast<uint32_t>(count);
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(count * 4, 0);
    BitWriter writer(vector.m_Data.data());
    for (size_t i = 0; i < count; ++i)
    {
        const float q[4] = {rotations[i].x, rotations[i].y, rotations[i].z, rotations[i].w};
        int largest = 0;
        // The component of largest magnitude is left out, as it is at least 0.5 in a unit
        // quaternion and so recovers well from the others. On a tie the lower index wins.
        for (int k = 1; k < 4; ++k)
        {
            if (std::fabs(q[k]) > std::fabs(q[largest]))
                largest = k;
        }
        // Bits 0-1 hold the index and bit 2 the sign, which a square root could not give back.
        // With 9 + 10 + 10 bits for the rest, a rotation fills exactly 32.
        writer.Write(static_cast<uint32_t>(largest) | (q[largest] < 0 ? 4u : 0u), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const uint32_t bits = RotationComponentBits(k, largest);
            const float t = (q[k] + 1.0f) * 0.5f;
            const float x = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
            // The fraction is cut off, so 0 in 9 bits is stored as 255 (from 255.5) and read back
            // as about -0.002.
            writer.Write(static_cast<uint32_t>(x * static_cast<float>((1u << bits) - 1)), bits);
        }
    }
}

void UnpackRotations(const PackedQuatVector& vector, Quaternionf* destination)
{
    BitReader reader(vector.m_Data.data(), vector.m_Data.size(), 0);
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
    {
        const uint32_t header = reader.Read(3);
        const int largest = static_cast<int>(header & 3);
        float q[4] = {0, 0, 0, 0};
        double sum = 0;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const uint32_t bits = RotationComponentBits(k, largest);
            q[k] = static_cast<float>(reader.Read(bits) / (((1u << bits) - 1) * 0.5) - 1.0);
            sum += static_cast<double>(q[k]) * q[k];
        }
        // The clamp avoids the root of a negative number when the three stored squares add up to
        // more than 1.
        const float rest = static_cast<float>(std::sqrt(std::max(0.0, 1.0 - sum)));
        q[largest] = (header & 4) != 0 ? -rest : rest;
        destination[i] = Quaternionf(q[0], q[1], q[2], q[3]);
    }
}
