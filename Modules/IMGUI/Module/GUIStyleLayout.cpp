/*
 * Computes where a style's image and text go inside a padded rectangle, and how large the style
 * wants to be for given content. Text and image sizes come in already measured, and results depend
 * on the arguments alone, so there is no call order to keep. Placement first fits the image, then
 * aligns the box around image and text, then puts each part inside that box. The measuring
 * functions combine the two sizes by image position, add padding last, and let a nonzero fixed
 * size replace the result, padding included.
 */
#include "Modules/IMGUI/Module/GUIStyleLayout.h"

#include "Modules/IMGUI/Public/GUIStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
// Caps the style's font size in GUILineHeight.
constexpr float kMaxFontSize = 500.0f;
// The widest a word-wrapped text asks to be at the least.
constexpr float kWrappedMinWidth = 32.0f;

// Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
float RoundToPixel(float value) { return std::floor(value + 0.5f); }

// Shrinks the image to the room left over and keeps its proportions. The text keeps its size, so
// it is taken off first: off the width when beside the image, off the height when below it. The
// factor is at most 1, so small images are not enlarged. An 80 x 80 image beside 10 x 10 text in
// 100 x 40 gets min(40 / 80, 90 / 80) = 0.5 and becomes 40 x 40.
Vector2f ScaledImageSize(const GUIStyle& style, const Rectf& r, Vector2f image, Vector2f text)
{
    float scale = 1.0f;
    switch (style.m_ImagePosition)
    {
    // The lower bound of 0 matters when the text alone is wider than the rectangle and the room
    // left is negative.
    case kImageLeft: scale = std::clamp(std::min(r.height / image.y, (r.width - text.x) / image.x), 0.0f, 1.0f); break;
    case kImageAbove: scale = std::clamp(std::min(r.width / image.x, (r.height - text.y) / image.y), 0.0f, 1.0f); break;
    case kImageOnly: scale = std::min({r.height / image.y, r.width / image.x, 1.0f}); break;
    default: break;
    }
    return Vector2f(RoundToPixel(image.x * scale), RoundToPixel(image.y * scale));
}

// Alignments 0 to 8 count a 3 x 3 grid row by row, so the remainder is the column and the quotient
// in VerticalFactor the row. Alignment 5 gives 2 x 0.5 = 1 across and 1 x 0.5 = 0.5 down: right
// edge, middle. Values outside the grid give 0 and so the upper left.
float HorizontalFactor(int32_t alignment)
{
    return alignment >= 0 && alignment <= 8 ? static_cast<float>(alignment % 3) * 0.5f : 0.0f;
}

float VerticalFactor(int32_t alignment)
{
    return alignment >= 0 && alignment <= 8 ? static_cast<float>(alignment / 3) * 0.5f : 0.0f;
}
} // namespace

float GUIOffsetWidth(const RectOffset& offset)
{
    // Each side is converted before the addition. As int32, 2000000000 + 2000000000 would
    // overflow.
    return static_cast<float>(offset.left) + static_cast<float>(offset.right);
}

float GUIOffsetHeight(const RectOffset& offset)
{
    return static_cast<float>(offset.top) + static_cast<float>(offset.bottom);
}

Rectf PaddedGUIRect(const GUIStyle& style, const Rectf& rect)
{
    const RectOffset& p = style.m_Padding;
    return Rectf(rect.x + static_cast<float>(p.left), rect.y + static_cast<float>(p.top),
                 rect.width - GUIOffsetWidth(p), rect.height - GUIOffsetHeight(p));
}

GUIContentPlacement PlaceGUIContent(const GUIStyle& style, const Rectf& padded, Vector2f image, Vector2f text,
                                    Vector2f fixedIconSize)
{
    // A zero width marks a missing image and stays zero, so a fixed icon size does not make room
    // for an image that is not there.
    if (image.x > 0.0f)
        image = fixedIconSize.x != 0.0f && fixedIconSize.y != 0.0f ? fixedIconSize
                                                                   : ScaledImageSize(style, padded, image, text);

    // The box that is aligned as a whole: sizes add up along the direction in which image and text
    // are stacked, and the larger one counts across it.
    Vector2f content(text.x, text.y);
    switch (style.m_ImagePosition)
    {
    case kImageLeft: content = Vector2f(image.x + text.x, std::max(image.y, text.y)); break;
    case kImageAbove: content = Vector2f(std::max(image.x, text.x), image.y + text.y); break;
    case kImageOnly: content = image; break;
    default: break;
    }

    // The factor shares out the spare room. Text 30 wide, centred in 100 starting at 10, lands at
    // 10 + 0.5 x 70 = 45. With content larger than the rectangle the spare room is negative, and
    // centred content sticks out equally on both sides.
    const float x =
        style.m_ContentOffset.x + padded.x + HorizontalFactor(style.m_Alignment) * (padded.width - content.x);
    const float y =
        style.m_ContentOffset.y + padded.y + VerticalFactor(style.m_Alignment) * (padded.height - content.y);

    GUIContentPlacement placed;
    switch (style.m_ImagePosition)
    {
    case kImageLeft:
        placed.imageRect = Rectf(x, y + (content.y - image.y) * 0.5f, image.x, image.y);
        // Text beside an image starts one pixel after it; without an image it starts at x. The
        // smaller of the two is centred vertically on the larger.
        placed.textRect =
            Rectf(image.x > 0.0f ? x + image.x + 1.0f : x, y + (content.y - text.y) * 0.5f, text.x, text.y);
        break;
    case kImageAbove:
        // The image is moved to a whole pixel horizontally; the text below keeps its fraction.
        placed.imageRect = Rectf(RoundToPixel(x + (content.x - image.x) * 0.5f), y, image.x, image.y);
        placed.textRect = Rectf(x + (content.x - text.x) * 0.5f, y + image.y, text.x, text.y);
        break;
    case kImageOnly:
        placed.imageRect = Rectf(RoundToPixel(x + (content.x - image.x) * 0.5f), y, image.x, image.y);
        break;
    // The image rectangle keeps its zero default.
    default: placed.textRect = Rectf(x, y, text.x, text.y); break;
    }
    return placed;
}

