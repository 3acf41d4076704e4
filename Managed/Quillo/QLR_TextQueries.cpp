#include "Managed/Quillo/QLR_TextQueries.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
int32_t QLR_TextQueries::HashCode(TorvicString* text)
{
    if (text == nullptr)
        TorvicRaiseNullReference();
    uint32_t hash = 0;
    for (int32_t i = 0; i < text->length; ++i)
        hash = (hash * 33u) ^ text->chars[i];
    return static_cast<int32_t>(hash);
}

char16_t QLR_TextQueries::ToUpperByTable(char16_t code)
{
    // The lookup text covers the ASCII range; only its lower-case letters map elsewhere.
    constexpr char16_t kTableLength = 128;
    if (code >= kTableLength)
        return code;
    return code >= u'a' && code <= u'z' ? static_cast<char16_t>(code - 32) : code;
}

int32_t QLR_TextQueries::HexDigitValue(char16_t code)
{
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (code >= u'A' && code <= u'E')
        return code - u'A' + 10;
    if (code >= u'a' && code <= u'e')
        return code - u'a' + 10;
    return 15;
}

TORVIC_CLASS(kQuilloAssembly, QLR_TextQueries, System::Object, "Quillo", "QLR_TextQueries", kQuilloStaticClass)
{
    Method<&QLR_TextQueries::HashCode>("HashCode");
    Method<&QLR_TextQueries::ToUpperByTable>("ToUpperByTable");
    Method<&QLR_TextQueries::HexDigitValue>("HexDigitValue");
}
} // namespace Managed::Quillo
