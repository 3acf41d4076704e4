/*
 * Keeps a style's derived data in step with its name and its two markup texts. The setters only
 * store a value; the hash and both code-unit arrays are worked out in Refresh, which therefore has
 * to run after the name or a text changes and before the style is looked up by hash.
 * QLR_StyleSheet does that for each style it loads.
 */
#include "Managed/Quillo/QLR_Style.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::Quillo
{
namespace
{
// Widens each code unit to 32 bits without joining surrogate pairs, so a character outside the
// basic plane takes two entries. An empty text gives an array of length 0, not null.
TorvicArrayOf<int32_t>* CodeUnits(TorvicString* text)
{
    if (text == nullptr)
        TorvicRaiseNullReference();
    TorvicArrayOf<int32_t>* units = System::Collections::Generic::TorvicNewArrayOf<int32_t>(text->length);
    for (int32_t i = 0; i < text->length; ++i)
        TorvicArrayAt(units, i) = text->chars[i];
    return units;
}
} // namespace

void QLR_Style::Construct()
{
    // Refresh raises a null reference on a missing text, so a new style starts with empty ones.
    m_OpeningDefinition = torvic_string_empty();
    m_ClosingDefinition = torvic_string_empty();
}

void QLR_Style::set_name(TorvicString* value)
{
    if (!System::Collections::Generic::TorvicEquals(value, m_Name))
        m_Name = value;
}

void QLR_Style::set_hashCode(int32_t value)
{
    if (value != m_HashCode)
        m_HashCode = value;
}

void QLR_Style::Refresh()
{
    // set_hashCode can store any number, but this overwrites it with the hash of the name.
    m_HashCode = QLR_TextQueries::HashCode(m_Name);
    m_OpeningTagArray = CodeUnits(m_OpeningDefinition);
    m_ClosingTagArray = CodeUnits(m_ClosingDefinition);
}

TORVIC_CLASS(kQuilloAssembly, QLR_Style, System::Object, "Quillo", "QLR_Style", kTorvicSerializableClass)
{
    using VorunEngine::SerializeField;
    using Self = QLR_Style;
    Field("m_Name", &Self::m_Name, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_HashCode", &Self::m_HashCode, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_OpeningDefinition", &Self::m_OpeningDefinition, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_ClosingDefinition", &Self::m_ClosingDefinition, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_OpeningTagArray", &Self::m_OpeningTagArray, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_ClosingTagArray", &Self::m_ClosingTagArray, kTorvicFieldPrivate).Attribute<SerializeField>();
    Constructor<&Self::Construct>();
    Method<&Self::get_name>("get_name");
    Method<&Self::set_name>("set_name");
    Method<&Self::get_hashCode>("get_hashCode");
    Method<&Self::set_hashCode>("set_hashCode");
    Method<&Self::get_openingDefinition>("get_openingDefinition");
    Method<&Self::get_closingDefinition>("get_closingDefinition");
    Method<&Self::get_openingTagArray>("get_openingTagArray");
    Method<&Self::get_closingTagArray>("get_closingTagArray");
    Method<&Self::Refresh>("Refresh");
}
} // namespace Managed::Quillo
