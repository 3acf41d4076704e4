#pragma once
// Quillo.QLR_Style: a named pair of markup texts that the parser puts in place of a style tag, with
// the name's hash and both texts as code-unit arrays. The texts are never null.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_Style : System::Object
{
    TorvicString* m_Name;
    int32_t m_HashCode;
    TorvicString* m_OpeningDefinition;
    TorvicString* m_ClosingDefinition;
    TorvicArrayOf<int32_t>* m_OpeningTagArray;
    TorvicArrayOf<int32_t>* m_ClosingTagArray;

    void Construct();

    TorvicString* get_name() { return m_Name; }
    void set_name(TorvicString* value);
    int32_t get_hashCode() { return m_HashCode; }
    void set_hashCode(int32_t value);
    TorvicString* get_openingDefinition() { return m_OpeningDefinition; }
    TorvicString* get_closingDefinition() { return m_ClosingDefinition; }
    TorvicArrayOf<int32_t>* get_openingTagArray() { return m_OpeningTagArray; }
    TorvicArrayOf<int32_t>* get_closingTagArray() { return m_ClosingTagArray; }
    // The hash and both arrays again from the name and the texts.
    void Refresh();
};
} // namespace Managed::Quillo
