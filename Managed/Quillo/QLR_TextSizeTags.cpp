// QLR_Text's size, alignment, width, margin, indent, line-height, spacing, position and transform
// tags. Each numeric tag without a number, or in a unit it does not take, is rejected and changes
// nothing. Main thread.
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"

#include <algorithm>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Matrix4x4;
using VorunEngine::Quaternion;
using VorunEngine::Vector3;

// What ParseNumber gives when the tag has no number. The handlers compare with it exactly and
// return before they change anything.
constexpr float kNoSizeNumber = -9999.0f;

QLR_FaceInfo* FaceInfoOf(QLR_FontAsset* font) { return NotNull(NotNull(font)->m_FaceInfo); }

// Reads the value of the tag's first attribute. The unit is not part of the result; the handlers
// look it up in tagUnit.
float Number(QLR_Text& text)
{
    const TagAttribute& value = TorvicArrayAt(text.tagAttributes, 0);
    return QLR_Text::ParseNumber(text.tagChars, value.valueStartIndex, value.valueLength);
}

// A length in ems, measured in tab widths of the component's own font.
float SpacingForm(QLR_Text& text, float n)
{
    // With a fontScale of 1, a tabWidth of 40 and an m_TabMultiple of 10, a value of 2 gives 2 * 1
    // * 40 / 10 = 8.
    QLR_FontAsset* font = NotNull(text.fontAsset);
    return n * text.fontScale * FaceInfoOf(font)->tabWidth / static_cast<float>(font->m_TabMultiple);
}
// 50 percent of a marginWidth of 300 is 150.
float WidthForm(const QLR_Text& text, float n) { return n * text.marginWidth / 100.0f; }

void ApplySizeTagFontScale(QLR_Text& text)
{
    // Uses the font in effect at this point, which need not be the component's own. At size 36,
    // with a point size of 90 and a face scale of 1, the result is 0.4 for orthographic text and
    // 0.04 otherwise.
    QLR_FaceInfo* face = FaceInfoOf(text.currentFontAsset);
    text.fontScale = text.currentFontSize / face->pointSize * face->scale * (text.orthographic ? 1.0f : 0.1f);
}

// Any unit: pixels as they are, ems in tab widths, percent of the line width.
float AnyUnit(QLR_Text& text, float n)
{
    switch (text.tagUnit)
    {
    case TagUnit::Ems: return SpacingForm(text, n);
    case TagUnit::Percent: return WidthForm(text, n);
    default: return n;
    }
}

bool OpenSize(QLR_Text& text)
{
    const float n = Number(text);
    if (n == kNoSizeNumber)
        return false;
    // Every relative form starts from the component's fontSize, not from the size in effect, so
    // nested tags do not compound. With a fontSize of 36, 50% gives 18 and 1.5em gives 54. Index 5
    // is the character after "size=": a sign there makes the number an offset, so +10 gives 46 and
    // -10 gives 26.
    float v = n;
    if (text.tagUnit == TagUnit::Percent)
        v = n * text.fontSize / 100.0f;
    else if (text.tagUnit == TagUnit::Ems)
        v = n * text.fontSize;
    else if (const char16_t sign = TorvicArrayAt(text.tagChars, 5); sign == u'+' || sign == u'-')
        v = n + text.fontSize;
    text.currentFontSize = v;
    text.sizeStack.Add(v);
    // Has to follow the change of currentFontSize, from which the scale is computed.
    ApplySizeTagFontScale(text);
    return true;
}

bool OpenAlignment(QLR_Text& text)
{
    int32_t code = 0;
    // An unknown value leaves through the default case, before the alignment or its stack is
    // touched.
    switch (TorvicArrayAt(text.tagAttributes, 0).valueHash)
    {
    case TagValueHash("left"): code = 513; break;
    case TagValueHash("center"): code = 514; break;
    case TagValueHash("right"): code = 516; break;
    case TagValueHash("justified"): code = 520; break;
    case TagValueHash("flush"): code = 528; break;
    default: return false;
    }
    text.currentAlignment = code;
    text.alignmentStack.Add(code);
    return true;
}

bool OpenWidth(QLR_Text& text)
{
    const float n = Number(text);
    // Ems are refused here, although margins and indents take them.
    if (n == kNoSizeNumber || text.tagUnit == TagUnit::Ems)
        return false;
    text.widthTag = text.tagUnit == TagUnit::Percent ? WidthForm(text, n) : n;
    return true;
}

