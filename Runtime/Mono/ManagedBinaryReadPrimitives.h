#pragma once
// The reads the binary read kinds and the compiled class readers share: bytes in the stream's or
// the swapped byte order, checked element counts, and texts into string slots.
#include "Platform/Torvic/TorvicString.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Utilities/EngineString.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Elements that store no data at all (nested classes without serialized fields) are refused
// beyond this count; any other element takes at least one byte of what is left.
inline constexpr int32_t kManagedMaxEmptyElementCount = 1048576;

inline void SwapManagedUnits(uint8_t* bytes, size_t size, size_t unit)
{
    if (unit < 2)
        return;
    for (size_t start = 0; start + unit <= size; start += unit)
        std::reverse(bytes + start, bytes + start + unit);
}

// A System.Boolean holds 0 or 1 only: any other stored byte reads as true.
inline void NormaliseManagedBooleans(uint8_t* values, size_t count)
{
    for (size_t index = 0; index < count; ++index)
        values[index] = values[index] != 0 ? 1 : 0;
}

template <bool Swapped> void ReadManagedBytes(BlockCachedReader& reader, void* destination, size_t size, size_t unit)
{
    reader.ReadBytes(destination, size);
    if (Swapped)
        SwapManagedUnits(static_cast<uint8_t*>(destination), size, unit);
}

// Through the reader's fixed-size read, which inlines to a compare and a move.
template <bool Swapped> int32_t ReadManagedInt32(BlockCachedReader& reader)
{
    int32_t value = 0;
    reader.Read(value);
    if (Swapped)
        SwapManagedUnits(reinterpret_cast<uint8_t*>(&value), sizeof(value), sizeof(value));
    return value;
}

// A checked element count; 0 after a refusal, which the stream reports.
// Inline: every text and array read starts with one.
template <bool Swapped>
[[gnu::always_inline]] inline int32_t ReadManagedCount(BinaryStreamRead& transfer, size_t minElementSize)
{
    int32_t count = ReadManagedInt32<Swapped>(transfer.GetCachedReader());
    // A count past the cap is refused as a negative one would be.
    if (minElementSize == 0 && count > kManagedMaxEmptyElementCount)
        count = -1;
    transfer.CountFits(count, minElementSize);
    return count;
}

// Whether the string holds exactly the text, every byte of which is ASCII and not NUL (so the
// text needs no decoding and would not be cut short).
inline bool ManagedStringHoldsText(ScriptingStringPtr string, const char* text, size_t length)
{
    if (string == nullptr || static_cast<size_t>(string->length) != length)
        return false;
    // Without early exits, so that the loop runs as vector compares.
    bool differs = false;
    for (size_t index = 0; index < length; ++index)
    {
        const uint32_t byte = static_cast<unsigned char>(text[index]);
        differs |= (byte - 1u >= 0x7Fu) | (string->chars[index] != byte);
    }
    return !differs;
}

// Stores the text in the string slot at `slot`. The text ends at its first NUL byte; a slot whose
// string already holds the text keeps it, so a read of unchanged data allocates nothing.
inline void StoreManagedText(uint8_t* slot, const char* text, size_t length)
{
    ScriptingStringPtr current;
    std::memcpy(&current, slot, sizeof(current));
    if (ManagedStringHoldsText(current, text, length))
        return;
    const void* end = std::memchr(text, 0, length);
    const size_t used = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : length;
    ScriptingStringPtr string = ScriptingStringNewLength(text, used);
    std::memcpy(slot, &string, sizeof(string));
}

// Reads a stored text into the string slot at `slot` (see StoreManagedText). A text the reader's
// block holds is taken in place; any other is copied out first, a short one to the stack.
template <bool Swapped> void ReadManagedText(BinaryStreamRead& transfer, uint8_t* slot)
{
    const size_t length = static_cast<size_t>(ReadManagedCount<Swapped>(transfer, 1));
    BlockCachedReader& reader = transfer.GetCachedReader();
    if (const uint8_t* stored = reader.TakeBytesInBlock(length))
    {
        reader.Align4();
        StoreManagedText(slot, reinterpret_cast<const char*>(stored), length);
        return;
    }
    char local[256];
    EngineString heap(kMemTempAlloc);
    char* text = local;
    if (length > sizeof(local))
    {
        heap.resize(length);
        text = heap.data();
    }
    reader.ReadBytes(text, length);
    reader.Align4();
    StoreManagedText(slot, text, length);
}
