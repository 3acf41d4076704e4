#pragma once
// One glyph of a dynamic font rasterised by FreeType: an 8-bit coverage bitmap with its quad
// and advance, bold and italic synthesised when the face lacks them. Main thread.
#include "Runtime/Math/Rect.h"

#include <cstdint>

namespace TextRendering
{
class FontCore;

struct GlyphBitmap
{
    // Null when there is nothing to draw; owned by FreeType until the next glyph.
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t rows = 0;
    int32_t pitch = 0;
    Rectf vert = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    float advance = 0.0f;
};

// FreeType load flags of a rendering mode; unknown modes log "Unknown font rendering mode." and
// load without hinting. The render mode is bits 16 to 19.
int32_t LoadFlagsOfRenderingMode(int32_t mode);

// Size 0 is the font's nominal size. All zero when no face has the character.
GlyphBitmap RenderGlyphBitmap(FontCore& core, uint32_t code, int32_t size, float renderScale, int32_t style);
} // namespace TextRendering
