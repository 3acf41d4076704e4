#pragma once
// The settings of one text layout request, copied by value into every call, and the flags a
// generation reports.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// Row (upper, middle, lower) * 3 + column (left, centre, right).
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// A set of flags; 0 is success.
enum class TextGenerationFault : int32_t
{
    None = 0,
    // A size other than the font's own was asked of a font that is not dynamic.
    SizeIgnored = 1,
    // A style was asked of a font that is not dynamic.
    StyleIgnored = 2,
    // No live font: nothing was generated.
    NoFont = 4,
};

struct TextGenerationSettings
{
    Font* font;
    Color color;
    // 0: the font's own size.
    int32_t fontSize;
    float lineSpacing;
    bool markup;
    float scaleFactor;
    // 0: the font's own style.
    FontStyle fontStyle;
    TextAnchor anchor;
    bool alignToGlyphGeometry;
    bool bestFit;
    int32_t bestFitMinSize;
    int32_t bestFitMaxSize;
    bool computeBounds;
    // 0: the layout box limits the text in that direction; 1: unlimited.
    int32_t verticalOverflow;
    int32_t horizontalOverflow;
    Vector2 extents;
    Vector2 pivot;
    bool keepOutOfBoundsGlyphs;

    // Colours, scale factor, line spacing, extents and pivot within Mathf.Approximately, the rest
    // exactly (the font as engine objects); keepOutOfBoundsGlyphs takes no part.
    bool Equals(TextGenerationSettings other);
    // Private in the metadata.
    bool ColorsApproximatelyEqual(Color left, Color right);
    bool Vector2sApproximatelyEqual(Vector2 left, Vector2 right);
};
} // namespace Managed::VorunEngine
