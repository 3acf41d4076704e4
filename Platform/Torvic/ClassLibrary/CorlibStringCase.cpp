// System.String's invariant lower-casing: the Unicode simple mappings of the C.UTF-8 locale's
// character table, read through a locale object of its own so the process's locale plays no part.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace Managed::System
{
namespace
{
locale_t InvariantLocale()
{
    static const locale_t s_Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return s_Locale;
}

char16_t Lower(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    // Surrogate halves map to themselves; a BMP character whose lower case lies outside the BMP
    // keeps its own code.
    const locale_t locale = InvariantLocale();
    if (locale == static_cast<locale_t>(nullptr) || (c >= 0xD800 && c <= 0xDFFF))
        return c;
    const wint_t lower = towlower_l(static_cast<wint_t>(c), locale);
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
}
} // namespace

TorvicString* StringInstanceMethods::ToLowerInvariant()
{
    auto* self = reinterpret_cast<TorvicString*>(this);
    int32_t first = 0;
    while (first < self->length && Lower(self->chars[first]) == self->chars[first])
        ++first;
    if (first == self->length)
        return self;
    TorvicString* result = torvic_string_new_utf16(self->chars, self->length);
    if (result == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    for (int32_t i = first; i < self->length; ++i)
        result->chars[i] = Lower(self->chars[i]);
    return result;
}
} // namespace Managed::System