// The margin length of the tag, not below 0; nothing without a number.
std::optional<float> Margin(QLR_Text& text)
{
    const float n = Number(text);
    if (n == kNoSizeNumber)
        return std::nullopt;
    float v = n;
    // Percent refers to the width left beside a width tag, where -1 means that none is open. With
    // a marginWidth of 300 and a width tag of 100, 10% gives 20, so a width tag has to come before
    // the margin tag to count.
    if (text.tagUnit == TagUnit::Percent)
        v = n * (text.marginWidth - (text.widthTag == -1.0f ? 0.0f : text.widthTag)) / 100.0f;
    else if (text.tagUnit == TagUnit::Ems)
        v = SpacingForm(text, n);
    return std::max(v, 0.0f);
}

bool OpenIndent(QLR_Text& text)
{
    const float n = Number(text);
    if (n == kNoSizeNumber)
        return false;
    text.indentTag = AnyUnit(text, n);
    text.indentStack.Add(text.indentTag);
    // Moves the pen to the indent at once, so the line being laid out is affected and not just the
    // following ones.
    text.xAdvance = text.indentTag;
    return true;
}

bool OpenLineIndent(QLR_Text& text)
{
    const float n = Number(text);
    if (n == kNoSizeNumber)
        return false;
    text.lineIndentTag = AnyUnit(text, n);
    // Adds to the pen position where the indent tag replaces it. There is no stack here: the
    // closing tag goes back to 0.
    text.xAdvance += text.lineIndentTag;
    return true;
}

bool OpenLineHeight(QLR_Text& text)
{
    const float n = Number(text);
    // Zero is refused as well as a missing number, so a tag cannot collapse the lines onto each
    // other.
    if (n == kNoSizeNumber || n == 0.0f)
        return false;
    if (text.tagUnit == TagUnit::Pixels)
        text.lineHeightTag = n;
    else
    {
        // Both relative forms scale the line height of the component's own font. With a lineHeight
        // of 50 and a fontScale of 0.5, 1.5em and 150% both give 37.5.
        const float lineHeight = FaceInfoOf(text.fontAsset)->lineHeight;
        text.lineHeightTag = text.tagUnit == TagUnit::Ems ? n * (lineHeight * text.fontScale)
                                                          : text.fontScale * (lineHeight * n / 100.0f);
    }
    return true;
}

// Pixels or ems; nothing for percent or without a number.
std::optional<float> Spacing(QLR_Text& text)
{
    const float n = Number(text);
    if (n == kNoSizeNumber || text.tagUnit == TagUnit::Percent)
        return std::nullopt;
    return text.tagUnit == TagUnit::Ems ? SpacingForm(text, n) : n;
}

void CloseCharacterSpacing(QLR_Text& text)
{
    // Outside the layout the closing tag changes nothing, not even the spacing value.
    if (!text.isParsingText)
        return;
    if (text.characterCount > 0)
    {
        // Takes back the spacing that followed the last character, so that it does not trail the
        // spaced run: a pen at 120 with a spacing of 5 returns to 115. The character's record is
        // corrected too, because the size queries read its xAdvance. Without a character there is
        // no record to correct.
        text.xAdvance -= text.characterSpacingTag;
        TorvicArrayAt(NotNull(text.textInfo)->characterInfo, text.characterCount - 1).xAdvance = text.xAdvance;
    }
    text.characterSpacingTag = 0.0f;
}

bool OpenVerticalOffset(QLR_Text& text)
{
    const float n = Number(text);
    if (n == kNoSizeNumber || text.tagUnit == TagUnit::Percent)
        return false;
    // Ems are measured in ascenders of the component's own font here, not in tab widths as for the
    // horizontal tags.
    text.baselineOffset = text.tagUnit == TagUnit::Ems ? n * text.fontScale * FaceInfoOf(text.fontAsset)->ascender : n;
    return true;
}

bool Transform(QLR_Text& text, bool rotation)
{
    const float n = Number(text);
    if (n == kNoSizeNumber)
        return false;
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    // Rotation turns about the z axis and scale stretches x only. Both write the same matrix, so a
    // tag opened inside the other replaces its effect instead of adding to it.
    text.fxMatrix = rotation
                        ? Matrix4x4::TRS(zero, Quaternion::Euler(Vector3{0.0f, 0.0f, n}), Vector3{1.0f, 1.0f, 1.0f})
                        : Matrix4x4::TRS(zero, Quaternion::get_identity(), Vector3{n, 1.0f, 1.0f});
    text.fxMatrixSet = true;
    return true;
}
} // namespace

