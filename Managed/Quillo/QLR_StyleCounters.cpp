/*
 * Counts open style tags, one byte for each style that can nest. Increment and Decrement both find
 * their byte through CounterOf and return the new count, so a caller can tell from a 0 that the
 * style has ended.
 */
#include "Managed/Quillo/QLR_StyleCounters.h"

#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
void QLR_StyleCounters::Clear() { *this = QLR_StyleCounters{}; }

// Matches one whole flag value. A combination such as Bold and Italic together, 3, hits no case
// and yields nullptr, as does UpperCase.
uint8_t* QLR_StyleCounters::CounterOf(int32_t style)
{
    switch (static_cast<QLR_StyleFlags>(style))
    {
    case QLR_StyleFlags::Bold: return &bold;
    case QLR_StyleFlags::Italic: return &italic;
    case QLR_StyleFlags::Underline: return &underline;
    case QLR_StyleFlags::Strikethrough: return &strikethrough;
    case QLR_StyleFlags::Superscript: return &superscript;
    case QLR_StyleFlags::Subscript: return &subscript;
    case QLR_StyleFlags::Highlight: return &highlight;
    default: return nullptr;
    }
}

uint8_t QLR_StyleCounters::Increment(int32_t style)
{
    uint8_t* counter = CounterOf(style);
    if (counter == nullptr)
        return 0;
    *counter = static_cast<uint8_t>(*counter + 1);
    return *counter;
}

// Counting down from 2 returns 1, then 0, and stays at 0 after that instead of wrapping to 255, so
// a surplus closing tag leaves the next opening tag counting from zero.
uint8_t QLR_StyleCounters::Decrement(int32_t style)
{
    uint8_t* counter = CounterOf(style);
    if (counter == nullptr)
        return 0;
    *counter = *counter < 2 ? 0 : static_cast<uint8_t>(*counter - 1);
    return *counter;
}

TORVIC_CLASS(kQuilloAssembly, QLR_StyleCounters, System::ValueType, "Quillo", "QLR_StyleCounters", kQuilloValueType)
{
    Field("bold", &QLR_StyleCounters::bold);
    Field("italic", &QLR_StyleCounters::italic);
    Field("underline", &QLR_StyleCounters::underline);
    Field("strikethrough", &QLR_StyleCounters::strikethrough);
    Field("highlight", &QLR_StyleCounters::highlight);
    Field("superscript", &QLR_StyleCounters::superscript);
    Field("subscript", &QLR_StyleCounters::subscript);
    Method<&QLR_StyleCounters::Clear>("Clear");
    Method<&QLR_StyleCounters::Increment>("Increment");
    Method<&QLR_StyleCounters::Decrement>("Decrement");
}
} // namespace Managed::Quillo
