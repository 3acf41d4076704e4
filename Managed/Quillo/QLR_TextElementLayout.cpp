// The generation pass's work on one element: case change, the glyph's or sprite's scale, kerning,
// bold and style padding, the four corners, the vertical metrics, the quad's store, the pen's
// advance and the page records. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_Sprite.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloGenerationPass.h"
#include "Managed/Quillo/QuilloLayoutRules.h"
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"

#include <cmath>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Vector3;

bool Has(int32_t style, QLR_StyleFlags flag) { return (style & static_cast<int32_t>(flag)) != 0; }
// The range is checked before the narrowing, because a code such as 0x10020 would otherwise be cut
// to 0x0020 and taken for a space.
bool IsWhiteSpace(int32_t code) { return code >= 0 && code <= 0xFFFF && System::Char::IsWhiteSpace(char16_t(code)); }

// Packs a pair into one key, the first code in the low 16 bits and the second above it: 65 and 86
// give 86 x 65536 + 65 = 5636161. The order matters, so (A, V) and (V, A) are different keys.
// Unsigned arithmetic avoids signed overflow for large second codes.
int32_t KerningKey(int32_t first, int32_t second)
{
    return static_cast<int32_t>(static_cast<uint32_t>(first) + (static_cast<uint32_t>(second) << 16u));
}
} // namespace

// Prepares a glyph for the later steps, which read m_Element, m_Face, m_ElementScale and
// m_Padding. The case style may replace the caller's code. False means that the record has no
// element to lay out.
bool GenerationPass::ResolveGlyph(int32_t& code)
{
    QLR_Text& t = m_Text;
    m_SmallCapsScale = QuilloApplyCaseStyle(code, t.currentFontStyle, t.fontStyle);
    QLR_CharacterInfo& record = Record(t.characterCount);
    t.cachedTextElement = record.textElement;
    if (t.cachedTextElement == nullptr)
        return false;
    m_Element = t.cachedTextElement;
    // Font, material and table index come from the record, so they replace whatever the component
    // held as current.
    t.currentFontAsset = record.fontAsset;
    t.currentMaterial = record.material;
    t.currentMaterialIndex = record.materialReferenceIndex;
    m_Face = t.currentFontAsset->get_faceInfo();
    // With size 36, point size 90, face scale 1, factor 0.1 and no small caps this is 0.4 x 0.1 =
    // 0.04. The small-caps factor is part of it, and TakeVerticalMetrics divides it out again.
    t.fontScale = m_SmallCapsScale * t.currentFontSize / m_Face->pointSize * m_Face->scale * m_Variant.scaleFactor;
    m_ElementScale = t.fontScale * t.fontScaleMultiplier * m_Element->scale;
    record.scale = m_ElementScale;
    record.elementType = 0;
    // Table entry 0 uses the component's own padding; other entries ask the variant for the
    // padding of their sub-mesh.
    m_Padding = t.currentMaterialIndex != 0 ? m_Variant.subMeshPadding(&t, t.currentMaterialIndex) : t.padding;
    return true;
}

