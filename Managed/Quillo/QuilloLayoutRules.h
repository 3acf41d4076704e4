#pragma once
// Rules the generation pass and the preferred-size pass share per element: the case styles and
// the code ranges whose breaks follow the line-breaking rules. Main thread.
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"

#include <cstdint>

namespace Managed::Quillo
{
// The code in the case its styles ask for (upper case, else lower case, else small capitals from
// either style); the small-caps scale, 0.8 when small capitals turned it upper case, else 1.
inline float QuilloApplyCaseStyle(int32_t& code, int32_t currentStyle, int32_t fontStyle)
{
    if (code < 0 || code > 0xFFFF)
        return 1.0f;
    const auto has = [](int32_t style, QLR_StyleFlags flag) { return (style & static_cast<int32_t>(flag)) != 0; };
    const char16_t unit = char16_t(code);
    if (has(currentStyle, QLR_StyleFlags::UpperCase))
    {
        if (System::Char::IsLower(unit))
            code = System::Char::ToUpper(unit);
    }
    else if (has(currentStyle, QLR_StyleFlags::LowerCase))
    {
        if (System::Char::IsUpper(unit))
            code = System::Char::ToLower(unit);
    }
    else if (has(currentStyle | fontStyle, QLR_StyleFlags::SmallCaps) && System::Char::IsLower(unit))
    {
        code = System::Char::ToUpper(unit);
        return 0.8f;
    }
    return 1.0f;
}

// Hangul, CJK and full-width forms.
inline bool QuilloInCjkRanges(int32_t c)
{
    return (c >= 0x1101 && c <= 0x11FE) || (c >= 0x2E81 && c <= 0x9FFE) || (c >= 0xA961 && c <= 0xA97E) ||
           (c >= 0xAC01 && c <= 0xD7FE) || (c >= 0xF901 && c <= 0xFAFE) || (c >= 0xFE31 && c <= 0xFE4E) ||
           (c >= 0xFF01 && c <= 0xFFEE);
}
} // namespace Managed::Quillo
