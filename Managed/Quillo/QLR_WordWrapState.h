#pragma once
// Quillo.WordWrapState: a copy of a text's layout state at a break point or the start of a line,
// which the layout returns to when a word moves to the next line or a page breaks. The tag stacks
// are copied as their fields, so a snapshot shares each stack's array with the text.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/Quillo/Extents.h"
#include "Managed/Quillo/MaterialReference.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_StyleCounters.h"
#include "Managed/Quillo/QLR_TagStack.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_ColorGradient;
struct QLR_FontAsset;
struct QLR_SpriteAsset;
struct QLR_TextInfo;

struct WordWrapState
{
    using Color32 = VorunEngine::Color32;

    int32_t bufferIndex;
    int32_t characterIndex;
    int32_t lineVisibleCharacterCount;
    int32_t linkCount;
    int32_t firstCharacterIndex;
    int32_t firstVisibleCharacterIndex;
    int32_t lastVisibleCharacterIndex;
    int32_t lineNumber;
    float maxCapHeight;
    float maxAscender;
    float maxDescender;
    float maxLineAscender;
    float maxLineDescender;
    float startOfLineAscender;
    float xAdvance;
    float preferredWidth;
    float preferredHeight;
    int32_t fontStyle;
    float fontScale;
    float fontScaleMultiplier;
    float currentFontSize;
    float baselineOffset;
    float lineOffset;
    QLR_TextInfo* textInfo;
    QLR_LineInfo lineInfo;
    Color32 htmlColor;
    Color32 underlineColor;
    Color32 strikethroughColor;
    Color32 highlightColor;
    QLR_StyleCounters styleCounters;
    QLR_TagStack<Color32> colorStack;
    QLR_TagStack<Color32> underlineColorStack;
    QLR_TagStack<Color32> strikethroughColorStack;
    QLR_TagStack<Color32> highlightColorStack;
    QLR_TagStack<QLR_ColorGradient*> colorGradientStack;
    QLR_TagStack<float> sizeStack;
    QLR_TagStack<float> indentStack;
    QLR_TagStack<int32_t> fontWeightStack;
    QLR_TagStack<int32_t> styleStack;
    QLR_TagStack<float> baselineOffsetStack;
    QLR_TagStack<int32_t> actionStack;
    QLR_TagStack<MaterialReference> materialReferenceStack;
    QLR_TagStack<int32_t> alignmentStack;
    QLR_FontAsset* currentFontAsset;
    QLR_SpriteAsset* currentSpriteAsset;
    VorunEngine::Material* currentMaterial;
    int32_t currentMaterialIndex;
    Extents meshExtents;
    bool noParseTag;
    bool noBreakTag;
};
} // namespace Managed::Quillo
