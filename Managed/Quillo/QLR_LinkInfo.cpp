/*
 * Stores a link's id and turns the id or the linked text back into managed strings. SetId keeps a
 * copy in the record, so GetId does not need the source buffer later, while GetText reads the
 * owner's current text info on each call.
 */
#include "Managed/Quillo/QLR_LinkInfo.h"

#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloElementText.h"

namespace Managed::Quillo
{
void QLR_LinkInfo::SetId(TorvicArrayOf<char16_t>* source, int32_t start, int32_t length)
{
    // A longer array is reused: with room for 8, an id of 5 codes leaves 3 old ones behind it, so
    // linkIdLength must mark the end.
    if (linkId == nullptr || TorvicArrayLength(linkId) < length)
        linkId = System::Collections::Generic::TorvicNewArrayOf<char16_t>(length);
    for (int32_t i = 0; i < length; ++i)
        TorvicArrayAt(linkId, i) = TorvicArrayAt(source, start + i);
}

TorvicString* QLR_LinkInfo::GetId()
{
    if (VorunEngine::Object::op_Equality(textComponent, nullptr))
        return torvic_string_new_utf16(u"", 0);
    // Keeps the read below inside the array: a length of 6 over an array of 5 raises.
    if (linkIdLength < 0 || linkIdLength > TorvicArrayLength(linkId))
        TorvicThrow(TorvicClassOf<System::ArgumentOutOfRangeException>(), nullptr);
    auto* raw = reinterpret_cast<TorvicArray*>(linkId);
    return torvic_string_new_utf16(reinterpret_cast<const char16_t*>(raw->elements), linkIdLength);
}

TorvicString* QLR_LinkInfo::GetText()
{
    // Unlike GetId, a null owner raises here and does not give an empty string.
    if (textComponent == nullptr)
        TorvicRaiseNullReference();
    return QuilloElementText(textComponent->get_textInfo(), linkTextFirstCharacterIndex, linkTextLength);
}

TORVIC_CLASS(kQuilloAssembly, QLR_LinkInfo, System::ValueType, "Quillo", "QLR_LinkInfo", kQuilloValueType)
{
    Field("textComponent", &QLR_LinkInfo::textComponent);
    Field("hashCode", &QLR_LinkInfo::hashCode);
    Field("linkIdFirstCharacterIndex", &QLR_LinkInfo::linkIdFirstCharacterIndex);
    Field("linkIdLength", &QLR_LinkInfo::linkIdLength);
    Field("linkTextFirstCharacterIndex", &QLR_LinkInfo::linkTextFirstCharacterIndex);
    Field("linkTextLength", &QLR_LinkInfo::linkTextLength);
    Field("linkId", &QLR_LinkInfo::linkId, kTorvicFieldPrivate);
    Method<&QLR_LinkInfo::SetId>("SetId");
    Method<&QLR_LinkInfo::GetId>("GetId");
    Method<&QLR_LinkInfo::GetText>("GetText");
}
} // namespace Managed::Quillo
