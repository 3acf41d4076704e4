#pragma once
// Quillo.QLR_TextElementType: whether a laid-out element is a font glyph or a sprite.
#include <cstdint>

namespace Managed::Quillo
{
enum class QLR_TextElementType : int32_t
{
    Character = 0,
    Sprite = 1,
};
} // namespace Managed::Quillo
