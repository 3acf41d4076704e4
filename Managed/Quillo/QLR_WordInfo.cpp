/*
 * Reads a word's text back from its owner's container and registers the record as a value type;
 * the record holds only indices, so the text follows whatever the container holds at the time of
 * the call.
 */
#include "Managed/Quillo/QLR_WordInfo.h"

#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloElementText.h"

namespace Managed::Quillo
{
TorvicString* QLR_WordInfo::GetText()
{
    if (textComponent == nullptr)
        TorvicRaiseNullReference();
    // Both ends are included: 6 to 9 gives 4 elements, and an empty word stored as 0 to -1 gives
    // 0.
    return QuilloElementText(textComponent->get_textInfo(), firstCharacterIndex,
                             lastCharacterIndex - firstCharacterIndex + 1);
}

TORVIC_CLASS(kQuilloAssembly, QLR_WordInfo, System::ValueType, "Quillo", "QLR_WordInfo", kQuilloValueType)
{
    Field("textComponent", &QLR_WordInfo::textComponent);
    Field("firstCharacterIndex", &QLR_WordInfo::firstCharacterIndex);
    Field("lastCharacterIndex", &QLR_WordInfo::lastCharacterIndex);
    Field("characterCount", &QLR_WordInfo::characterCount);
    Method<&QLR_WordInfo::GetText>("GetText");
}
} // namespace Managed::Quillo
