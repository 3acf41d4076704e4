#pragma once
// One character of a font: where its glyph lies in the font texture, its quad relative to the
// pen and its advance, at one pixel size, style and render scale.
#include "Runtime/Math/Rect.h"

#include <cstdint>

namespace TextRendering
{
struct CharacterInfo
{
    // The character code after case conversion and offset; all bits set in a fresh record.
    uint32_t index = 0xFFFFFFFFu;
    // Texture rectangle in 0..1 units; height may be negative.
    Rectf uv = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // x left bearing, y top (up positive), width, height (negative downwards).
    Rectf vert = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    float advance = 0.0f;
    int32_t size = 0;
    // Bit 0 bold, bit 1 italic.
    int32_t style = 0;
    float scale = 1.0f;
    int32_t lastUsedFrame = 0;
    // Stored rotated in the texture.
    bool flipped = false;
};

// The lookup's order: index, size, style, then scale.
inline bool CharacterKeyLess(const CharacterInfo& a, const CharacterInfo& b)
{
    if (a.index != b.index)
        return a.index < b.index;
    if (a.size != b.size)
        return a.size < b.size;
    if (a.style != b.style)
        return a.style < b.style;
    return a.scale < b.scale;
}
inline bool SameCharacterKey(const CharacterInfo& a, const CharacterInfo& b)
{
    return a.index == b.index && a.size == b.size && a.style == b.style && a.scale == b.scale;
}
} // namespace TextRendering