float GUILineHeight(const GUIStyle& style, bool hasFont, float lineSpacing, int32_t nativeSize)
{
    if (!hasFont)
        return 0.0f;
    // Size 0 in the style means the font's own size. The native size is tested as well because it
    // is the divisor. Size 32 on a font of size 16 with spacing 20 gives 32 x 20 / 16 = 40.
    if (style.m_FontSize != 0 && nativeSize != 0)
        return std::min(static_cast<float>(style.m_FontSize), kMaxFontSize) * lineSpacing /
               static_cast<float>(nativeSize);
    return lineSpacing;
}

Vector2f GUIStyleContentSize(const GUIStyle& style, Vector2f text, Vector2f image, Vector2f fixedIconSize,
                             float lineHeight, Vector2f maxSize)
{
    // With both sizes fixed the content does not matter, and padding is not added.
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);

    const float maxW = maxSize.x;
    const float maxH = maxSize.y;
    Vector2f size = text;
    switch (style.m_ImagePosition)
    {
    case kImageLeft:
        if (image.x > 0.0f)
        {
            if (fixedIconSize.x != 0.0f && fixedIconSize.y != 0.0f)
                image = fixedIconSize;
            // A limit of 0 means none. The width is shared with the text, while the height limit
            // is compared with the image alone, as the text stands beside it.
            const bool widthExceeded = maxW > 0.0f && maxW < text.x + image.x;
            const bool heightExceeded = maxH > 0.0f && image.y > maxH;
            // When both limits are exceeded the one with the smaller ratio decides. For a 20 x 20
            // image under 45 x 5, 45 / 20 is larger than 5 / 20, so the height decides and the
            // image becomes 5 x 5.
            const bool widthLimited =
                heightExceeded ? widthExceeded && maxW / image.x <= maxH / image.y : widthExceeded;
            if (widthLimited)
                image = Vector2f(maxW - text.x, image.y * (maxW - text.x) / image.x);
            else if (heightExceeded)
                image = Vector2f(image.x * maxH / image.y, maxH);
        }
        size = Vector2f(text.x + image.x, std::max(image.y, text.y));
        break;
    case kImageAbove:
        if (image.y > 0.0f)
        {
            if (maxH > 0.0f && text.y + image.y > maxH)
            {
                if (maxW > 0.0f && maxW < image.x && maxW / image.x <= maxH / image.y)
                    image = Vector2f(maxW, image.y * maxW / image.x);
                else
                    image = Vector2f(image.x * (maxH - text.y) / image.y, maxH - text.y);
            }
            else if (maxW > 0.0f && maxW < text.x)
                image = Vector2f(maxW, image.y * maxW / image.x);
        }
        size = Vector2f(std::max(image.x, text.x), text.y + image.y);
        break;
    case kImageOnly: size = image; break;
    default: break;
    }
    // Content with neither text nor image still gets one line of height, so an empty text does not
    // collapse to its padding. An image-only style does collapse.
    const bool empty = image.x == 0.0f && image.y == 0.0f && text.x == 0.0f && text.y == 0.0f;
    if (style.m_ImagePosition != kImageOnly && empty)
        size.y = lineHeight;

    const RectOffset& p = style.m_Padding;
    // Each axis is decided separately, so a fixed height can go with a measured width.
    return Vector2f(style.m_FixedWidth != 0.0f ? style.m_FixedWidth : size.x + GUIOffsetWidth(p),
                    style.m_FixedHeight != 0.0f ? style.m_FixedHeight : size.y + GUIOffsetHeight(p));
}

float GUIStyleContentHeight(const GUIStyle& style, float textHeight, float imageHeight)
{
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    float height = textHeight;
    switch (style.m_ImagePosition)
    {
    case kImageLeft: height = std::max(textHeight, imageHeight); break;
    case kImageAbove: height = textHeight + imageHeight; break;
    case kImageOnly: height = imageHeight; break;
    default: break;
    }
    return height + GUIOffsetHeight(style.m_Padding);
}

GUIMinMaxWidth GUIStyleMinMaxWidth(const GUIStyle& style, float textWidth, float imageWidth)
{
    if (style.m_FixedWidth != 0.0f)
        return {style.m_FixedWidth, style.m_FixedWidth};
    // Wrapped text can be narrowed, but text shorter than 32 asks for no more than its own width.
    GUIMinMaxWidth result{style.m_WordWrap ? std::min(textWidth, kWrappedMinWidth) : textWidth, textWidth};
    // Without an image the text widths stand, even for an image-only style.
    if (imageWidth > 0.0f)
    {
        switch (style.m_ImagePosition)
        {
        case kImageOnly: result = {imageWidth, imageWidth}; break;
        case kImageAbove:
            result = {std::max(result.minWidth, imageWidth), std::max(result.maxWidth, imageWidth)};
            break;
        case kImageLeft: result = {result.minWidth + imageWidth, result.maxWidth + imageWidth}; break;
        default: break;
        }
    }
    const float padding = GUIOffsetWidth(style.m_Padding);
    return {result.minWidth + padding, result.maxWidth + padding};
}
