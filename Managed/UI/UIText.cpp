/*
 * Draws a string by turning generated glyph vertices into quads, and reports the size the string
 * would like to have. Setters store a changed value and mark geometry or layout dirty; the later
 * rebuild reaches OnPopulateMesh, which builds generation settings, runs the generator and
 * converts its pixel positions to local units. Drawing and measuring use separate generators, both
 * made on first use. The text is registered with the font texture watcher from OnEnable to
 * OnDisable, and a rebuilt texture discards the generated glyphs. That reaction is switched off
 * while the mesh is being filled.
 */
#include "Managed/UI/UIText.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleInspectorAttributes.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UIFontTextureWatcher.h"
#include "Managed/UI/UILayoutInterfaces.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Missing;
bool EmptyText(TorvicString* s) { return s == nullptr || s->length == 0; }
TorvicString* EmptyString() { return torvic_string_new_utf8("", 0); }

constexpr int32_t kDefaultGeneratorCapacity = 50;
constexpr char kBuiltinFontName[] = "Arial.ttf";

TextGenerator* NewGenerator(int32_t capacity)
{
    auto* generator = reinterpret_cast<TextGenerator*>(torvic_object_new(TorvicClassOf<TextGenerator>()));
    if (generator == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    generator->ConstructWithCapacity(capacity);
    return generator;
}

// False for a missing font as well as for a fixed-size one, so both get zero sizes in the
// generation settings.
bool DynamicFont(Font* font) { return !Missing(font) && font->get_dynamic(); }

// Stores a changed settings value and marks the geometry and, unless told not to, the layout.
template <class T> void SetSetting(Text* text, T& field, T value, bool marksLayout = true)
{
    // An unchanged value ends here, so assigning the same setting again causes no rebuild.
    if (!PropertySetter::SetValue(field, value))
        return;
    // Called virtually, so an override in a derived class sees the change as well.
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(text);
    if (marksLayout)
        TorvicCallVirtual<&Graphic::MarkLayoutDirty>(text);
}

using TextPopulateVertices = void (Text::*)(VertexHelper*);
} // namespace