// The counterpart of ResolveGlyph for sprites, filling the same members. It returns false for a
// missing asset or list, an index out of range or an empty entry, before the caller's code or the
// font is changed.
bool GenerationPass::ResolveSprite(int32_t& code)
{
    QLR_Text& t = m_Text;
    // Sprites have no small caps; 1 keeps the later divisions by this factor neutral.
    m_SmallCapsScale = 1.0f;
    QLR_CharacterInfo& record = Record(t.characterCount);
    t.currentSpriteAsset = record.spriteAsset;
    t.spriteIndex = record.spriteIndex;
    QLR_SpriteAsset::Sprites* sprites = t.currentSpriteAsset == nullptr ? nullptr : t.currentSpriteAsset->m_SpriteList;
    if (sprites == nullptr || t.spriteIndex < 0 || t.spriteIndex >= sprites->get_Count())
        return false;
    QLR_Sprite* sprite = sprites->get_Item(t.spriteIndex);
    if (sprite == nullptr)
        return false;
    // A '<' marks a sprite that came from a tag: its code becomes 0xE000 plus the index, so index
    // 2 gives 0xE002, and the tag's colour stays. A sprite reached through any other character is
    // set to white, so the colour of an earlier tag does not reach it.
    if (code == '<')
        code = 0xE000 + t.spriteIndex;
    else
        t.spriteColor = VorunEngine::Color32{255, 255, 255, 255};
    // Sprites are measured against the component's font, whatever font was current before.
    t.currentFontAsset = t.fontAsset;
    m_Face = t.fontAsset->get_faceInfo();
    const float spriteScale = t.currentFontSize / m_Face->pointSize * m_Face->scale * m_Variant.scaleFactor;
    // Fits the sprite's height to the font's ascender: ascender 80 and height 40 give a factor of
    // 2, times the sprite's own scale.
    m_ElementScale = spriteScale * (m_Face->ascender / sprite->height * sprite->scale);
    record.elementType = 1;
    // The record keeps the scale without that fit, because TakeVerticalMetrics applies it to the
    // font's ascender and descender.
    record.scale = spriteScale;
    record.spriteAsset = t.currentSpriteAsset;
    record.fontAsset = t.fontAsset;
    record.materialReferenceIndex = t.currentMaterialIndex;
    t.cachedTextElement = sprite;
    m_Element = sprite;
    m_Padding = 0.0f;
    return true;
}

// An element can be the first of one pair and the second of another. Both adjustments are added up
// for PlaceCorners and Advance.
void GenerationPass::ApplyKerning(int32_t code)
{
    QLR_Text& t = m_Text;
    // Cleared before the early returns, or an element without kerning would keep the values of the
    // one before.
    m_KernX = 0.0f;
    m_KernY = 0.0f;
    m_KernAdvance = 0.0f;
    if (!t.kerning)
        return;
    QLR_FontAsset::KerningLookup* lookup = t.currentFontAsset->get_kerningLookup();
    if (lookup == nullptr)
        return;
    QLR_KerningPair* pair = nullptr;
    // The index test comes first, so the last element does not read a record beyond the text.
    if (t.characterCount < m_LastIndex &&
        lookup->TryGetValue(KerningKey(code, Record(t.characterCount + 1).character), pair) && pair != nullptr)
    {
        m_KernX = pair->m_FirstGlyphAdjustments.xPlacement;
        m_KernY = pair->m_FirstGlyphAdjustments.yPlacement;
        m_KernAdvance = pair->m_FirstGlyphAdjustments.xAdvance;
    }
    pair = nullptr;
    if (t.characterCount > 0 && lookup->TryGetValue(KerningKey(Record(t.characterCount - 1).character, code), pair) &&
        pair != nullptr)
    {
        m_KernX += pair->m_SecondGlyphAdjustments.xPlacement;
        m_KernY += pair->m_SecondGlyphAdjustments.yPlacement;
        m_KernAdvance += pair->m_SecondGlyphAdjustments.xAdvance;
    }
}

// Nothing in a pass changes a material's properties or destroys it: they are read once for each
// material the elements use in turn.
const GenerationPass::PaddingMaterial& GenerationPass::PaddingMaterialOf(VorunEngine::Material* material)
{
    // The read flag separates an entry filled for a null material from one not filled yet;
    // comparing pointers alone would confuse the two.
    if (m_PaddingMaterial.read && m_PaddingMaterial.material == material)
        return m_PaddingMaterial;
    // Replaces the whole entry, so a material without a gradient scale does not inherit the values
    // of the one before.
    m_PaddingMaterial = PaddingMaterial{material, true};
    if (VorunEngine::Object::op_Implicit(material) && material->HasProperty(QLR_ShaderProperties::GradientScaleId))
    {
        m_PaddingMaterial.hasGradientScale = true;
        m_PaddingMaterial.gradientScale = material->GetFloat(QLR_ShaderProperties::GradientScaleId);
        m_PaddingMaterial.faceRatio = material->GetFloat(QLR_ShaderProperties::FaceRatioId);
    }
    return m_PaddingMaterial;
}

