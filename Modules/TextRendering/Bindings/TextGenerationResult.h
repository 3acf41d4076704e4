#pragma once
// The native side of one managed text generator: the vertices, characters and lines of its last
// population, placed in an extents box by anchor and pivot with y up. Made by the generator's
// "Init", freed by its "Dispose_cpp". Main thread.
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

namespace TextRendering
{
class FontCore;

struct TextGenerationResult
{
    dynamic_array<Managed::VorunEngine::UIVertex> vertices{kMemDynamicArray};
    dynamic_array<Managed::VorunEngine::UICharInfo> characters{kMemDynamicArray};
    dynamic_array<Managed::VorunEngine::UILineInfo> lines{kMemDynamicArray};
    bool valid = false;
    float extentsWidth = 0.0f;
    float extentsHeight = 0.0f;
    int32_t vertexCount = 0;
    int32_t fontSizeUsed = 0;
};

// Error bits of a population.
constexpr uint32_t kTextSizeOverrideRefused = 1;
constexpr uint32_t kTextStyleOverrideRefused = 2;
constexpr uint32_t kTextWithoutFont = 4;

// Limit mode 1 is unlimited (no wrapping across, no cut-off down).
struct TextGenerationArguments
{
    const char16_t* text = nullptr;
    int32_t length = 0;
    ColorRGBA32 colour = ColorRGBA32(255, 255, 255, 255);
    int32_t fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int32_t style = 0;
    bool richText = false;
    bool bestFit = false;
    int32_t bestFitMinimum = 0;
    int32_t bestFitMaximum = 0;
    int32_t verticalMode = 0;
    int32_t horizontalMode = 0;
    bool updateExtents = false;
    int32_t anchor = 0;
    float extentsX = 0.0f;
    float extentsY = 0.0f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    bool keepOverflowingLines = false;
    bool alignToGeometry = false;
};

// Lays the text out once, or by bisection for the largest size that fits when best fit applies.
// A null font gives kTextWithoutFont and no output. `error` receives the population's bits.
void PopulateTextGenerationResult(TextGenerationResult& result, FontCore* font,
                                  const TextGenerationArguments& arguments, uint32_t& error);

// Where the text rectangle goes so that the pivot of the extents box is at the origin.
Vector3f ComputeAnchorOffset(float width, float height, const Rectf& rect, int32_t anchor, float pivotX, float pivotY,
                             bool rounding);
} // namespace TextRendering
