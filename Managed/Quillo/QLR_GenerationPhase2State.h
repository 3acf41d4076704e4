#pragma once
// The values the placement loop after layout carries from element to element, for one pass; none
// of them is kept on the text. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include <cstdint>

namespace Managed::Quillo
{
struct GenerationPhase2State
{
    using Color32 = VorunEngine::Color32;
    using Vector3 = VorunEngine::Vector3;

    // Which form of the component runs the pass: the UI one writes glyphs without boxes and
    // takes its scale from the canvas; the 3D one writes boxes when volumetric.
    bool canvas = false;
    bool box = false;
    // The factor the lossy scale gives the second texture coordinates' scale.
    float scaleFactor = 1.0f;

    // Alignment.
    Vector3 anchorOffset{};
    Vector3 lineOffsetVector{};
    Vector3 elementOffset{};
    bool firstIsSeparator = false;
    int32_t previousLine = 0;
    int32_t lastLineNumber = 0;

    // Placement.
    float xScale = 0.0f;

    // Words.
    bool inWord = false;
    int32_t wordFirst = 0;
    int32_t wordsSoFar = 0;

    // Decorations, written into mesh entry 0 from decorationVertexIndex on.
    int32_t decorationVertexIndex = 0;
    bool beginUnderline = false;
    Vector3 underlineStart{};
    Vector3 underlineEnd{};
    float underlineY = 0.0f;
    float underlineMaxScale = 0.0f;
    float underlineStartScale = 0.0f;
    Color32 underlineColor{255, 255, 255, 255};
    int32_t underlinePage = 0;
    bool beginStrikethrough = false;
    Vector3 strikethroughStart{};
    Vector3 strikethroughEnd{};
    float strikethroughScale = 0.0f;
    float strikethroughPointSize = 0.0f;
    float strikethroughBaseline = 0.0f;
    Color32 strikethroughColor{255, 255, 255, 255};
    bool beginHighlight = false;
    Vector3 highlightStart{};
    Vector3 highlightEnd{};
    Color32 highlightColor{255, 255, 0, 64};
};
} // namespace Managed::Quillo
