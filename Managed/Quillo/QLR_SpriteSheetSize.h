#pragma once
// Quillo.QLR_SpriteSheetSize: a size of a sprite sheet's image description; its text form prints
// w and h.
#include "Platform/Torvic/TorvicString.h"

namespace Managed::Quillo
{
struct QLR_SpriteSheetSize
{
    float w;
    float h;

    TorvicString* ToString();
};
} // namespace Managed::Quillo
