/*
 * Builds the textures that hold GI system data, one kind per type number. A table function turns
 * the type into a name suffix, pixel format and sampling settings, and the build function applies
 * them to a new texture, clears its texels and uploads it. Nothing here keeps the texture, so the
 * caller has to destroy it.
 */
#include "Runtime/GI/Engine/GISystemTextures.h"

#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int32_t kHideAndDontSave = 61;
constexpr int32_t kWrapClamp = 1;
constexpr int32_t kFilterPoint = 0;
} // namespace

// The flag matters for irradiance alone, where it picks shared-exponent floats over RGBM in
// RGBA32; other types ignore it.
GITextureTypeInfo GetGITextureTypeInfo(int32_t type, bool irradianceRGB9e5)
{
    switch (type)
    {
    case kGITextureCharting: return {" Charting", kTexFormatRGBA32, 0, 1, true};
    case kGITextureAlbedo: return {" Albedo", kTexFormatRGBA32, 0, 1, true};
    case kGITextureEmissive: return {" Emissive fp16", kTexFormatRGBAHalf, 0, 0, true};
    case kGITextureIrradiance:
        return irradianceRGB9e5 ? GITextureTypeInfo{" Irradiance RGB9e5", kTexFormatRGB9e5Float, 0, 0, false}
                                : GITextureTypeInfo{" Irradiance RGBM", kTexFormatRGBA32, 9, 0, false};
    case kGITextureDirectionality: return {" Realtime Directionality", kTexFormatRGBA32, 0, 0, false};
    case kGITextureBaked: return {" Baked", kTexFormatRGBA32, 2, 1, false};
    case kGITextureBakedDirectionality: return {" Baked Dir", kTexFormatRGBA32, 0, 1, false};
    case kGITextureInputWorkspace: return {" Input Workspace", kTexFormatRGBA32, 0, 1, true};
    case kGITextureBakedAlbedo: return {" Baked Albedo", kTexFormatARGB32, 0, 1, true};
    case kGITextureBakedEmissive: return {" Baked Emissive fp16", kTexFormatRGBAHalf, 0, 0, true};
    case kGITextureBakedCharting: return {" Baked Charting", kTexFormatRGBA32, 0, 1, true};
    case kGITextureBakedTexelValidity: return {" Baked Texel Validity", kTexFormatRGBA32, 0, 1, true};
    case kGITextureBakedUVOverlap: return {" Baked UV Overlap", kTexFormatRGBA32, 0, 1, true};
    default: return {"", kTexFormatRGBA32, 0, 1, false};
    }
}

Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t type, bool irradianceRGB9e5)
{
    // Checked before an object exists, so there is nothing to clean up.
    if (width <= 0 || height <= 0)
        return nullptr;
    // An unhandled type is reported but not refused: a type past the last one goes on with the
    // default entry, an RGBA32 texture without a name suffix.
    if (type == 8 || type < 0 || type > kGITextureBakedUVOverlap)
        ErrorString("Explicitly handle all the GI texture types in BuildSystemTexture.");
    const GITextureTypeInfo info = GetGITextureTypeInfo(type, irradianceRGB9e5);
    Texture2D* texture = NewTexture2DObject(kTextureCreatedFromCode, kMemGI);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kHideAndDontSave);
    // On failure the half-made object is destroyed here, since no one else holds a pointer to it.
    if (!texture->InitTexture(width, height, info.format, 0) || texture->GetTextureData() == nullptr)
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    // An 8 by 8 RGBM irradiance texture is named "Vorun GI (8x8) Irradiance RGBM".
    texture->SetName((std::string(FormatString("Vorun GI (%dx%d)", width, height).c_str()) + info.nameSuffix).c_str());
    texture->SetLightmapFormat(info.lightmapFormat);
    // Clamping keeps samples at a border from blending in texels of the opposite edge.
    texture->SetWrapMode(kWrapClamp);
    texture->SetStoredColorSpace(info.colorSpace);
    // Types without the flag keep the filter mode the texture was created with.
    if (info.pointFilter)
        texture->SetFilterMode(kFilterPoint);
    // Texels nothing writes are sampled beside written ones: they start black, not as whatever
    // the allocation held.
    SharedTextureData* pixels = texture->GetWritableTextureData();
    std::fill(pixels->data.begin(), pixels->data.end(), uint8_t(0));
    // Has to follow the fill, so that the upload carries the zeros. The texels stay readable on
    // the CPU for later writes.
    texture->Apply(false, false);
    return texture;
}
