#pragma once
// VorunEngine.Sprite and VorunEngine.Sprites.DataUtility: a sprite's rectangles, border, packing
// and the texture-space values image drawing needs; and VorunEngine.TextAsset's text. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::VorunEngine
{
struct Sprite : Object
{
    Rect get_rect();
    // VorunEngine.VorunException from the engine for a tightly packed sprite.
    Rect get_textureRect();
    Texture2D* get_texture();
    Texture2D* get_associatedAlphaSplitTexture();
    bool get_packed();
    // Left, bottom, right, top, in pixels.
    Vector4 get_border();
    float get_pixelsPerUnit();

    void INTERNAL_get_rect(Rect& value);
    void INTERNAL_get_textureRect(Rect& value);
    void INTERNAL_get_border(Vector4& value);
};

struct TextAsset : Object
{
    TorvicString* get_text();
    TorvicString* ToString() { return get_text(); }
};
} // namespace Managed::VorunEngine

namespace Managed::VorunEngine::Sprites
{
struct DataUtility : System::Object
{
    static Vector4 GetInnerUV(Sprite* sprite);
    static Vector4 GetOuterUV(Sprite* sprite);
    static Vector4 GetPadding(Sprite* sprite);
    // (left + right border, bottom + top border).
    static Vector2 GetMinSize(Sprite* sprite);

    static void INTERNAL_CALL_GetInnerUV(Sprite* sprite, Vector4& value);
    static void INTERNAL_CALL_GetOuterUV(Sprite* sprite, Vector4& value);
    static void INTERNAL_CALL_GetPadding(Sprite* sprite, Vector4& value);
    static void Internal_GetMinSize(Sprite* sprite, Vector2& output);
};
} // namespace Managed::VorunEngine::Sprites
