#pragma once
// The textures the engine computes itself once the graphics device exists: solid colours, a
// neutral normal map, ramps and falloffs, a random-rotation pattern, the LOD dither masks, a
// specular lookup table and one default texture per dimension; the default texture slots and
// values they fill, and the device's built-in texture values. Made once by the render settings'
// graphics start-up callback, forgotten by its clean-up. Main thread.
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/DefaultTextures.h"

#include <cstdint>

class Cubemap;
class Texture;
class Texture2D;

// Writes one pixel of the format's width at `pixel` for (x, y) of a width x height image.
using TexturePixelGenerator = void (*)(Texture2D& texture, uint8_t* pixel, int32_t x, int32_t y, int32_t width,
                                       int32_t height);

void InitializeBuiltinTextures();
void CleanupBuiltinTextures();

Texture2D* CreateGeneratedTexture2D(const char* name, int32_t width, int32_t height, TextureFormat format,
                                    TexturePixelGenerator generator, int32_t colorSpace, bool mipChain);
Cubemap* CreateSolidColorCubemap(const char* name, ColorRGBA32 color);
void CreateDitherMaskTextures();
void ApplyBuiltinTexturesToDevice();

Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinHaloTexture();
Cubemap* GetBuiltinBlackCubeTexture();
int32_t GetBuiltinBlackTextureID();
int32_t GetBuiltinBlackCubeTextureID();
// The texture named (e.g. "VorunRandomRotation") when it was made; null otherwise.
Texture* FindBuiltinTexture(const char* name);
