#pragma once
// The textures of the realtime GI runtime: atlas outputs and debug views, each a readable
// Texture2D without mipmaps named "Vorun GI (<width>x<height>)" and the suffix of its type, in the
// type's format, lightmap format and colour space, clamped, black, and uploaded. Main thread.
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstdint>

class Texture2D;

// GI texture types.
enum GITextureType : int32_t
{
    kGITextureCharting = 0,
    kGITextureAlbedo = 1,
    kGITextureEmissive = 2,
    kGITextureIrradiance = 3,
    kGITextureDirectionality = 4,
    kGITextureBaked = 5,
    kGITextureBakedDirectionality = 6,
    kGITextureInputWorkspace = 7,
    kGITextureBakedAlbedo = 9,
    kGITextureBakedEmissive = 10,
    kGITextureBakedCharting = 11,
    kGITextureBakedTexelValidity = 12,
    kGITextureBakedUVOverlap = 13,
};

struct GITextureTypeInfo
{
    const char* nameSuffix;
    TextureFormat format;
    int32_t lightmapFormat;
    int32_t colorSpace;
    bool pointFilter;
};

// The irradiance type follows the irradiance format: RGB9e5 where it can be sampled, else RGBM in
// RGBA32. Types the table lacks (8 and above 13) are RGBA32 without a suffix.
GITextureTypeInfo GetGITextureTypeInfo(int32_t type, bool irradianceRGB9e5);
// Null when the texture cannot be made; types the table lacks are logged.
Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t type, bool irradianceRGB9e5);
