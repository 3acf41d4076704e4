#pragma once
// Texture services for the plug-in scripts: solid colours cached by a key of colour and size,
// resource textures cached by path, and a copy turned by an angle. Pixels go one by one through
// SetPixel and GetPixel. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed
{
struct TextureTools : System::Object
{
    using ResourceCache = System::Collections::Generic::Dictionary<TorvicString*, VorunEngine::Texture2D*>;
    using ColorCache = System::Collections::Generic::Dictionary<float, VorunEngine::Texture2D*>;

    // Made by the static constructor, never emptied.
    static inline ResourceCache* resourceTextureCache = nullptr;
    static inline ColorCache* colorTextureCache = nullptr;

    static void InitializeStatics();
    static VorunEngine::Texture2D* GetBlack();
    static VorunEngine::Texture2D* GetSolidColor(VorunEngine::Color color);
    // A cached texture while it lives, else a new one (format 4, mipmaps) filled column by column.
    // Colours and sizes whose keys are equal share a texture.
    static VorunEngine::Texture2D* GetSolidColor(int32_t width, int32_t height, VorunEngine::Color color);
    // ((((r·100000 + g·10000) + b·1000) + a·100) + w·10) + h, in float32 in that order.
    static float ColorKey(int32_t width, int32_t height, VorunEngine::Color color);
    // Cached by path, also once destroyed; a path that is no texture gives a blank 1 × 1 one.
    static VorunEngine::Texture2D* GetResourceTexture(TorvicString* path);
    // A new texture of the source's size: pixel (i, j) is the source sampled at
    // centre + R(angle)·((j + 1, i) − centre), clear outside (at angle 0 a mirrored copy).
    static VorunEngine::Texture2D* Rotate(VorunEngine::Texture2D* source, float angle);
    static float RotateX(float angle, float x, float y);
    static float RotateY(float angle, float x, float y);
    // GetPixel at the floored point when 0 ≤ X ≤ width and 0 ≤ Y ≤ height (both ends included),
    // else (0, 0, 0, 0).
    static VorunEngine::Color SampleOrClear(VorunEngine::Texture2D* source, float x, float y);
};
} // namespace Managed