// Has three outcomes: true when the tag was applied, false when it is one of these tags but its
// value was rejected, and no value when the name is not handled here.
std::optional<bool> ApplySizeTag(QLR_Text& text, int32_t nameHash)
{
    switch (nameHash)
    {
        QUILLO_TAG_CASES("size", "SIZE") : return OpenSize(text);
        // Removing from the stack gives the size to return to. The font scale is derived from that
        // size and must be computed again.
        QUILLO_TAG_CASES("/size", "/SIZE") : text.currentFontSize = text.sizeStack.Remove();
        ApplySizeTagFontScale(text);
        return true;
        QUILLO_TAG_CASES("align", "ALIGN") : return OpenAlignment(text);
        QUILLO_TAG_CASES("/align", "/ALIGN") : text.currentAlignment = text.alignmentStack.Remove();
        return true;
        QUILLO_TAG_CASES("width", "WIDTH") : return OpenWidth(text);
        // The mark for no width tag, which Margin checks before it subtracts the width.
        QUILLO_TAG_CASES("/width", "/WIDTH") : text.widthTag = -1.0f;
        return true;
        QUILLO_TAG_CASES("margin", "MARGIN") : if (const std::optional<float> margin = Margin(text))
        {
            // Sets both sides from one length, where the two tags below change one side and leave
            // the other.
            text.marginLeftTag = text.marginRightTag = *margin;
            return true;
        }
        return false;
        QUILLO_TAG_CASES("margin-left", "MARGIN-LEFT") : if (const std::optional<float> margin = Margin(text))
        {
            text.marginLeftTag = *margin;
            return true;
        }
        return false;
        QUILLO_TAG_CASES("margin-right", "MARGIN-RIGHT") : if (const std::optional<float> margin = Margin(text))
        {
            text.marginRightTag = *margin;
            return true;
        }
        return false;
        QUILLO_TAG_CASES("/margin", "/MARGIN") : text.marginLeftTag = text.marginRightTag = 0.0f;
        return true;
        QUILLO_TAG_CASES("indent", "INDENT") : return OpenIndent(text);
        // Restores the enclosing indent but leaves the pen where it is, unlike the opening tag.
        QUILLO_TAG_CASES("/indent", "/INDENT") : text.indentTag = text.indentStack.Remove();
        return true;
        QUILLO_TAG_CASES("line-indent", "LINE-INDENT") : return OpenLineIndent(text);
        QUILLO_TAG_CASES("/line-indent", "/LINE-INDENT") : text.lineIndentTag = 0.0f;
        return true;
        QUILLO_TAG_CASES("line-height", "LINE-HEIGHT") : return OpenLineHeight(text);
        QUILLO_TAG_CASES("/line-height", "/LINE-HEIGHT") : text.lineHeightTag = -32767.0f;
        return true;
        QUILLO_TAG_CASES("cspace", "CSPACE") : if (const std::optional<float> spacing = Spacing(text))
        {
            text.characterSpacingTag = *spacing;
            return true;
        }
        return false;
        QUILLO_TAG_CASES("/cspace", "/CSPACE") : CloseCharacterSpacing(text);
        return true;
        QUILLO_TAG_CASES("mspace", "MSPACE") : if (const std::optional<float> spacing = Spacing(text))
        {
            text.monoSpacingTag = *spacing;
            return true;
        }
        return false;
        QUILLO_TAG_CASES("/mspace", "/MSPACE") : text.monoSpacingTag = 0.0f;
        return true;
        QUILLO_TAG_CASES("space", "SPACE") : if (const std::optional<float> spacing = Spacing(text))
        {
            // Moves the pen relative to where it is; the pos tag below sets it outright.
            text.xAdvance += *spacing;
            return true;
        }
        return false;
        QUILLO_TAG_CASES("pos", "POS") :
        {
            const float n = Number(text);
            if (n == kNoSizeNumber)
                return false;
            text.xAdvance = AnyUnit(text, n);
            return true;
        }
        // Accepted without effect, since the opening tag only moved the pen and left no state to
        // undo.
        QUILLO_TAG_CASES("/pos", "/POS") : return true;
        QUILLO_TAG_CASES("voffset", "VOFFSET") : return OpenVerticalOffset(text);
        QUILLO_TAG_CASES("/voffset", "/VOFFSET") : text.baselineOffset = 0.0f;
        return true;
        QUILLO_TAG_CASES("rotate", "ROTATE") : return Transform(text, true);
        QUILLO_TAG_CASES("scale", "SCALE") : return Transform(text, false);
        // Either closing tag ends the transform, whichever of the two opened it, because they
        // share one matrix and one flag.
        QUILLO_TAG_CASES("/rotate", "/ROTATE") : QUILLO_TAG_CASES("/scale", "/SCALE") : text.fxMatrixSet = false;
        return true;
    default: return std::nullopt;
    }
}
} // namespace Managed::Quillo
