#pragma once
// How the immediate-mode GUI puts clipped textures and text on the device: a 16 x 16 clip
// texture whose opaque centre the clip matrix maps onto the current clip rectangle, the two
// hidden materials that read it, and the built-in skin and font used when scripts set none.
// Everything is made on first use and kept until ResetGUIRenderCache; without a graphics device
// nothing is drawn. Main thread.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>

class Material;
class Object;
class Texture;
class Texture2D;
struct GUIStyle;

namespace TextRendering
{
class Font;
struct CachedTextMesh;
} // namespace TextRendering

// Clamped, x 255, + 0.5, truncated.
ColorRGBA32 GUIColorToBytes(const ColorRGBAf& color);

// Aligns the rectangle to device pixels, keeps it and writes the clip texture matrix.
void SetGUIClipRect(const Rectf& rect);
// The last rectangle given, aligned; (0, 0, 1, 1) before the first.
const Rectf& GetGUIClipRect();

// Through the texture material, every pass; a null texture draws nothing.
void DrawGUIClippedTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int32_t left, int32_t right,
                           int32_t top, int32_t bottom);
// The built-in white texture with no border (selections, cursors, underlines).
void DrawGUIClippedRect(const Rectf& rect, const ColorRGBAf& color);
// The generated text at its anchor point within rect, through the text material with the
// style's current font texture.
void DrawGUIText(const GUIStyle& style, const Rectf& rect, const TextRendering::CachedTextMesh& text);

Material* GetGUITextureClipMaterial();
Material* GetGUITextureClipTextMaterial();
Texture2D* GetGUIClipTexture();

// "GameSkin/GameSkin.guiskin" of the built-in resources; null, logging nothing, when missing.
Object* GetBuiltinGUISkin();
// The built-in "Arial.ttf"; null, with a log message, when missing.
TextRendering::Font* GetBuiltinGUIFont();

// Forgets the materials, the clip texture and the cached ids.
void ResetGUIRenderCache();
