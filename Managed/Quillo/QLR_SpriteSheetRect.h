#pragma once
// Quillo.QLR_SpriteSheetRect: a rectangle of a sprite sheet's image description. Nothing here
// reads it; its text form prints x, y, h and w.
#include "Platform/Torvic/TorvicString.h"

namespace Managed::Quillo
{
struct QLR_SpriteSheetRect
{
    float x;
    float y;
    float w;
    float h;

    TorvicString* ToString();
};
} // namespace Managed::Quillo
