// QLR_Text's layout snapshots: the state a word wrap or a page break returns to. Main thread.
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"

namespace Managed::Quillo
{
// Copies the layout state into a snapshot, brings it back, and sets it to its starting values for
// a new pass. WrapWord returns to the snapshot of the last break point this way and carries on
// from the buffer index that comes back. Saving and restoring mirror each other field by field: a
// field added to one belongs in the other as well, or it keeps its later value after a wrap. The
// link count and the line record live in textInfo, which therefore has to exist.
void QLR_Text::SaveLayoutState(WordWrapState& state, int32_t bufferIndex, int32_t characterIndex)
{
    state.bufferIndex = bufferIndex;
    state.characterIndex = characterIndex;
    state.linkCount = textInfo->linkCount;
    state.lineVisibleCharacterCount = lineVisibleCharacterCount;
    state.firstCharacterIndex = firstCharacterOfLine;
    state.firstVisibleCharacterIndex = firstVisibleCharacterOfLine;
    state.lastVisibleCharacterIndex = lastVisibleCharacterOfLine;
    state.lineNumber = lineNumber;
    state.maxCapHeight = maxCapHeight;
    state.maxAscender = maxAscender;
    state.maxDescender = maxDescender;
    state.maxLineAscender = maxLineAscender;
    state.maxLineDescender = maxLineDescender;
    state.startOfLineAscender = startOfLineAscender;
    state.xAdvance = xAdvance;
    state.preferredWidth = preferredWidthCache;
    state.preferredHeight = preferredHeightCache;
    state.fontStyle = currentFontStyle;
    state.fontScale = fontScale;
    state.fontScaleMultiplier = fontScaleMultiplier;
    state.currentFontSize = currentFontSize;
    state.baselineOffset = baselineOffset;
    state.lineOffset = lineOffset;
    state.htmlColor = htmlColor;
    state.underlineColor = underlineColor;
    state.strikethroughColor = strikethroughColor;
    state.highlightColor = highlightColor;
    state.styleCounters = styleCounters;
    // Copying a stack keeps its top, not the contents of its slots: the items stay shared with the
    // live stack. If 20 is pushed and saved, then popped and 40 pushed in its place, a restore
    // brings back the index but the slot still reads 40.
    state.colorStack = colorStack;
    state.underlineColorStack = underlineColorStack;
    state.strikethroughColorStack = strikethroughColorStack;
    state.highlightColorStack = highlightColorStack;
    state.colorGradientStack = colorGradientStack;
    state.sizeStack = sizeStack;
    state.indentStack = indentStack;
    state.fontWeightStack = fontWeightStack;
    state.styleStack = styleStack;
    state.baselineOffsetStack = baselineOffsetStack;
    state.actionStack = actionStack;
    state.materialReferenceStack = materialReferenceStack;
    state.alignmentStack = alignmentStack;
    state.currentFontAsset = currentFontAsset;
    state.currentSpriteAsset = currentSpriteAsset;
    state.currentMaterial = currentMaterial;
    state.currentMaterialIndex = currentMaterialIndex;
    state.meshExtents = meshExtents;
    state.noParseTag = noParseTag;
    state.noBreakTag = noBreakTag;
    if (lineNumber < TorvicArrayLength(textInfo->lineInfo))
        state.lineInfo = TorvicArrayAt(textInfo->lineInfo, lineNumber);
}

// Undoes the layout done since the snapshot was taken. The caller must take over the returned
// buffer index, or it would read on from the wrong code while the counts have gone back.
int32_t QLR_Text::RestoreLayoutState(WordWrapState& state)
{
    lineVisibleCharacterCount = state.lineVisibleCharacterCount;
    firstCharacterOfLine = state.firstCharacterIndex;
    firstVisibleCharacterOfLine = state.firstVisibleCharacterIndex;
    lastVisibleCharacterOfLine = state.lastVisibleCharacterIndex;
    // Has to be back before the line record is written below, since that record belongs to the
    // saved line and not to the one being left.
    lineNumber = state.lineNumber;
    maxCapHeight = state.maxCapHeight;
    maxAscender = state.maxAscender;
    maxDescender = state.maxDescender;
    maxLineAscender = state.maxLineAscender;
    maxLineDescender = state.maxLineDescender;
    startOfLineAscender = state.startOfLineAscender;
    xAdvance = state.xAdvance;
    preferredWidthCache = state.preferredWidth;
    preferredHeightCache = state.preferredHeight;
    currentFontStyle = state.fontStyle;
    fontScale = state.fontScale;
    fontScaleMultiplier = state.fontScaleMultiplier;
    currentFontSize = state.currentFontSize;
    baselineOffset = state.baselineOffset;
    lineOffset = state.lineOffset;
    htmlColor = state.htmlColor;
    underlineColor = state.underlineColor;
    strikethroughColor = state.strikethroughColor;
    highlightColor = state.highlightColor;
    styleCounters = state.styleCounters;
    colorStack = state.colorStack;
    underlineColorStack = state.underlineColorStack;
    strikethroughColorStack = state.strikethroughColorStack;
    highlightColorStack = state.highlightColorStack;
    colorGradientStack = state.colorGradientStack;
    sizeStack = state.sizeStack;
    indentStack = state.indentStack;
    fontWeightStack = state.fontWeightStack;
    styleStack = state.styleStack;
    baselineOffsetStack = state.baselineOffsetStack;
    actionStack = state.actionStack;
    materialReferenceStack = state.materialReferenceStack;
    alignmentStack = state.alignmentStack;
    currentFontAsset = state.currentFontAsset;
    currentSpriteAsset = state.currentSpriteAsset;
    currentMaterial = state.currentMaterial;
    currentMaterialIndex = state.currentMaterialIndex;
    meshExtents = state.meshExtents;
    noParseTag = state.noParseTag;
    noBreakTag = state.noBreakTag;
    // The saved index names the last element kept, so the count moves to the one after it: 9 gives
    // 10, and a snapshot taken at -1 gives 0.
    characterCount = state.characterIndex + 1;
    textInfo->linkCount = state.linkCount;
    // Same bound as when saving. The record returns whole, which drops anything written to that
    // line since.
    if (lineNumber < TorvicArrayLength(textInfo->lineInfo))
        TorvicArrayAt(textInfo->lineInfo, lineNumber) = state.lineInfo;
    return state.bufferIndex;
}
// Puts the tag and pen state back to the component's own properties. The size and scale are
// parameters and not read from fontSize, so a pass can run at another size.
void QLR_Text::ResetLayoutState(float size, float baseScale)
{
    currentFontAsset = fontAsset;
    currentMaterial = sharedMaterial;
    // Matches the index 0 given to the main material reference just below.
    currentMaterialIndex = 0;
    MaterialReference main{};
    main.Construct(0, fontAsset, nullptr, sharedMaterial, padding);
    // The component's own font and material become the bottom of the stack, what remains once
    // pushed entries are removed.
    materialReferenceStack.SetDefault(main);
    fontScale = baseScale;
    fontScaleMultiplier = 1.0f;
    currentFontSize = size;
    sizeStack.SetDefault(size);
    currentFontStyle = fontStyle;
    currentAlignment = alignment;
    alignmentStack.SetDefault(alignment);
    baselineOffset = 0.0f;
    baselineOffsetStack.Clear();
    // -32767 stands for no line height given by a tag; WrapWord, RepositionLine and
    // StartLineAfterFeed compare with exactly this number.
    lineHeightTag = -32767.0f;
    characterSpacingTag = 0.0f;
    monoSpacingTag = 0.0f;
    xAdvance = 0.0f;
    lineIndentTag = 0.0f;
    indentTag = 0.0f;
    indentStack.SetDefault(0.0f);
    noParseTag = false;
    characterCount = 0;
    firstCharacterOfLine = 0;
    // The ascender starts far below and the descender far above real values, so the first element
    // measured replaces both.
    maxLineAscender = -32767.0f;
    maxLineDescender = 32767.0f;
    lineNumber = 0;
    marginLeftTag = 0.0f;
    marginRightTag = 0.0f;
    // -1 means no width given by a tag, and ExceedsLineWidth then uses the margins alone.
    widthTag = -1.0f;
    lineOffset = 0.0f;
    maxAscender = 0.0f;
    // Starting from 0, the minimum taken in CloseLine can only leave it at 0 or move it lower.
    maxDescender = 0.0f;
}
} // namespace Managed::Quillo