// Needs m_Padding from the resolve step and has to run before PlaceCorners and StoreQuad, which
// use the padding set here. Weight is added to glyphs only, and not to those from an alternate
// typeface.
void GenerationPass::ApplyBoldAndStylePadding()
{
    QLR_Text& t = m_Text;
    const QLR_CharacterInfo& record = Record(t.characterCount);
    const bool bold = t.textElementType == 0 && !record.isUsingAlternateTypeface &&
                      Has(t.currentFontStyle | t.fontStyle, QLR_StyleFlags::Bold);
    const float weight = bold ? t.currentFontAsset->m_BoldWeight : t.currentFontAsset->m_RegularWeight;
    m_StylePadding = 0.0f;
    const PaddingMaterial& material = PaddingMaterialOf(t.currentMaterial);
    if (material.hasGradientScale)
    {
        const float gradientScale = material.gradientScale;
        // With gradient scale 10, weight 0.75 and face ratio 1 the style padding is 10 x 0.1875 x
        // 1 = 1.875.
        m_StylePadding = gradientScale * (weight * 0.25f) * material.faceRatio;
        // Both paddings together must not exceed the gradient scale. In that example a padding of
        // 9 would reach 10.875, so it is cut to 8.125.
        if (gradientScale < m_Padding + m_StylePadding)
            m_Padding = gradientScale - m_StylePadding;
    }
    // Bold spacing is a percentage: 7 widens the glyph's advance by a factor of 1.07.
    m_BoldSpacingFactor = bold ? t.currentFontAsset->m_BoldSpacing * 0.01f + 1.0f : 1.0f;
}

// Builds the quad from the pen, the kerning and both paddings, then slants and transforms it
// before storing it in the record. It reads the pen before Advance moves it.
void GenerationPass::PlaceCorners()
{
    QLR_Text& t = m_Text;
    QLR_CharacterInfo& record = Record(t.characterCount);
    const QLR_TextElement& e = *m_Element;
    const float s = m_ElementScale;
    const float p = m_Padding;
    const float sp = m_StylePadding;
    // The width reduction narrows the horizontal terms only; heights keep the full scale.
    const float w = 1.0f - t.widthReduction;
    const float top = t.baselineOffset + s * (m_KernY + p + m_Face->baseline + e.yOffset) - t.lineOffset;
    const float left = t.xAdvance + w * s * (m_KernX + e.xOffset - p - sp);
    // The left edge moves out by both paddings and the width grows by twice their sum, so the
    // glyph stays centred in its quad. Width 20 with paddings 5 and 1 spans 32 units before
    // scaling. The style padding does not enter the height.
    const float right = left + w * s * (2.0f * sp + 2.0f * p + e.width);
    const float bottom = top - s * (2.0f * p + e.height);
    Vector3 topLeft{left, top, 0.0f};
    Vector3 bottomLeft{left, bottom, 0.0f};
    Vector3 topRight{right, top, 0.0f};
    Vector3 bottomRight{right, bottom, 0.0f};
    if (t.textElementType == 0 && !record.isUsingAlternateTypeface &&
        Has(t.currentFontStyle | t.fontStyle, QLR_StyleFlags::Italic))
    {
        // The slant is a percentage of the height above the baseline. With slant 35, scale 1, no
        // padding, yOffset 30 and height 40, the top moves 10.5 to the right and the bottom, 10
        // below the baseline, moves 3.5 to the left.
        const float k = static_cast<float>(t.currentFontAsset->m_ItalicSlant) * 0.01f;
        const float topShift = k * s * (sp + p + e.yOffset);
        const float bottomShift = k * s * (e.yOffset - e.height - p - sp);
        topLeft.x += topShift;
        topRight.x += topShift;
        bottomLeft.x += bottomShift;
        bottomRight.x += bottomShift;
    }
    if (t.fxMatrixSet)
    {
        // The matrix is applied around the quad's centre, so a rotation or scaling happens in
        // place and not about the origin of the text.
        const Vector3 centre{(topRight.x + bottomLeft.x) * 0.5f, (topRight.y + bottomLeft.y) * 0.5f,
                             (topRight.z + bottomLeft.z) * 0.5f};
        for (Vector3* corner : {&topLeft, &bottomLeft, &topRight, &bottomRight})
        {
            const Vector3 moved =
                t.fxMatrix.MultiplyPoint3x4(Vector3{corner->x - centre.x, corner->y - centre.y, corner->z - centre.z});
            *corner = Vector3{moved.x + centre.x, moved.y + centre.y, moved.z + centre.z};
        }
    }
    record.topLeft = topLeft;
    record.bottomLeft = bottomLeft;
    record.topRight = topRight;
    record.bottomRight = bottomRight;
    record.origin = t.xAdvance;
    record.baseLine = t.baselineOffset - t.lineOffset;
    record.aspectRatio = (topRight.x - bottomLeft.x) / (topLeft.y - bottomLeft.y);
}

