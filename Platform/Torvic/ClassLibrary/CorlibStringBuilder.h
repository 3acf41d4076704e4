#pragma once
// System.Text.StringBuilder: a growable run of UTF-16 units in one array, doubled when full.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::System::Text
{
struct StringBuilder : Object
{
    TorvicArrayOf<char16_t>* m_ChunkChars;
    int32_t m_ChunkLength;

    void Construct();
    // A copy of the string's units; null is empty.
    void Construct(TorvicString* value);
    // Null appends nothing.
    StringBuilder* Append(TorvicString* value);
    StringBuilder* Append(char16_t value)
    {
        // One unit at a time is the JSON writer's and the hit builder's hot path: no call while
        // there is room.
        if (m_ChunkChars == nullptr || m_ChunkLength >= TorvicArrayLength(m_ChunkChars))
            Reserve(m_ChunkLength + 1);
        Units(m_ChunkChars)[m_ChunkLength++] = value;
        return this;
    }
    StringBuilder* Clear();
    int32_t get_Length() { return m_ChunkLength; }
    // System.IndexOutOfRangeException outside 0 to Length - 1.
    char16_t get_Chars(int32_t index);
    TorvicString* ToString();
    static StringBuilder* New();

  private:
    void Reserve(int32_t length);
    static char16_t* Units(TorvicArrayOf<char16_t>* chars)
    {
        return reinterpret_cast<char16_t*>(reinterpret_cast<TorvicArray*>(chars)->elements);
    }
};
} // namespace Managed::System::Text