void Text::Construct()
{
    m_FontSettings = FontSettings::CreateDefault();
    m_Text = EmptyString();
    // Room for the four corners of one quad; OnPopulateMesh reuses it for each glyph instead of
    // allocating.
    m_QuadScratch = reinterpret_cast<TorvicArrayOf<UIVertex>*>(torvic_array_new(TorvicClassOf<UIVertex>(), 4));
    if (m_QuadScratch == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    MaskAwareGraphic::Construct();
    // Written after the base constructor, so this value stands whatever the base set.
    m_PopulatesMeshDirectly = false;
}

// Made on first use with room for the current text: "Hello" gives capacity 5, an empty text 50.
// The generator is kept when the text changes later, so the capacity is a starting size and not a
// limit to rely on.
TextGenerator* Text::get_generator()
{
    if (m_Generator == nullptr)
        m_Generator = NewGenerator(EmptyText(m_Text) ? kDefaultGeneratorCapacity : m_Text->length);
    return m_Generator;
}

// Kept apart from the drawing generator so that measuring with other extents does not replace the
// vertices made for the mesh.
TextGenerator* Text::get_layoutGenerator()
{
    if (m_LayoutGenerator == nullptr)
        m_LayoutGenerator = NewGenerator(kDefaultGeneratorCapacity);
    return m_LayoutGenerator;
}

// The font's own texture comes first because the glyph coordinates refer to it. The text's
// material is asked only when the font, its material or that texture is missing, and the general
// graphic texture only when there is no such material either.
Texture* Text::get_mainTexture()
{
    Font* font = get_font();
    if (!Missing(font))
        if (Material* material = font->get_material(); !Missing(material))
            if (Texture* texture = material->get_mainTexture(); !Missing(texture))
                return texture;
    if (!Missing(m_Material))
        return m_Material->get_mainTexture();
    return Graphic::get_mainTexture();
}

void Text::UseBuiltinFont()
{
    // Goes through set_font so that the watcher registration and the dirty marks follow. The size
    // less one drops the terminating zero, giving 9 bytes for "Arial.ttf".
    TorvicCallVirtual<&Text::set_font>(this, Resources::GetBuiltinResource<Font>(torvic_string_new_utf8(
                                                 kBuiltinFontName, sizeof(kBuiltinFontName) - 1)));
}

// The generator is invalidated before the active check, so even an inactive text drops glyphs that
// point into the old texture.
void Text::OnFontTextureRebuilt()
{
    // Filling the mesh can itself cause the font texture to be rebuilt; the flag keeps that from
    // starting another rebuild inside the one under way.
    if (IsDestroyed() || m_IgnoreFontRebuilds)
        return;
    get_generator()->Invalidate();
    if (!TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(this))
        return;
    // During a layout or graphic pass the geometry is rebuilt at once. Outside a pass it is enough
    // to mark the text dirty and wait for the next one.
    if (CanvasRebuildRegistry::InGraphicPass() || CanvasRebuildRegistry::InLayoutPass())
        TorvicCallVirtual<&Graphic::RebuildGeometry>(this);
    else
        TorvicCallVirtual<&Graphic::MarkAllDirty>(this);
}

// Unwatch runs while the old font is still stored and Watch once the new one is, because both are
// given the text and no font. Swapping the order could leave the text registered under the wrong
// font.
void Text::set_font(Font* value)
{
    if (VorunEngine::Object::op_Equality(m_FontSettings->m_Font, value))
        return;
    FontTextureWatcher::Unwatch(this);
    m_FontSettings->m_Font = value;
    FontTextureWatcher::Watch(this);
    TorvicCallVirtual<&Graphic::MarkAllDirty>(this);
}

// Null and empty count as the same, and null is stored as an empty string. Clearing the text marks
// the geometry alone, while a different non-empty text marks the layout too.
void Text::set_text(TorvicString* value)
{
    if (EmptyText(value))
    {
        if (EmptyText(m_Text))
            return;
        m_Text = EmptyString();
        TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
        return;
    }
    if (System::Collections::Generic::TorvicEquals(m_Text, value))
        return;
    m_Text = value;
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
    TorvicCallVirtual<&Graphic::MarkLayoutDirty>(this);
}

void Text::set_richText(bool value) { SetSetting(this, m_FontSettings->m_RichText, value); }
void Text::set_autoSize(bool value) { SetSetting(this, m_FontSettings->m_AutoSize, value); }
void Text::set_autoSizeMin(int32_t value) { SetSetting(this, m_FontSettings->m_AutoSizeMin, value); }
void Text::set_autoSizeMax(int32_t value) { SetSetting(this, m_FontSettings->m_AutoSizeMax, value); }
void Text::set_alignment(TextAnchor value) { SetSetting(this, m_FontSettings->m_Alignment, value); }
// The one setting here that marks only the geometry: it moves the glyphs within the rectangle and
// asks for no new layout.
void Text::set_alignByGlyphBounds(bool value) { SetSetting(this, m_FontSettings->m_AlignByGlyphBounds, value, false); }
void Text::set_fontSize(int32_t value) { SetSetting(this, m_FontSettings->m_FontSize, value); }
void Text::set_horizontalWrap(HorizontalWrap value) { SetSetting(this, m_FontSettings->m_HorizontalWrap, value); }
void Text::set_verticalWrap(VerticalWrap value) { SetSetting(this, m_FontSettings->m_VerticalWrap, value); }
void Text::set_lineSpacing(float value) { SetSetting(this, m_FontSettings->m_LineSpacing, value); }
void Text::set_fontStyle(FontStyle value) { SetSetting(this, m_FontSettings->m_FontStyle, value); }

// How many generator pixels make one local unit. Without a canvas it is 1, and a dynamic or
// missing font follows the canvas scale. A fixed-size font uses the ratio of its own size to the
// wanted one: glyphs made at 32 and shown at 16 give 2, so 32 pixels cover 16 units. A size of 0
// or less falls back to 1, which also avoids dividing by zero.
float Text::get_pixelsPerUnit()
{
    Canvas* canvas = get_canvas();
    if (Missing(canvas))
        return 1.0f;
    Font* font = get_font();
    if (Missing(font) || font->get_dynamic())
        return canvas->get_scaleFactor();
    const int32_t fontSize = m_FontSettings->m_FontSize;
    const int32_t ownSize = font->get_fontSize();
    if (fontSize <= 0 || ownSize <= 0)
        return 1.0f;
    return static_cast<float>(ownSize) / static_cast<float>(fontSize);
}

// Copies the text's state into one value for the generator; the caller chooses the extents, which
// is how drawing and measuring differ. Colour is read through its virtual getter, so an override
// counts.
TextGenerationSettings Text::BuildGenerationSettings(Vector2 extents)
{
    const FontSettings& s = *m_FontSettings;
    const bool sized = DynamicFont(s.m_Font);
    TextGenerationSettings settings{};
    settings.font = s.m_Font;
    settings.color = TorvicCallVirtual<&Graphic::get_color>(this);
    // A fixed-size font has no adjustable size, so this and the two best-fit limits below are 0;
    // its scaling comes from get_pixelsPerUnit instead.
    settings.fontSize = sized ? s.m_FontSize : 0;
    settings.lineSpacing = s.m_LineSpacing;
    settings.markup = s.m_RichText;
    settings.scaleFactor = get_pixelsPerUnit();
    settings.fontStyle = s.m_FontStyle;
    settings.anchor = s.m_Alignment;
    settings.alignToGlyphGeometry = s.m_AlignByGlyphBounds;
    settings.bestFit = s.m_AutoSize;
    settings.bestFitMinSize = sized ? s.m_AutoSizeMin : 0;
    settings.bestFitMaxSize = sized ? s.m_AutoSizeMax : 0;
    settings.computeBounds = false;
    settings.verticalOverflow = static_cast<int32_t>(s.m_VerticalWrap);
    settings.horizontalOverflow = static_cast<int32_t>(s.m_HorizontalWrap);
    settings.extents = extents;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.keepOutOfBoundsGlyphs = false;
    return settings;
}

// Anchors run in rows of three from the upper left, so the remainder gives the column and the
// quotient the row, with y growing upwards. Value 5 has remainder 2 and quotient 1, giving (1,
// 0.5), the middle of the right edge. Values outside 0 to 8 give (0, 0).
Vector2 Text::PivotOfAnchor(TextAnchor anchor)
{
    const int32_t value = static_cast<int32_t>(anchor);
    if (value < 0 || value > 8)
        return {0.0f, 0.0f};
    constexpr float kColumns[] = {0.0f, 0.5f, 1.0f};
    constexpr float kRows[] = {1.0f, 0.5f, 0.0f};
    return {kColumns[value % 3], kRows[value / 3]};
}

void Text::OnEnable()
{
    MaskAwareGraphic::OnEnable();
    // The font texture may have changed while the text was disabled and not watched, so glyphs
    // from before are not reused.
    get_generator()->Invalidate();
    FontTextureWatcher::Watch(this);
}

void Text::OnDisable()
{
    // Unregistered before the base is disabled, so no font notice arrives for a text that is half
    // shut down.
    FontTextureWatcher::Unwatch(this);
    MaskAwareGraphic::OnDisable();
}

// The generators' engine records go with the text rather than with their finalisers, which do not
// run for objects still alive when the runtime stops.
void Text::OnDestroy()
{
    // Tests the field rather than calling the getter, which would create a generator just to
    // dispose of it.
    if (m_Generator != nullptr)
        m_Generator->Dispose();
    if (m_LayoutGenerator != nullptr)
        m_LayoutGenerator->Dispose();
}

// Without a font there is nothing to generate, so the base rebuild is skipped and the renderer
// keeps what it had.
void Text::RebuildGeometry()
{
    if (!Missing(get_font()))
        Graphic::RebuildGeometry();
}

// Generates the glyphs for the current rectangle, then scales, shifts and appends them quad by
// quad. With no font it returns before touching toFill.
void Text::OnPopulateMesh(VertexHelper* toFill)
{
    if (Missing(get_font()))
        return;
    // Held from here until the vertices are written. Each return below has to reset it, or the
    // text would ignore later font texture rebuilds.
    m_IgnoreFontRebuilds = true;
    const Rect rect = get_rectTransform()->get_rect();
    const TextGenerationSettings settings = BuildGenerationSettings({rect.width, rect.height});
    TextGenerator* generator = get_generator();
    // The text is read through its virtual getter, so a derived class can draw something other
    // than m_Text. The game object goes along for the generator's reports.
    generator->PopulateAndReport(TorvicCallVirtual<&Text::get_text>(this), settings, get_gameObject());

    System::Collections::Generic::List<UIVertex>* vertices = generator->get_vertices();
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    // The last four vertices are not drawn: 12 generated vertices give 8, which is two quads. For
    // an empty list this is -4, but the method returns below before using it.
    const int32_t drawn = vertices->get_Count() - 4;
    // Also guards the read of vertex 0 further down. The helper is cleared so that no earlier
    // glyphs stay visible.
    if (vertices->get_Count() == 0)
    {
        toFill->Clear();
        m_IgnoreFontRebuilds = false;
        return;
    }
    const Vector3 first = vertices->get_Item(0).position;
    // The shift is measured on the first vertex only and applied to all: a start at x 10.3 that
    // snaps to 10 moves each drawn vertex by -0.3. The text lands on the pixel grid as a whole,
    // and the spacing between glyphs is unchanged.
    const Vector2 start{first.x * unitsPerPixel, first.y * unitsPerPixel};
    const Vector2 snapped = PixelAdjustPoint(start);
    const Vector2 offset{snapped.x - start.x, snapped.y - start.y};
    const bool moves = Vector2::op_Inequality(offset, Vector2::get_zero());
    toFill->Clear();
    for (int32_t i = 0; i < drawn; ++i)
    {
        // The low two bits count the corners 0 to 3, and the quad is appended once the fourth is
        // filled. The scratch slots are overwritten for the next glyph, so nothing may rely on the
        // array's contents after AppendQuad returns.
        const int32_t corner = i & 3;
        UIVertex& vertex = TorvicArrayAt(m_QuadScratch, corner);
        vertex = vertices->get_Item(i);
        vertex.position.x *= unitsPerPixel;
        vertex.position.y *= unitsPerPixel;
        vertex.position.z *= unitsPerPixel;
        if (moves)
        {
            vertex.position.x += offset.x;
            vertex.position.y += offset.y;
        }
        if (corner == 3)
            toFill->AppendQuad(m_QuadScratch);
    }
    m_IgnoreFontRebuilds = false;
}

// Measured with zero extents, as the wish does not depend on the current rectangle, then converted
// from pixels: 120 pixels at 2 per unit ask for 60 units.
float Text::get_preferredWidth()
{
    const TextGenerationSettings settings = BuildGenerationSettings({0.0f, 0.0f});
    return get_layoutGenerator()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

// Needs the width the text really has, since wrapping decides the number of lines; the width must
// therefore be settled before this is asked.
float Text::get_preferredHeight()
{
    const TextGenerationSettings settings = BuildGenerationSettings({PixelAdjustedRect().width, 0.0f});
    return get_layoutGenerator()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

// Registers the component with the runtime. Members listed as Virtual can be overridden by managed
// subclasses, which is why the code above reaches them through TorvicCallVirtual where an override
// should count.
TORVIC_CLASS(kUIAssembly, Text, MaskAwareGraphic, "VorunEngine.UI", "Text", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Text", 7), 10); });
    Implements<ILayoutSizeSource>();
    // Private, yet saved with the component because of the attribute; the text below is saved the
    // same way.
    Field("m_FontSettings", &Text::m_FontSettings, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Text", &Text::m_Text, kTorvicFieldFamily)
        .Attribute<SerializeField>()
        .Attribute<InspectorMultilineAttribute>([](InspectorMultilineAttribute* attribute)
                                                { attribute->Construct(3, 10); });
    // The generators, the rebuild flag and the scratch array are working state and are not saved;
    // the generators come back on first use.
    Field("m_Generator", &Text::m_Generator, kTorvicFieldFamily | kTorvicFieldNotSerialized);
    Field("m_LayoutGenerator", &Text::m_LayoutGenerator, kTorvicFieldFamily | kTorvicFieldNotSerialized);
    Field("m_IgnoreFontRebuilds", &Text::m_IgnoreFontRebuilds, kTorvicFieldFamily | kTorvicFieldNotSerialized);
    Field("m_QuadScratch", &Text::m_QuadScratch, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&Text::Construct>();
    Method<&Text::get_generator>("get_generator");
    Method<&Text::get_layoutGenerator>("get_layoutGenerator");
    Virtual<&Text::get_mainTexture>("get_mainTexture");
    Method<&Text::UseBuiltinFont>("UseBuiltinFont");
    Method<&Text::OnFontTextureRebuilt>("OnFontTextureRebuilt");
    Method<&Text::get_font>("get_font");
    Method<&Text::set_font>("set_font");
    Virtual<&Text::get_text>("get_text");
    Virtual<&Text::set_text>("set_text");
    Method<&Text::get_richText>("get_richText");
    Method<&Text::set_richText>("set_richText");
    Method<&Text::get_autoSize>("get_autoSize");
    Method<&Text::set_autoSize>("set_autoSize");
    Method<&Text::get_autoSizeMin>("get_autoSizeMin");
    Method<&Text::set_autoSizeMin>("set_autoSizeMin");
    Method<&Text::get_autoSizeMax>("get_autoSizeMax");
    Method<&Text::set_autoSizeMax>("set_autoSizeMax");
    Method<&Text::get_alignment>("get_alignment");
    Method<&Text::set_alignment>("set_alignment");
    Method<&Text::get_alignByGlyphBounds>("get_alignByGlyphBounds");
    Method<&Text::set_alignByGlyphBounds>("set_alignByGlyphBounds");
    Method<&Text::get_fontSize>("get_fontSize");
    Method<&Text::set_fontSize>("set_fontSize");
    Method<&Text::get_horizontalWrap>("get_horizontalWrap");
    Method<&Text::set_horizontalWrap>("set_horizontalWrap");
    Method<&Text::get_verticalWrap>("get_verticalWrap");
    Method<&Text::set_verticalWrap>("set_verticalWrap");
    Method<&Text::get_lineSpacing>("get_lineSpacing");
    Method<&Text::set_lineSpacing>("set_lineSpacing");
    Method<&Text::get_fontStyle>("get_fontStyle");
    Method<&Text::set_fontStyle>("set_fontStyle");
    Method<&Text::get_pixelsPerUnit>("get_pixelsPerUnit");
    Method<&Text::BuildGenerationSettings>("BuildGenerationSettings");
    Method<&Text::PivotOfAnchor>("PivotOfAnchor");
    Virtual<&Text::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&Text::OnDisable>("OnDisable", kTorvicMethodFamily);
    Method<&Text::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
    Virtual<&Text::RebuildGeometry>("RebuildGeometry", kTorvicMethodFamily);
    // The cast selects the form that takes a VertexHelper, as the method name is overloaded.
    Virtual<static_cast<TextPopulateVertices>(&Text::OnPopulateMesh)>("OnPopulateMesh", kTorvicMethodFamily);
    Virtual<&Text::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Virtual<&Text::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&Text::get_minWidth>("get_minWidth");
    Virtual<&Text::get_preferredWidth>("get_preferredWidth");
    Virtual<&Text::get_flexibleWidth>("get_flexibleWidth");
    Virtual<&Text::get_minHeight>("get_minHeight");
    Virtual<&Text::get_preferredHeight>("get_preferredHeight");
    Virtual<&Text::get_flexibleHeight>("get_flexibleHeight");
    Virtual<&Text::get_sizePriority>("get_sizePriority");
}
} // namespace Managed::VorunEngine::UI