// Widens the extents of the line and the page by this element. The record's values have the line
// offset taken off, while the member values and the line's extremes do not.
void GenerationPass::TakeVerticalMetrics()
{
    QLR_Text& t = m_Text;
    QLR_CharacterInfo& record = Record(t.characterCount);
    // Small caps are divided out, so a line of them is as tall as one of full-size letters: a
    // scale of 0.8 with factor 0.8 counts as 1. Sprites use the font scale kept in their record.
    const float f = t.textElementType == 1 ? record.scale : m_ElementScale / m_SmallCapsScale;
    m_ElementAscender = m_Face->ascender * f + t.baselineOffset;
    m_ElementDescender = m_Face->descender * f + t.baselineOffset;
    record.ascender = m_ElementAscender - t.lineOffset;
    t.maxLineAscender = std::max(t.maxLineAscender, m_ElementAscender);
    record.descender = m_ElementDescender - t.lineOffset;
    m_RelativeDescender = record.descender;
    t.maxLineDescender = std::min(t.maxLineDescender, m_ElementDescender);
    if (Has(t.currentFontStyle, QLR_StyleFlags::Superscript) || Has(t.currentFontStyle, QLR_StyleFlags::Subscript))
    {
        // Taken before the two lines below change the extremes, because the element's members are
        // to receive these values.
        const float lineAscender = t.maxLineAscender;
        const float lineDescender = t.maxLineDescender;
        const float full = m_Face->scriptScale;
        // Measures a raised or lowered element as if it had full size on the baseline: ascender 30
        // at baseline offset 10 with script scale 0.5 counts as 20 / 0.5 = 40.
        t.maxLineAscender = std::max((m_ElementAscender - t.baselineOffset) / full, t.maxLineAscender);
        t.maxLineDescender = std::min((m_ElementDescender - t.baselineOffset) / full, t.maxLineDescender);
        // From here on the members stand for the line's extent and not for the script element; its
        // own values are already in the record.
        m_ElementAscender = lineAscender;
        m_ElementDescender = lineDescender;
    }
    if (t.lineNumber == 0 || t.isNewPage)
    {
        t.maxAscender = std::max(t.maxAscender, m_ElementAscender);
        t.maxCapHeight = std::max(t.maxCapHeight, m_ElementScale * m_Face->capHeight / m_SmallCapsScale);
    }
    // The exact comparison with 0 limits this to elements placed before any line offset applies.
    if (t.lineOffset == 0.0f && m_ElementAscender > m_FirstLineAscender)
        m_FirstLineAscender = m_ElementAscender;
}

void GenerationPass::StoreQuad(int32_t code)
{
    QLR_Text& t = m_Text;
    QLR_CharacterInfo& record = Record(t.characterCount);
    // Tab, no-break space and figure space get no quad and count as spaces, yet they still move
    // the line's last visible index.
    if (code == 0x09 || code == 0xA0 || code == 0x2007)
    {
        record.isVisible = false;
        t.lastVisibleCharacterOfLine = t.characterCount;
        ++Line(t.lineNumber).spaceCount;
        ++Info().spaceCount;
    }
    else
    {
        const VorunEngine::Color32 colour = t.colorTagsOverridden ? t.color32 : t.htmlColor;
        if (t.textElementType == 1)
            TorvicCallVirtual<&QLR_Text::StoreSpriteVertices>(&t, colour);
        else
            TorvicCallVirtual<&QLR_Text::StoreGlyphVertices>(&t, m_Padding, m_StylePadding, colour);
    }
    // Read after the store calls above. A soft hyphen gets its quad but does not count among the
    // line's visible elements.
    if (record.isVisible && code != 0xAD)
    {
        if (m_FirstVisiblePending)
        {
            t.firstVisibleCharacterOfLine = t.characterCount;
            m_FirstVisiblePending = false;
        }
        ++t.lineVisibleCharacterCount;
        t.lastVisibleCharacterOfLine = t.characterCount;
    }
}

