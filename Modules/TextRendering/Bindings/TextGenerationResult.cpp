/*
 * Lays out a text for a box and fills the result with vertices, caret positions and lines placed
 * relative to the pivot. Arguments are first turned into scaled limits and a font size; the
 * generator then runs once, or repeatedly at trial sizes when best fit is on. The last layout is
 * shifted by the anchor offset and flipped vertically. The result is marked valid as the final
 * step, so a call without a font leaves it invalid with an error set.
 */
#include "Modules/TextRendering/Bindings/TextGenerationResult.h"

#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/FontCore.h"
#include "Modules/TextRendering/Text/TextMeshGenerator.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace TextRendering
{
namespace
{
namespace Api = Managed::VorunEngine;

// Added to the limits so that text exactly as wide or high as its box is not rejected over float
// rounding.
constexpr float kLimitSlack = 0.0001f;
constexpr int32_t kLargestFontSize = 500;

Api::UIVertex DefaultVertex()
{
    Api::UIVertex vertex{};
    vertex.normal = {0.0f, 0.0f, -1.0f};
    vertex.tangent = {1.0f, 0.0f, 0.0f, -1.0f};
    vertex.color = {255, 255, 255, 255};
    return vertex;
}

int32_t ScaledSize(int32_t size, float scale)
{
    // Rounds down and caps before converting to an integer: size 14 at scale 1.5 gives 21, while
    // 400 at scale 2 gives 500.
    const float scaled = std::floor(static_cast<float>(size) * scale);
    return scaled >= static_cast<float>(kLargestFontSize) ? kLargestFontSize : SaturatingTruncate(scaled);
}

// 0 left, 1 centre, 2 right; anchors past the lower right are left.
int32_t AnchorColumn(int32_t anchor) { return anchor >= 0 && anchor <= 8 ? anchor % 3 : 0; }
} // namespace

// Anchors count row by row from the upper left, so anchor 4 is column 1, row 1. For a 100 by 50
// box, a text rectangle with y 0 and height 20 and a pivot of 0.5 each way, x is 50 - 50 = 0 and y
// is 15 - 25 = -10. Other anchors add nothing before the pivot.
Vector3f ComputeAnchorOffset(float width, float height, const Rectf& rect, int32_t anchor, float pivotX, float pivotY,
                             bool rounding)
{
    float x = 0.0f;
    float y = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        const float columns[3] = {0.0f, width / 2.0f, width};
        const float rows[3] = {-rect.y, (height - rect.height) / 2.0f - rect.y, height - (rect.y + rect.height)};
        x = columns[anchor % 3];
        y = rows[anchor / 3];
    }
    x -= pivotX * width;
    // The pivot is measured from the bottom but y runs downwards here, hence 1 - pivotY.
    y -= (1.0f - pivotY) * height;
    if (rounding)
    {
        // Halves go up for negative values too: -2.5 becomes -2.
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector3f(x, y, 0.0f);
}

void PopulateTextGenerationResult(TextGenerationResult& result, FontCore* font,
                                  const TextGenerationArguments& arguments, uint32_t& error)
{
    error = 0;
    result.valid = false;
    if (font == nullptr)
    {
        error = kTextWithoutFont;
        return;
    }
    const float scale = arguments.scaleFactor;
    // Mode 1 leaves an axis unlimited; other modes use the scaled box.
    const float widthLimit = arguments.horizontalMode == 1 ? FLT_MAX : arguments.extentsX * scale + kLimitSlack;
    const float heightLimit = arguments.verticalMode == 1 ? FLT_MAX : arguments.extentsY * scale + kLimitSlack;
    // With both axes unlimited no box is left to fit into, so best fit is dropped.
    const bool bestFit = arguments.bestFit && !(arguments.horizontalMode == 1 && arguments.verticalMode == 1);

    int32_t fontSize = arguments.fontSize;
    // Size 0 asks for the font's own size, which is taken from dynamic fonts; for others it stays
    // 0.
    if (fontSize == 0)
        fontSize = font->IsDynamic() ? font->GetOwner().GetFontSize() : 0;
    int32_t low = ScaledSize(arguments.bestFitMinimum, scale);
    // A maximum below the minimum is raised to it, so the search range is not reversed.
    int32_t high = ScaledSize(std::max(arguments.bestFitMinimum, arguments.bestFitMaximum), scale);
    int32_t size = ScaledSize(fontSize, scale);
    if (bestFit)
        size = std::clamp(size, low, std::max(low, high));

    TextMeshGenerator::Settings settings;
    settings.colour = arguments.colour;
    settings.size = size;
    settings.widthLimit = widthLimit;
    settings.heightLimit = heightLimit;
    settings.richText = arguments.richText;
    settings.style = arguments.style;
    settings.scaleFactor = scale;
    settings.lineSpacing = arguments.lineSpacing;
    settings.alignment = AnchorColumn(arguments.anchor);
    settings.tabSize = 4;
    settings.pixelRounding = true;
    settings.keepOverflowingLines = arguments.keepOverflowingLines;
    settings.alignToGeometry = arguments.alignToGeometry;

    const int32_t length = std::max(arguments.length, 0);
    const char16_t* text = arguments.text != nullptr ? arguments.text : u"";
    int32_t trial = size;
    for (;;)
    {
        // Room for one quad per character and one more, reset for each trial because the generator
        // writes into the same buffer.
        result.vertices.resize_initialized(4 * (static_cast<size_t>(length) + 1), DefaultVertex());
        // The settings keep the starting size and the trial is expressed as a ratio to it; size 0
        // would divide by zero and uses 1.
        settings.sizeScale = size != 0 ? static_cast<float>(trial) / static_cast<float>(size) : 1.0f;
        TextMeshGenerator generator(text, static_cast<size_t>(length), *font, settings, result.vertices,
                                    kMemDynamicArray);
        generator.Prepare();
        const bool fits = generator.Layout(&error);
        // Binary search for the largest size that fits. With a range of 10 to 14 starting at 14, a
        // failure lowers high to 13 and tries 12; if 12 and 13 fit, low reaches 13 and one more
        // layout at 13 is kept. If nothing fits, the smallest size is used.
        if (bestFit && low < high)
        {
            if (fits)
                low = trial;
            else
                high = trial - 1;
            // Rounding up is needed to finish: with low 12 and high 13, rounding down would try 12
            // forever.
            trial = (low + high + 1) / 2;
            continue;
        }

        result.fontSizeUsed = trial;
        const Rectf rect = generator.ComputeTextRect();
        // An unlimited axis only stops wrapping or cutting: without updated extents the text is still
        // placed in the given box, never in one of FLT_MAX.
        result.extentsWidth = arguments.horizontalMode != 1 ? widthLimit
                              : arguments.updateExtents     ? rect.width
                                                            : arguments.extentsX * scale;
        result.extentsHeight = arguments.verticalMode != 1 ? heightLimit
                               : arguments.updateExtents   ? rect.height
                                                           : arguments.extentsY * scale;
        const Vector3f offset = ComputeAnchorOffset(result.extentsWidth, result.extentsHeight, rect, arguments.anchor,
                                                    arguments.pivotX, arguments.pivotY, true);
        const int32_t written = generator.GetVerticesWritten();
        for (int32_t i = 0; i < written; ++i)
        {
            Api::Vector3& position = result.vertices[static_cast<size_t>(i)].position;
            position.x += offset.x;
            // The layout's y runs downwards and the result's upwards, so the sign flips after the
            // offset is added: an offset of -10 puts a vertex at y 0 to 10.
            position.y = -(offset.y + position.y);
            position.z += offset.z;
        }
        const dynamic_array<Vector2f>& carets = generator.GetCaretPositions();
        const dynamic_array<float>& advances = generator.GetAdvances();
        result.characters.resize_uninitialized(carets.size());
        // Carets can outnumber advances; those without one get a width of 0.
        for (size_t i = 0; i < carets.size(); ++i)
            result.characters[i] = {{carets[i].x + offset.x, -(offset.y + carets[i].y)},
                                    i < advances.size() ? advances[i] : 0.0f};
        const dynamic_array<Api::UILineInfo>& lines = generator.GetLines();
        result.lines.resize_uninitialized(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
        {
            result.lines[i] = lines[i];
            result.lines[i].topY = -(lines[i].topY + offset.y);
        }
        result.vertexCount = written;
        // Cuts off the spare quads that were reserved before layout but not written.
        result.vertices.resize_uninitialized(static_cast<size_t>(written));
        result.valid = true;
        return;
    }
}
} // namespace TextRendering
