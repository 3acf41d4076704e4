#pragma once
// Quillo.QLR_TextElement: what glyphs and sprites share: the code drawn, the rectangle on the
// atlas, its placement against the pen, the pen advance and an extra scale (0 counts as unset).
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_TextElement : System::Object
{
    int32_t id;
    float x;
    float y;
    float width;
    float height;
    float xOffset;
    float yOffset;
    float xAdvance;
    float scale;

    void Construct() {}
};

} // namespace Managed::Quillo
