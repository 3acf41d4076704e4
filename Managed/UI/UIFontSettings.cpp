/*
 * Creates the default font settings, repairs loaded ones and describes the class and its two wrap
 * enums to Torvic. The serialized fields are declared with their attributes, some with an earlier
 * name. After the serializer has filled them, OnAfterDeserialize brings the three sizes back into
 * order. Values set through the setters do not pass through that repair.
 */
#include "Managed/UI/UIFontSettings.h"

#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIFormerName.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
// Upper limit for both the font size and the auto-size maximum on load.
constexpr int32_t kLargestFontSize = 300;
} // namespace

// Builds a record ready for use, in contrast to the plain constructor. The fields not assigned
// here keep their zero values: no font, style 0, auto-sizing off and no alignment by glyph bounds.
FontSettings* FontSettings::CreateDefault()
{
    auto* settings = reinterpret_cast<FontSettings*>(torvic_object_new(TorvicClassOf<FontSettings>()));
    // Raised as a managed exception before the assignments below would write through null.
    if (settings == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    settings->Construct();
    // The three sizes already satisfy the order that loading enforces: 10 <= 14 <= 40 <= 300.
    settings->m_FontSize = 14;
    settings->m_AutoSizeMin = 10;
    settings->m_AutoSizeMax = 40;
    settings->m_Alignment = TextAnchor::UpperLeft;
    settings->m_RichText = true;
    settings->m_HorizontalWrap = HorizontalWrap::Wrap;
    settings->m_VerticalWrap = VerticalWrap::Truncate;
    settings->m_LineSpacing = 1.0f;
    return settings;
}

// Works on whatever the serialized data held, including negative or reversed sizes. Running it
// again changes nothing.
void FontSettings::OnAfterDeserialize()
{
    // The size comes first because it is a bound for the two lines below; clamped later, it could
    // end up outside the range they were fitted to.
    m_FontSize = Mathf::Clamp(m_FontSize, 0, kLargestFontSize);
    // A loaded size of -5 with limits 10 and 40 becomes 0, which pulls the minimum down to 0 and
    // leaves the maximum at 40.
    m_AutoSizeMin = Mathf::Clamp(m_AutoSizeMin, 0, m_FontSize);
    // A loaded size of 500 with limits 20 and 40 becomes 300, which raises the maximum to 300 and
    // leaves the minimum at 20.
    m_AutoSizeMax = Mathf::Clamp(m_AutoSizeMax, m_FontSize, kLargestFontSize);
}

// The names and numbers registered here are the managed view of the C++ enum, so a new enumerator
// needs a line here too.
TORVIC_CLASS(kUIAssembly, HorizontalWrap, System::Enum, "VorunEngine.UI", "HorizontalWrap",
             kUIClass | kTorvicTypeSealed)
{
    Value("Wrap", HorizontalWrap::Wrap);
    Value("Overflow", HorizontalWrap::Overflow);
}

TORVIC_CLASS(kUIAssembly, VerticalWrap, System::Enum, "VorunEngine.UI", "VerticalWrap", kUIClass | kTorvicTypeSealed)
{
    Value("Truncate", VerticalWrap::Truncate);
    Value("Overflow", VerticalWrap::Overflow);
}

TORVIC_CLASS(kUIAssembly, FontSettings, System::Object, "VorunEngine.UI", "FontSettings",
             kUIClass | kTorvicTypeSerializable)
{
    // Declares the callback interface through which the serializer reaches OnAfterDeserialize;
    // without it a loaded record would keep its sizes unrepaired.
    Implements<ISerializationCallbackReceiver>();
    // The fields are private, so SerializeField is what gets them saved. The second name is an
    // earlier one, kept so that data stored under it still finds the field; renaming a field
    // without such an entry would lose its saved value.
    FormerName(Field("m_Font", &FontSettings::m_Font, kTorvicFieldPrivate).Attribute<SerializeField>(), "font");
    FormerName(Field("m_FontSize", &FontSettings::m_FontSize, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "fontSize");
    FormerName(Field("m_FontStyle", &FontSettings::m_FontStyle, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "fontStyle");
    // Fields without a former name are matched by their current name alone.
    Field("m_AutoSize", &FontSettings::m_AutoSize, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_AutoSizeMin", &FontSettings::m_AutoSizeMin, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_AutoSizeMax", &FontSettings::m_AutoSizeMax, kTorvicFieldPrivate).Attribute<SerializeField>();
    FormerName(Field("m_Alignment", &FontSettings::m_Alignment, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "alignment");
    Field("m_AlignByGlyphBounds", &FontSettings::m_AlignByGlyphBounds, kTorvicFieldPrivate).Attribute<SerializeField>();
    FormerName(Field("m_RichText", &FontSettings::m_RichText, kTorvicFieldPrivate).Attribute<SerializeField>(),
               "richText");
    Field("m_HorizontalWrap", &FontSettings::m_HorizontalWrap, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_VerticalWrap", &FontSettings::m_VerticalWrap, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_LineSpacing", &FontSettings::m_LineSpacing, kTorvicFieldPrivate).Attribute<SerializeField>();
    // Managed code that constructs the class directly gets the zeroed record, not the defaults of
    // CreateDefault.
    Constructor<&FontSettings::Construct>();
    Method<&FontSettings::CreateDefault>("CreateDefault");
    Method<&FontSettings::get_font>("get_font");
    Method<&FontSettings::set_font>("set_font");
    Method<&FontSettings::get_fontSize>("get_fontSize");
    Method<&FontSettings::set_fontSize>("set_fontSize");
    Method<&FontSettings::get_fontStyle>("get_fontStyle");
    Method<&FontSettings::set_fontStyle>("set_fontStyle");
    Method<&FontSettings::get_autoSize>("get_autoSize");
    Method<&FontSettings::set_autoSize>("set_autoSize");
    Method<&FontSettings::get_autoSizeMin>("get_autoSizeMin");
    Method<&FontSettings::set_autoSizeMin>("set_autoSizeMin");
    Method<&FontSettings::get_autoSizeMax>("get_autoSizeMax");
    Method<&FontSettings::set_autoSizeMax>("set_autoSizeMax");
    Method<&FontSettings::get_alignment>("get_alignment");
    Method<&FontSettings::set_alignment>("set_alignment");
    Method<&FontSettings::get_alignByGlyphBounds>("get_alignByGlyphBounds");
    Method<&FontSettings::set_alignByGlyphBounds>("set_alignByGlyphBounds");
    Method<&FontSettings::get_richText>("get_richText");
    Method<&FontSettings::set_richText>("set_richText");
    Method<&FontSettings::get_horizontalWrap>("get_horizontalWrap");
    Method<&FontSettings::set_horizontalWrap>("set_horizontalWrap");
    Method<&FontSettings::get_verticalWrap>("get_verticalWrap");
    Method<&FontSettings::set_verticalWrap>("set_verticalWrap");
    Method<&FontSettings::get_lineSpacing>("get_lineSpacing");
    Method<&FontSettings::set_lineSpacing>("set_lineSpacing");
    // Virtual because these two fill the slots of the callback interface. The first has nothing to
    // do but must exist, since the interface asks for both.
    Virtual<&FontSettings::OnBeforeSerialize>("OnBeforeSerialize");
    Virtual<&FontSettings::OnAfterDeserialize>("OnAfterDeserialize");
}
} // namespace Managed::VorunEngine::UI
