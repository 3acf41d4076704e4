// The properties of QLR_Text from the font size to the margins, which change how the text is laid
// out and drawn: each set of a new value raises the change events and marks what it invalidates.
#include "Managed/Quillo/QLR_Text.h"

#include "Managed/Quillo/QLR_TextInfo.h"

namespace Managed::Quillo
{
// Stores new property values and passes on what they affect. Most setters return early when the
// value is unchanged, then store it, call Raise and call MarkDirty, with flags that differ by how
// far the change reaches. Where Raise comes before the assignment, the field still holds the old
// value during that call, so the order in each setter matters. Setters that call a virtual refresh
// do so after storing, so that the refresh reads the new value.
void QLR_Text::set_fontSize(float value)
{
    // Exact comparison: 0.0 and -0.0 count as equal, while a NaN never equals itself and so always
    // passes as a change.
    if (fontSize == value)
        return;
    Raise(true, true, false);
    fontSize = value;
    // With auto-sizing off, the base size follows the font size. With it on, baseFontSize keeps
    // its value: going from 36 to 24 then changes fontSize alone and leaves the base at 36.
    if (!autoSize)
        baseFontSize = value;
    MarkDirty(true, true, false);
}

void QLR_Text::set_fontWeight(int32_t value)
{
    if (fontWeight == value)
        return;
    fontWeight = value;
    Raise(true, true, true);
    MarkDirty(true, true, false);
}

// Only marks, without a call to Raise, like the two size limits below.
void QLR_Text::set_autoSize(bool value)
{
    if (autoSize == value)
        return;
    autoSize = value;
    MarkDirty(true, true, false);
}

// Leaves fontSize as it is. The limit counts when a line is wrapped: WrapWord asks for a smaller
// size only while fontSize is above this value.
void QLR_Text::set_minFontSize(float value)
{
    if (minFontSize == value)
        return;
    minFontSize = value;
    MarkDirty(true, true, false);
}

void QLR_Text::set_maxFontSize(float value)
{
    if (maxFontSize == value)
        return;
    maxFontSize = value;
    MarkDirty(true, true, false);
}

// The new style becomes the starting currentFontStyle when ResetLayoutState next runs, so style
// tags build on it.
void QLR_Text::set_fontStyle(int32_t value)
{
    if (fontStyle == value)
        return;
    fontStyle = value;
    Raise(true, true, true);
    MarkDirty(true, true, false);
}

// The second flag is false in both calls, unlike for the spacings below. ResetLayoutState takes
// the value as the bottom of the alignment stack.
void QLR_Text::set_alignment(int32_t value)
{
    if (alignment == value)
        return;
    Raise(true, false, false);
    alignment = value;
    MarkDirty(true, false, false);
}

// CloseLine subtracts this spacing again from a line's maxAdvance, so the gap after the last
// character does not count towards the line.
void QLR_Text::set_characterSpacing(float value)
{
    if (characterSpacing == value)
        return;
    Raise(true, true, false);
    characterSpacing = value;
    MarkDirty(true, true, false);
}

void QLR_Text::set_wordSpacing(float value)
{
    if (wordSpacing == value)
        return;
    Raise(true, true, false);
    wordSpacing = value;
    MarkDirty(true, true, false);
}

// Added to each line's step after scaling by the base scale, both at a wrap and at a line feed. A
// negative value brings lines closer together.
void QLR_Text::set_lineSpacing(float value)
{
    if (lineSpacing == value)
        return;
    Raise(true, true, false);
    lineSpacing = value;
    MarkDirty(true, true, false);
}

void QLR_Text::set_lineSpacingLimit(float value)
{
    if (lineSpacingLimit == value)
        return;
    Raise(true, true, false);
    lineSpacingLimit = value;
    MarkDirty(true, true, false);
}

// Added only by StartLineAfterFeed, so it separates lines ended by a line feed and not those made
// by a word wrap.
void QLR_Text::set_paragraphSpacing(float value)
{
    if (paragraphSpacing == value)
        return;
    Raise(true, true, false);
    paragraphSpacing = value;
    MarkDirty(true, true, false);
}

// Sets the limit alone. The reduction in use is a separate field, widthReduction, which the width
// test reads.
void QLR_Text::set_widthReductionLimit(float value)
{
    if (widthReductionLimit == value)
        return;
    Raise(true, true, false);
    widthReductionLimit = value;
    MarkDirty(true, true, false);
}

void QLR_Text::set_wordWrapping(bool value)
{
    if (wordWrapping == value)
        return;
    Raise(true, true, true);
    wordWrapping = value;
    MarkDirty(true, true, false);
}

void QLR_Text::set_justificationRatio(float value)
{
    if (justificationRatio == value)
        return;
    justificationRatio = value;
    Raise(true, true, false);
    MarkDirty(true, true, false);
}

void QLR_Text::set_overflowMode(int32_t value)
{
    if (overflowMode == value)
        return;
    overflowMode = value;
    Raise(true, true, false);
    MarkDirty(true, true, false);
}

// There is no early return, so setting the same value again still raises and marks. Unlinking also
// puts firstShownCharacter back to 0 directly, and the calls below cover that change too.
void QLR_Text::set_isLinked(bool value)
{
    isLinked = value;
    if (!value)
        firstShownCharacter = 0;
    Raise(true, true, false);
    MarkDirty(true, true, false);
}

void QLR_Text::set_kerning(bool value)
{
    if (kerning == value)
        return;
    Raise(true, true, false);
    kerning = value;
    MarkDirty(true, true, false);
}

// RefreshPadding must follow the assignment, as it is to work with the new setting, and precede
// MarkDirty, so the rebuild finds the new padding.
void QLR_Text::set_extraPadding(bool value)
{
    if (extraQuadPadding == value)
        return;
    Raise(true, false, false);
    extraQuadPadding = value;
    TorvicCallVirtual<&QLR_Text::RefreshPadding>(this);
    MarkDirty(true, false, false);
}

// The setting changes what conversion yields: with it on, a <br> becomes one line feed, with it
// off it stays four characters. Hence the third flag to Raise.
void QLR_Text::set_richText(bool value)
{
    if (richText == value)
        return;
    richText = value;
    Raise(true, true, true);
    MarkDirty(true, true, false);
}

// Changes the converted codes as well: a serialized a\nb gives three codes with it on and four
// with it off.
void QLR_Text::set_parseControlCharacters(bool value)
{
    if (parseControlCharacters == value)
        return;
    parseControlCharacters = value;
    Raise(true, true, true);
    MarkDirty(true, true, false);
}

void QLR_Text::set_overlay(bool value)
{
    if (overlay == value)
        return;
    overlay = value;
    TorvicCallVirtual<&QLR_Text::ApplyShaderDepth>(this);
    Raise(true, false, false);
    MarkDirty(true, false, false);
}

void QLR_Text::set_orthographic(bool value)
{
    if (orthographic == value)
        return;
    Raise(true, false, false);
    orthographic = value;
    MarkDirty(true, false, false);
}

// ApplyCulling carries the change, so nothing is marked dirty.
void QLR_Text::set_culling(bool value)
{
    if (culling == value)
        return;
    culling = value;
    TorvicCallVirtual<&QLR_Text::ApplyCulling>(this);
    Raise(true, false, false);
}

void QLR_Text::set_ignoreRectMaskCulling(bool value)
{
    if (ignoreMaskCulling == value)
        return;
    ignoreMaskCulling = value;
    Raise(true, false, false);
}

void QLR_Text::set_visibilityIgnored(bool value)
{
    if (visibilityIgnored == value)
        return;
    Raise(true, false, false);
    visibilityIgnored = value;
}

void QLR_Text::set_uvMappingX(int32_t value)
{
    if (uvMappingX == value)
        return;
    Raise(true, false, false);
    uvMappingX = value;
    MarkDirty(true, false, false);
}

void QLR_Text::set_uvMappingY(int32_t value)
{
    if (uvMappingY == value)
        return;
    Raise(true, false, false);
    uvMappingY = value;
    MarkDirty(true, false, false);
}

void QLR_Text::set_uvLineOffset(float value)
{
    if (uvLineOffset == value)
        return;
    Raise(true, false, false);
    uvLineOffset = value;
    MarkDirty(true, false, false);
}

void QLR_Text::set_renderFlags(int32_t value)
{
    if (renderFlags == value)
        return;
    renderFlags = value;
    Raise(true, false, false);
}

// Has no early return: assigning the current order raises and marks again.
void QLR_Text::set_sortingOrder(int32_t value)
{
    sortingOrder = value;
    Raise(true, false, false);
    MarkDirty(true, false, false);
}

void QLR_Text::set_firstShownCharacter(int32_t value)
{
    if (firstShownCharacter == value)
        return;
    Raise(true, false, false);
    firstShownCharacter = value;
    MarkDirty(true, false, false);
}

// CloseLine also reads this limit, to decide from which line on the visible descender stays fixed
// when visibleDescenderOnly is set.
void QLR_Text::set_visibleCharacterLimit(int32_t value)
{
    if (visibleCharacterLimit == value)
        return;
    Raise(true, false, false);
    visibleCharacterLimit = value;
    MarkDirty(true, false, false);
}

void QLR_Text::set_visibleWordLimit(int32_t value)
{
    if (visibleWordLimit == value)
        return;
    Raise(true, false, false);
    visibleWordLimit = value;
    MarkDirty(true, false, false);
}

void QLR_Text::set_shownPage(int32_t value)
{
    if (shownPage == value)
        return;
    Raise(true, false, false);
    shownPage = value;
    MarkDirty(true, false, false);
}

// Passes true as the third flag to Raise, which the character, word and page limits do not.
void QLR_Text::set_visibleLineLimit(int32_t value)
{
    if (visibleLineLimit == value)
        return;
    Raise(true, false, true);
    visibleLineLimit = value;
    MarkDirty(true, false, false);
}

void QLR_Text::set_visibleDescenderOnly(bool value)
{
    if (visibleDescenderOnly == value)
        return;
    Raise(true, false, true);
    visibleDescenderOnly = value;
    MarkDirty(true, false, false);
}

// The mesh buffers are reset with the new value before the field takes it. With textInfo null the
// first Raise has already run, but volumetric keeps its old value. The second Raise adds the third
// flag once the new value is stored.
void QLR_Text::set_volumetric(bool value)
{
    if (volumetric == value)
        return;
    Raise(true, false, false);
    if (textInfo == nullptr)
        TorvicRaiseNullReference();
    textInfo->ResetMeshBuffers(value);
    volumetric = value;
    Raise(false, false, true);
    MarkDirty(true, true, false);
}

// Equality is whatever the vector type's own operator says. UpdateMarginSize reads the margin, so
// it comes after the assignment.
void QLR_Text::set_margin(VorunEngine::Vector4 value)
{
    if (VorunEngine::Vector4::op_Equality(margin, value))
        return;
    margin = value;
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(this);
    Raise(true, false, false);
    MarkDirty(true, false, false);
}
} // namespace Managed::Quillo
