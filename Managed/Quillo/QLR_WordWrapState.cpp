/*
 * Registers the layout snapshot with the scripting runtime as a value type, one entry per struct
 * member and in the struct's order. Each entry ties a name to a member pointer, so a changed
 * member type carries over by itself while a renamed member needs its string changed too. The
 * members are of two kinds: plain values that a copy preserves, and pointers through which the
 * snapshot and the text still reach the same objects.
 */
#include "Managed/Quillo/QLR_WordWrapState.h"

#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, WordWrapState, System::ValueType, "Quillo", "WordWrapState", kQuilloValueType)
{
    Field("bufferIndex", &WordWrapState::bufferIndex);
    Field("characterIndex", &WordWrapState::characterIndex);
    Field("lineVisibleCharacterCount", &WordWrapState::lineVisibleCharacterCount);
    Field("linkCount", &WordWrapState::linkCount);
    Field("firstCharacterIndex", &WordWrapState::firstCharacterIndex);
    Field("firstVisibleCharacterIndex", &WordWrapState::firstVisibleCharacterIndex);
    Field("lastVisibleCharacterIndex", &WordWrapState::lastVisibleCharacterIndex);
    Field("lineNumber", &WordWrapState::lineNumber);
    // From here to lineOffset the members are floats, except fontStyle, which is an integer.
    Field("maxCapHeight", &WordWrapState::maxCapHeight);
    Field("maxAscender", &WordWrapState::maxAscender);
    Field("maxDescender", &WordWrapState::maxDescender);
    Field("maxLineAscender", &WordWrapState::maxLineAscender);
    Field("maxLineDescender", &WordWrapState::maxLineDescender);
    Field("startOfLineAscender", &WordWrapState::startOfLineAscender);
    Field("xAdvance", &WordWrapState::xAdvance);
    Field("preferredWidth", &WordWrapState::preferredWidth);
    Field("preferredHeight", &WordWrapState::preferredHeight);
    Field("fontStyle", &WordWrapState::fontStyle);
    Field("fontScale", &WordWrapState::fontScale);
    Field("fontScaleMultiplier", &WordWrapState::fontScaleMultiplier);
    Field("currentFontSize", &WordWrapState::currentFontSize);
    Field("baselineOffset", &WordWrapState::baselineOffset);
    Field("lineOffset", &WordWrapState::lineOffset);
    // A pointer to the container: records written there after the snapshot was taken stay written
    // when the layout goes back.
    Field("textInfo", &WordWrapState::textInfo);
    // Held by value, unlike the container above, so the snapshot keeps its own copy of the line
    // record.
    Field("lineInfo", &WordWrapState::lineInfo);
    Field("htmlColor", &WordWrapState::htmlColor);
    Field("underlineColor", &WordWrapState::underlineColor);
    Field("strikethroughColor", &WordWrapState::strikethroughColor);
    Field("highlightColor", &WordWrapState::highlightColor);
    Field("styleCounters", &WordWrapState::styleCounters);
    // Going back restores a stack's own fields but not the elements of its shared array, so an
    // element overwritten since the snapshot keeps its newer value.
    Field("colorStack", &WordWrapState::colorStack);
    Field("underlineColorStack", &WordWrapState::underlineColorStack);
    Field("strikethroughColorStack", &WordWrapState::strikethroughColorStack);
    Field("highlightColorStack", &WordWrapState::highlightColorStack);
    Field("colorGradientStack", &WordWrapState::colorGradientStack);
    Field("sizeStack", &WordWrapState::sizeStack);
    Field("indentStack", &WordWrapState::indentStack);
    Field("fontWeightStack", &WordWrapState::fontWeightStack);
    Field("styleStack", &WordWrapState::styleStack);
    Field("baselineOffsetStack", &WordWrapState::baselineOffsetStack);
    Field("actionStack", &WordWrapState::actionStack);
    Field("materialReferenceStack", &WordWrapState::materialReferenceStack);
    Field("alignmentStack", &WordWrapState::alignmentStack);
    // This and the next two are pointers; the snapshot remembers which assets and material were
    // current, not their contents.
    Field("currentFontAsset", &WordWrapState::currentFontAsset);
    Field("currentSpriteAsset", &WordWrapState::currentSpriteAsset);
    Field("currentMaterial", &WordWrapState::currentMaterial);
    Field("currentMaterialIndex", &WordWrapState::currentMaterialIndex);
    Field("meshExtents", &WordWrapState::meshExtents);
    Field("noParseTag", &WordWrapState::noParseTag);
    Field("noBreakTag", &WordWrapState::noBreakTag);
}
} // namespace Managed::Quillo
