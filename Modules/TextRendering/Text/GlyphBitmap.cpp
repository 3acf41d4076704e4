/*
 * Turns one character into an 8-bit glyph image in a fixed sequence: find a face, set its
 * transform and height, load, rasterise, convert other pixel formats to grey, then divide the
 * metrics by the render scale. The result is filled in only after the last step that can fail, so
 * an early return hands back an empty glyph. Transform and size are set on the face before loading
 * because FT_Load_Glyph applies them.
 */
#include "Modules/TextRendering/Text/GlyphBitmap.h"

#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/FreeTypeLibrary.h"
#include "Runtime/Utilities/LogAssert.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

namespace TextRendering
{
namespace
{
constexpr FT_Fixed kOne = 0x10000;
// Synthetic bold stretches horizontally; synthetic italic shears.
constexpr FT_Fixed kBoldStretch = kOne + kOne / 4;
constexpr FT_Fixed kItalicShear = kOne / 4;

// FT_LOAD_TARGET_MONO yields FT_RENDER_MODE_MONO; the other flags used here leave these bits 0,
// which is FT_RENDER_MODE_NORMAL.
FT_Render_Mode RenderModeOf(int32_t loadFlags) { return static_cast<FT_Render_Mode>((loadFlags >> 16) & 15); }
} // namespace

int32_t LoadFlagsOfRenderingMode(int32_t mode)
{
    switch (mode)
    {
    case 0:
    case 3: return FT_LOAD_NO_HINTING;
    case 1: return FT_LOAD_DEFAULT;
    case 2: return FT_LOAD_TARGET_MONO;
    default: ErrorString("Unknown font rendering mode."); return FT_LOAD_NO_HINTING;
    }
}

GlyphBitmap RenderGlyphBitmap(FontCore& core, uint32_t code, int32_t size, float renderScale, int32_t style)
{
    GlyphBitmap glyph;
    if (size == 0)
        size = core.GetOwner().GetFontSize();
    FT_Face face = FindFaceForCharacter(core, style, code);
    if (face == nullptr)
    {
        // The default font is tried once, and skipped when it is the font just searched.
        if (Font* fallback = GetDefaultFont(); fallback != nullptr && &fallback->GetCore() != &core)
            face = FindFaceForCharacter(fallback->GetCore(), style, code);
    }
    if (face == nullptr)
        return glyph;

    const int32_t faceStyle = StyleBitsOfFace(*face);
    FT_Matrix transform;
    // A style is synthesised only if asked for and absent from the face: style 3 on an already
    // bold face keeps xx at kOne and only shears.
    transform.xx = (style & 1) != 0 && (faceStyle & 1) == 0 ? kBoldStretch : kOne;
    transform.xy = (style & 2) != 0 && (faceStyle & 2) == 0 ? kItalicShear : 0;
    transform.yx = 0;
    transform.yy = kOne;
    FT_Set_Transform(face, &transform, nullptr);
    // FreeType takes 26.6 fixed point, and at 72 dpi a point is a pixel: size 16 at scale 2 gives
    // 2048. The negated test also rejects NaN before the cast.
    const double height = static_cast<double>(size) * renderScale * 64.0;
    if (!(height > 0.0 && height < 2147483647.0) ||
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(height), 72, 72) != 0)
        return glyph;

    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 means the face does not map the character.
    if (index == 0)
        return glyph;
    const int32_t loadFlags = LoadFlagsOfRenderingMode(core.m_FontRenderingMode);
    if (FT_Load_Glyph(face, index, loadFlags) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, RenderModeOf(loadFlags)) != 0)
        return glyph;

    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        FT_Bitmap& scratch = GetScratchBitmap();
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &scratch, 4) != 0)
            return glyph;
        if (scratch.num_grays != 256 && scratch.num_grays > 1)
        {
            // Stretches the levels to 0..255: a mono bitmap has two, so the factor is 255 and a
            // set pixel of 1 becomes 255.
            const double factor = 1.0 / (scratch.num_grays - 1) * 255.0;
            const size_t bytes = static_cast<size_t>(scratch.rows) * static_cast<size_t>(scratch.pitch);
            for (size_t i = 0; i < bytes; ++i)
                scratch.buffer[i] = static_cast<uint8_t>(static_cast<int>(factor * scratch.buffer[i]));
        }
        bitmap = &scratch;
    }

    // Not zero here, as a zero scale fails the height test above.
    const float s = renderScale;
    glyph.width = static_cast<int32_t>(bitmap->width);
    glyph.rows = static_cast<int32_t>(bitmap->rows);
    glyph.pitch = bitmap->pitch;
    glyph.vert = Rectf(static_cast<float>(slot->bitmap_left) / s, static_cast<float>(slot->bitmap_top) / s,
                       static_cast<float>(glyph.width) / s, -(static_cast<float>(glyph.rows) / s));
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f / s;
    // A blank glyph such as a space keeps its advance but has no pixels.
    if (glyph.width * glyph.rows != 0)
        glyph.pixels = bitmap->buffer;
    return glyph;
}
} // namespace TextRendering
