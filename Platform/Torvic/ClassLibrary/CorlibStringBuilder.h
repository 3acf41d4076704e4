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
    StringBuilder* Append(char16_t value);
    StringBuilder* Clear();
    int32_t get_Length() { return m_ChunkLength; }
    // System.IndexOutOfRangeException outside 0 to Length - 1.
    char16_t get_Chars(int32_t index);
    TorvicString* ToString();
    static StringBuilder* New();

  private:
    void Reserve(int32_t length);
};
} // namespace Managed::System::Text
