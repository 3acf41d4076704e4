#pragma once
// Where a style puts its image and text inside a rectangle, and the sizes it measures for
// content, given the measured text and image sizes. No drawing, no GUI state.
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>

struct GUIStyle;
struct RectOffset;

enum GUIImagePosition : int32_t
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

struct GUIContentPlacement
{
    Rectf imageRect{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf textRect{0.0f, 0.0f, 0.0f, 0.0f};
};

// The sums of opposite offsets, added as floats: stored offsets may be any int32.
float GUIOffsetWidth(const RectOffset& offset);
float GUIOffsetHeight(const RectOffset& offset);

// The rectangle less the style's padding.
Rectf PaddedGUIRect(const GUIStyle& style, const Rectf& rect);

// Places content in the padded rectangle. A zero image size means no image; fixedIconSize
// replaces the image size when both components are nonzero.
GUIContentPlacement PlaceGUIContent(const GUIStyle& style, const Rectf& padded, Vector2f imageSize, Vector2f textSize,
                                    Vector2f fixedIconSize);

// The line height of a font of nativeSize and lineSpacing at the style's font size; 0 without a font.
float GUILineHeight(const GUIStyle& style, bool hasFont, float lineSpacing, int32_t nativeSize);

// The size of content with the given text and image sizes under maximum (0 = no limit).
Vector2f GUIStyleContentSize(const GUIStyle& style, Vector2f textSize, Vector2f imageSize, Vector2f fixedIconSize,
                             float lineHeight, Vector2f maxSize);

// The height for content whose text is textHeight high at the width asked for.
float GUIStyleContentHeight(const GUIStyle& style, float textHeight, float imageHeight);

struct GUIMinMaxWidth
{
    float minWidth = 0.0f;
    float maxWidth = 0.0f;
};

// From the unwrapped text width and the image width (0 for none).
GUIMinMaxWidth GUIStyleMinMaxWidth(const GUIStyle& style, float textWidth, float imageWidth);
