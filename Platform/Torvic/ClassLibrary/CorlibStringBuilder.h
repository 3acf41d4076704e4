#pragma once
// System.Text.StringBuilder: a growable run of UTF-16 units in one array, doubled when full up to
// the builder's maximum capacity.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::System::Text
{
struct StringBuilder : Object
{
    TorvicArrayOf<char16_t>* m_ChunkChars;
    int32_t m_ChunkLength;
    // The array never holds more units than this.
    int32_t m_MaxCapacity;

    // The maximum is Int32.MaxValue.
    void Construct();
    // A copy of the string's units; null is empty.
    void Construct(TorvicString* value);
    // Room for capacity units (0: the default, within the maximum), never more than maxCapacity.
    // System.ArgumentOutOfRangeException for a capacity above the maximum or below 0, or a
    // maximum below 1.
    void Construct(int32_t capacity, int32_t maxCapacity);
    // Null appends nothing. System.ArgumentOutOfRangeException, appending nothing, when the
    // length would pass the maximum capacity; so for the unit.
    StringBuilder* Append(TorvicString* value);
    StringBuilder* Append(char16_t value)
    {
        // One unit at a time is the JSON writer's and the hit builder's hot path: no call while
        // there is room.
        if (m_ChunkChars == nullptr || m_ChunkLength >= TorvicArrayLength(m_ChunkChars))
            Reserve(m_ChunkLength + 1, "repeatCount");
        Units(m_ChunkChars)[m_ChunkLength++] = value;
        return this;
    }
    StringBuilder* Clear();
    int32_t get_Length() { return m_ChunkLength; }
    int32_t get_MaxCapacity() { return m_MaxCapacity; }
    // System.IndexOutOfRangeException outside 0 to Length - 1.
    char16_t get_Chars(int32_t index);
    TorvicString* ToString();
    static StringBuilder* New();

  private:
    // Room for length units; beyond the maximum, the out-of-range error naming the parameter.
    void Reserve(int64_t length, const char* parameter);
    static char16_t* Units(TorvicArrayOf<char16_t>* chars)
    {
        return reinterpret_cast<char16_t*>(reinterpret_cast<TorvicArray*>(chars)->elements);
    }
};
} // namespace Managed::System::Text
