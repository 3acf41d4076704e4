#pragma once
// Joining texts with a separator and splitting a text up to an end marker.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed
{
struct TextListTools : System::Object
{
    // The piece that ends a split text.
    static constexpr char kEndMarker[] = "END";

    // The texts in order with the separator between them; null or no texts give the empty text. A
    // null text counts as empty.
    static TorvicString* Join(TorvicArrayOf<TorvicString*>* texts, TorvicString* separator);
    static TorvicString* Join(System::Collections::Generic::List<TorvicString*>* texts, TorvicString* separator);
    // The pieces between the separators, up to the first piece equal to the end marker. An empty
    // or null separator leaves the text whole.
    static TorvicArrayOf<TorvicString*>* SplitUntilMarker(TorvicString* text, TorvicString* separator);
};
} // namespace Managed
