#pragma once
// The framing both sides of the command stream share: a value starts at a multiple of 4, or of 8
// when its type has 8-byte alignment; it occupies its size rounded up to 4 (a bool or byte takes
// 4 bytes, of which only the first counts); an inline array is its elements back to back, after a
// count written separately; a name is a 32-bit length counting the terminating zero, then the
// characters and the zero. The writer and the reader call the same helpers in the same order.
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/CopyShortBytes.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace GfxCommandStream
{
// Values that travel as their bytes, by generated recorders and worker bodies. A bool has two
// encodings in the stream and a pointer may need a proxy translated, so those are written by hand.
template <typename T>
inline constexpr bool kIsPlainArgument =
    std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_same_v<T, bool>;

template <typename T> inline void Write(ThreadedStreamBuffer& stream, const T& value) { stream.WriteValueType(value); }
template <typename T> inline T Read(ThreadedStreamBuffer& stream) { return stream.ReadValueType<T>(); }

// A bool or byte in its own 4-byte cell.
inline void WriteByte(ThreadedStreamBuffer& stream, bool value)
{
    if (void* p = stream.GetWriteDataPointer(1, 4))
        *static_cast<uint8_t*>(p) = value ? 1 : 0;
}
inline bool ReadByte(ThreadedStreamBuffer& stream)
{
    const void* p = stream.GetReadDataPointer(1, 4);
    return p != nullptr && *static_cast<const uint8_t*>(p) != 0;
}
// A 32-bit value read as "is not 0".
inline bool ReadFlag(ThreadedStreamBuffer& stream) { return stream.ReadValueType<int32_t>() != 0; }

// The elements of an inline array, 8-aligned when asked (also when empty, on both sides).
template <typename T>
inline void WriteArray(ThreadedStreamBuffer& stream, const T* elements, uint64_t count, bool aligned8 = false)
{
    const uint32_t bytes = static_cast<uint32_t>(count * sizeof(T));
    void* p = stream.GetWriteDataPointer(bytes, aligned8 ? 8 : 4);
    if (p != nullptr && bytes != 0)
        std::memcpy(p, elements, bytes);
}
template <typename T> inline const T* ReadArray(ThreadedStreamBuffer& stream, uint64_t count, bool aligned8 = false)
{
    return static_cast<const T*>(stream.GetReadDataPointer(static_cast<uint32_t>(count * sizeof(T)), aligned8 ? 8 : 4));
}

// The bytes a value may take in a frame: its cell, and the padding an 8-aligned one may need.
template <typename T> inline constexpr uint32_t kFrameBound = ((sizeof(T) + 3) & ~3u) + (alignof(T) >= 8 ? 4 : 0);

// Lays values out in a span reserved at once (ThreadedStreamBuffer::BeginWriteFrame) exactly where
// the separate writes above would put them, so the reader reads them the same way.
class FrameWriter
{
  public:
    explicit FrameWriter(uint8_t* at) : m_At(at) {}
    template <typename T> void Put(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if constexpr (alignof(T) >= 8)
            Align8();
        std::memcpy(m_At, &value, sizeof(T));
        m_At += (sizeof(T) + 3) & ~size_t(3);
    }
    // The elements of an inline array (see WriteArray), 8-aligned when asked (also when empty).
    template <typename T> void PutArray(const T* elements, uint32_t count, bool aligned8 = false)
    {
        if (aligned8)
            Align8();
        const size_t bytes = size_t(count) * sizeof(T);
        CopyShortBytes(m_At, reinterpret_cast<const uint8_t*>(elements), bytes);
        m_At += (bytes + 3) & ~size_t(3);
    }
    // An inline data block (see ThreadedStreamBuffer::WriteDataBlock).
    void PutBytes(const void* data, uint32_t size)
    {
        CopyShortBytes(m_At, static_cast<const uint8_t*>(data), size);
        m_At += (size_t(size) + 3) & ~size_t(3);
    }
    const uint8_t* End() const { return m_At; }

  private:
    // The stream's block is 64-aligned, so the address aligns as the position does.
    void Align8() { m_At += reinterpret_cast<uintptr_t>(m_At) & 4; }
    uint8_t* m_At;
};

// The name's length is given by the command's record.
inline const char* ReadName(ThreadedStreamBuffer& stream, uint32_t length)
{
    const char* name = ReadArray<char>(stream, length);
    return name != nullptr && length != 0 ? name : "";
}
} // namespace GfxCommandStream
