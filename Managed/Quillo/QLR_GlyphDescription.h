#pragma once
// Quillo.QLR_GlyphDescription: a glyph as a font's source describes it (code, atlas rectangle,
// placement and advance), handed to the font asset to store as glyphs.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_GlyphDescription : System::Object
{
    int32_t id;
    float x;
    float y;
    float width;
    float height;
    float xOffset;
    float yOffset;
    float xAdvance;

    void Construct() {}
};
} // namespace Managed::Quillo