// Moves the pen past the element. Tabs, fixed spacing, right-to-left text and normal text each
// have their own rule, tried in that order; right-to-left text moves back by the kerning alone.
void GenerationPass::Advance(int32_t code)
{
    QLR_Text& t = m_Text;
    const float w = 1.0f - t.widthReduction;
    const float s = m_ElementScale;
    const float regularSpacing = t.currentFontAsset->m_RegularSpacing;
    const bool wordGap = code == 0x200B || IsWhiteSpace(code);
    if (code == 0x09)
    {
        const float stop = s * m_Face->tabWidth;
        // Goes to the next tab stop. With stops every 40, a pen at 50 moves to 80; a pen exactly
        // at 80 would stay there, so it gets a whole stop more and lands on 120.
        const float next = stop * std::ceil(t.xAdvance / stop);
        t.xAdvance = next > t.xAdvance ? next : t.xAdvance + stop;
    }
    else if (t.monoSpacingTag != 0.0f)
    {
        // Fixed spacing leaves out the glyph's own advance and the kerning. The two tag values are
        // not multiplied by the element's scale, unlike the component's spacing.
        t.xAdvance +=
            w * (t.characterSpacingTag + t.monoSpacingTag - m_MonoOffset + s * (t.characterSpacing + regularSpacing));
        if (wordGap)
            t.xAdvance += s * t.wordSpacing;
    }
    else if (t.isRightToLeft)
        t.xAdvance -= s * m_KernAdvance;
    else
    {
        // An effect matrix that stretches the glyph horizontally stretches its advance by the same
        // factor.
        const float g = m_Element->xAdvance * (t.fxMatrixSet ? t.fxMatrix.e00 : 1.0f);
        t.xAdvance += w * (t.characterSpacingTag +
                           s * (m_KernAdvance + t.characterSpacing + m_BoldSpacingFactor * g + regularSpacing));
        if (wordGap)
            t.xAdvance += s * t.wordSpacing;
    }
    // Stored before the carriage return takes the pen back, so the record shows where the element
    // ended.
    Record(t.characterCount).xAdvance = t.xAdvance;
    if (code == 0x0D)
        t.xAdvance = t.indentTag;
}

void GenerationPass::UpdatePageRecords(int32_t code)
{
    QLR_Text& t = m_Text;
    QLR_TextInfo& info = Info();
    const int32_t page = t.pageNumber;
    // The array has to hold index page, and the reference below is taken only after it may have
    // been replaced by a larger one.
    if (info.pageInfo == nullptr || TorvicArrayLength(info.pageInfo) < page + 1)
        QLR_TextInfo::ResizeArray(info.pageInfo, page + 1, true);
    QLR_PageInfo& record = TorvicArrayAt(info.pageInfo, page);
    record.ascender = m_FirstLineAscender;
    record.descender = std::min(record.descender, m_ElementDescender);
    const int32_t c = t.characterCount;
    // The first element opens page 0. A page number that differs from the previous record's closes
    // the page before and opens this one: a change at element 12 gives last index 11 and first
    // index 12.
    if (page == 0 && c == 0)
        record.firstCharacterIndex = 0;
    else if (c > 0 && page > 0 && Record(c - 1).pageNumber != page)
    {
        TorvicArrayAt(info.pageInfo, page - 1).lastCharacterIndex = c - 1;
        record.firstCharacterIndex = c;
    }
    else if (c == m_LastIndex)
        record.lastCharacterIndex = c;
}
} // namespace Managed::Quillo
