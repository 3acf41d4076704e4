#include "Samples/Demo/Scripts/CharacterFilters.h"

#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>
#include <string>

namespace Managed::Demo
{
namespace
{
constexpr char kFilteredMessage[] = "PhoneNumberFilter: character filtered";
} // namespace

char16_t DigitOnlyFilter::Validate(TorvicString*& text, int32_t& pos, char16_t ch)
{
    if (ch < u'0' || ch > u'9')
        return 0;
    // The field takes the validator's text as it stands, so the digit goes in here, at the caret.
    std::u16string units = UnitsOf(text);
    const size_t at = std::min(static_cast<size_t>(std::max(pos, 0)), units.size());
    units.insert(at, 1, ch);
    text = AppText(units);
    pos = static_cast<int32_t>(at) + 1;
    return ch;
}

char16_t PhoneNumberFilter::Validate(TorvicString*& text, int32_t& pos, char16_t ch)
{
    AppLog(kFilteredMessage);
    const std::u16string before = UnitsOf(text);
    const size_t n = before.size();
    if (n >= kFullLength)
    {
        pos = kFullLength;
        return ch;
    }
    // The marks that close the area code (opened by "(" before the first character), stand before
    // the exchange when the closing space is missing, and part the exchange from the line number.
    constexpr char16_t kClose[] = u") ";
    constexpr char16_t kSpace[] = u" ";
    constexpr char16_t kDash[] = u"-";
    std::u16string after = before;
    switch (n)
    {
    case 0: after += u'(', after += ch; break;
    case 3: after += ch, after += kClose; break;
    case 4: after += kClose, after += ch; break;
    case 5: after += kSpace, after += ch; break;
    case 8: after += ch, after += kDash; break;
    case 9: after += kDash, after += ch; break;
    default: after += ch; break;
    }
    text = AppText(after);
    pos = static_cast<int32_t>(after.size());
    return ch;
}

TORVIC_CLASS(kDemoScriptAssembly, DigitOnlyFilter, Quillo::QLR_InputValidator, "Demo", "DigitOnlyFilter",
             kTorvicTypePublic)
{
    Virtual<&DigitOnlyFilter::Validate>("Validate");
}

TORVIC_CLASS(kDemoScriptAssembly, PhoneNumberFilter, Quillo::QLR_InputValidator, "Demo", "PhoneNumberFilter",
             kTorvicTypePublic)
{
    Virtual<&PhoneNumberFilter::Validate>("Validate");
}
} // namespace Managed::Demo
