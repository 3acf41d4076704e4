#pragma once
// Draws a texture into a screen rectangle through the dynamic vertex buffer: a plain quad, or a
// nine-slice grid of 16 vertices when borders are given, snapped to pixels through the GUI matrix,
// with the default material "Hidden/Internal-GUITexture" and the rounded-rectangle properties
// `_Rect`, `_BorderWidths` and `_CornerRadiuses`. The immediate-mode GUI and on-screen texture
// displays call it. Main thread.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>

class Material;
class Texture;

struct DrawTextureBorders
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    float scale = 1.0f;
    float widths[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float cornerRadii[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// `source` is in texture coordinates; pass -1 draws every pass of the material (null: the
// default material).
void DrawTexture(const Rectf& screenRect, Texture* texture, const Rectf& source, const DrawTextureBorders& borders,
                 ColorRGBA32 color, Material* material, int32_t pass);
// The whole texture, no borders.
void DrawTexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material, int32_t pass);
// The whole texture with pixel borders, no rounded corners.
void DrawTexture(const Rectf& screenRect, Texture* texture, int32_t left, int32_t right, int32_t top, int32_t bottom,
                 ColorRGBA32 color, Material* material, float borderScale, int32_t pass);

// The default material, made by the first DrawTexture; null before.
Material* GetDrawTextureDefaultMaterial();
