/*
 * Builds the engine's generated textures in code, keeps them in a table by kind and publishes
 * their IDs as defaults and as built-in shader values. InitializeBuiltinTextures drives it all:
 * per-pixel generators fill 2D textures through CreateGeneratedTexture2D, while cubes, volumes and
 * arrays are filled directly, some only where the device supports them. The default texture of
 * each dimension is then registered, and ApplyBuiltinTexturesToDevice copies the finished table to
 * the device, so it has to run last. Lookups return null before initialization and after
 * CleanupBuiltinTextures, which forgets the pointers.
 */
#include "Runtime/Graphics/Texture/BuiltinTextures.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Math/LightFalloff.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kHideFlagsGenerated = 125;
constexpr int32_t kHideFlagsDefault = 61;
constexpr uint32_t kTextureArrayBit = 0x400;
constexpr uint32_t kCubemapArrayBit = 0x2000;
// A single 16-bit channel.
constexpr uint32_t kSingleChannel16Format = 59;

// Indexes both kNames and g_Textures, so the order here must match the order of the names. The
// last entry is the count and sizes both arrays; a kind added without a name would leave a null
// string for FindBuiltinTexture to compare.
enum BuiltinTexture
{
    kNormalMap,
    kWhite,
    kBlack,
    kRandomRotation,
    kRed,
    kGrey,
    kGrayscaleRamp,
    kHalo,
    kAttenuation,
    kBlackCube,
    kDefault2D,
    kDefault3D,
    kDefault2DArray,
    kDefaultCubeArray,
    kDefaultCube,
    kDitherMask2D,
    kDitherMask3D,
    kNHxRoughness,
    kBuiltinTextureKinds
};
constexpr const char* kNames[kBuiltinTextureKinds] = {
    "VorunNormalMap",    "VorunWhite",         "VorunBlack",          "VorunRandomRotation",   "VorunRed",
    "VorunGrey",         "VorunGrayscaleRamp", "VorunHalo",           "VorunAttenuation",      "VorunBlackCube",
    "VorunDefault2D",    "VorunDefault3D",     "VorunDefault2DArray", "VorunDefaultCubeArray", "VorunDefaultCube",
    "VorunDitherMask2D", "VorunDitherMask3D",  "VorunNHxRoughness"};

Texture* g_Textures[kBuiltinTextureKinds] = {};
// The texture of each dimension code.
Texture* g_DefaultTextures[kTextureDimensionCodeCount] = {};
bool g_BuiltinTexturesCreated = false;
// xorshift128 state; the seeding of 0 under s(n+1) = s(n) * 1812433253 + 1.
uint32_t g_Random[4] = {0, 1, 1812433254u, 1900727103u};

// Advances the shared state by one step. RandomRotationPixel is the sole caller, so the first
// build gives the same texture on each run; cleanup does not reseed, so a later rebuild continues
// the sequence and gets other values.
uint32_t NextRandom()
{
    const uint32_t t = g_Random[0] ^ (g_Random[0] << 11);
    g_Random[0] = g_Random[1];
    g_Random[1] = g_Random[2];
    g_Random[2] = g_Random[3];
    g_Random[3] = g_Random[3] ^ (g_Random[3] >> 19) ^ t ^ (t >> 8);
    return g_Random[3];
}

// Clamps to 0..1 and rounds to the nearest step: 0.5 becomes floor(127.5 + 0.5) = 128.
uint8_t Byte(float value) { return uint8_t(std::floor(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f)); }
uint16_t Word(float value) { return uint16_t(std::floor(std::clamp(value, 0.0f, 1.0f) * 65535.0f + 0.5f)); }

// A value stored in the texture's one channel: 16 bits for R16, else 8.
void StoreChannel(Texture2D& texture, uint8_t* pixel, float value)
{
    // The format is read back from the texture because SingleChannelFormat picks it at run time;
    // the same generator then serves both pixel sizes.
    if (texture.GetTextureFormat() == kTexFormatR16)
    {
        const uint16_t word = Word(value);
        std::memcpy(pixel, &word, sizeof(word));
    }
    else
        *pixel = Byte(value);
}

// Writes four bytes, so it suits only 4-byte pixels; generators for single-channel textures write
// through the pointer or StoreChannel instead.
void Fill(uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = a;
}

void NormalMapPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t) { Fill(p, 127, 127, 255, 255); }
void WhitePixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t) { Fill(p, 255, 255, 255, 255); }
// Alpha is 0 as well, as it is for RedPixel, so neither is an opaque colour.
void BlackPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t) { Fill(p, 0, 0, 0, 0); }
void RedPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t) { Fill(p, 255, 0, 0, 0); }
void GreyPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t) { Fill(p, 127, 127, 127, 127); }
// The same 128 is written to the default volume, arrays and cube, so the default reads alike in
// each dimension. GreyPixel's 127 is a separate value.
void DefaultPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t) { Fill(p, 128, 128, 128, 128); }

void RampPixel(Texture2D&, uint8_t* p, int32_t x, int32_t, int32_t, int32_t)
{
    // Relies on a width of at most 256: column 200 stores 200, but column 256 would start again at
    // 0.
    const uint8_t value = uint8_t(x);
    Fill(p, value, value, value, value);
}

// Stores a 2 x 2 rotation matrix, cos, -sin, sin, cos, in the four channels, with -1..1 mapped to
// 0..1. An angle of 0 gives 255, 128, 128, 255. A reader has to undo the mapping with 2v - 1.
void RandomRotationPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t)
{
    float step;
    // These bits are the float just above 2^-23. The largest masked value, 8388607, therefore
    // scales to 1 after rounding, and the angle spans one full turn.
    const uint32_t stepBits = 0x34000001u;
    std::memcpy(&step, &stepBits, sizeof(step));
    const float angle = float(NextRandom() & 0x7FFFFFu) * step * 6.2831855f;
    const float k = std::cos(angle);
    const float q = std::sin(angle);
    const uint8_t ra = Byte(k * 0.5f + 0.5f);
    Fill(p, ra, Byte(0.5f - q * 0.5f), Byte(q * 0.5f + 0.5f), ra);
}

void HaloPixel(Texture2D&, uint8_t* p, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Needs a width and height of at least 2, since a half size of 0 would be divided by below.
    const int32_t hw = width / 2;
    const int32_t hh = height / 2;
    // The added half measures from pixel centres, which keeps the disc symmetric: in a width of
    // 64, columns 31 and 32 give -1/64 and 1/64. Past radius 1 the squared distance is capped, so
    // the corners store 0.
    const float u = (float(x - hw) + 0.5f) / float(hw);
    const float v = (float(y - hh) + 0.5f) / float(hh);
    *p = Byte(1.0f - std::min(u * u + v * v, 1.0f));
}

void AttenuationPixel(Texture2D& texture, uint8_t* p, int32_t x, int32_t, int32_t width, int32_t)
{
    // The last texel is forced to 0 whatever the falloff gives there. As the texture is clamped,
    // lookups beyond the range repeat that texel and so add no light.
    StoreChannel(texture, p, x < width - 1 ? LightAttenuationFalloff(float(x) / float(width)) : 0.0f);
}

// Converts a linear value to sRGB: a straight segment near black, then a power curve. The early
// returns keep 0 and 1 exact and keep negative input away from pow.
float EncodeSRGB(float v)
{
    if (v <= 0.0f)
        return 0.0f;
    if (v >= 1.0f)
        return 1.0f;
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 0.41666667f) - 0.055f;
}

// Tabulates a normalized specular lobe, pow(a, n) * (n + 2) / 2pi, divided by a fixed scale and
// sRGB-encoded to spend more steps on dark values. Columns give the base a, rows the exponent n.
// Whatever samples the table has to undo the encoding and the scale, so the constants here can't
// change alone.
void NHxRoughnessPixel(Texture2D& texture, uint8_t* p, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The fourth root means a column stands for a to the fourth power, which gives more columns to
    // values of a near 1, where the lobe is steep. Width must exceed 1.
    const float a = std::pow(float(x) / float(width - 1), 0.25f);
    const float t = float(y) / (float(height) - 0.5f);
    // The argument runs from 0.998 in row 0 to about 0.038 in row 63 of 64. Staying below 1 keeps
    // the logarithm from being 0 and staying above 0 keeps it defined. The quotient is negative,
    // but squaring drops the sign, and n falls from about three million to about 1.1.
    const float root = 10.0f / std::log2((1.0f - t) * 0.968f + 0.03f);
    const float n = root * root * 0.25f;
    const float v = std::clamp(std::pow(a, n) * ((n + 2.0f) / 6.2831855f) / 445.72195f, 0.0f, 1.0f);
    float encoded = EncodeSRGB(v);
    // In the last column a is 1, so the power no longer damps the huge normalization factor of the
    // sharpest rows. The fade brings them down to 0: with height 64, row 0 is scaled by 0, row 1
    // by about 0.31 and row 3 by about 0.94, while row 4 is untouched.
    if (x == width - 1 && t <= 0.05f)
        encoded *= t / 0.05f;
    StoreChannel(texture, p, encoded);
}

// T supplies both the class type to produce and the target of the cast, so the two can't disagree.
// The caller still has to initialize the storage, fill it and upload it.
template <typename T> T* NewTexture(int32_t hideFlags)
{
    T* texture = static_cast<T*>(
        Object::Produce(nullptr, T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->SetHideFlags(hideFlags);
    return texture;
}

void Clamp(Texture& texture)
{
    GLTextureSettings& settings = texture.GetSettingsForWrite();
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    texture.ApplySamplerSettings();
}

// Format 9 where the device samples a single 16-bit channel as it is, else Alpha8.
TextureFormat SingleChannelFormat()
{
    return GetGraphicsCaps().IsFormatSupportedForSampling(kSingleChannel16Format, 0) ? kTexFormatR16 : kTexFormatAlpha8;
}

// Mask k of the 4 x 4 LOD dither pattern, 16 bytes.
void DitherMask(int32_t k, uint8_t* out)
{
    // No entry is 8, and the eight entries of 9 are lit only by masks 8 to 15. Masks 0 to 7 light
    // k pixels and masks 8 to 15 light k + 1: mask 7 has 7 and mask 8 has 9. Mask 15 - k is the
    // exact complement of mask k, so two levels drawn with such a pair cover each pixel once.
    static constexpr int32_t kOrder[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int32_t j = 0; j < 16; ++j)
        out[j] = (k <= 7 ? kOrder[j] < k : kOrder[j] >= 15 - k) ? 255 : 0;
}

template <typename T> void Remember(BuiltinTexture kind, T* texture) { g_Textures[kind] = texture; }
} // namespace

// Creates the texture, runs the generator over level 0 and uploads the result. The generator must
// write pixels of the given format, because it gets only a raw pointer. If no write reference is
// obtained, the texture is still uploaded and returned, without generated contents.
Texture2D* CreateGeneratedTexture2D(const char* name, int32_t width, int32_t height, TextureFormat format,
                                    TexturePixelGenerator generator, int32_t colorSpace, bool mipChain)
{
    Texture2D* texture = NewTexture2DObject(kTextureCreatedFromCode, kMemBaseObject);
    texture->SetHideFlags(kHideFlagsGenerated);
    texture->InitTexture(width, height, format, mipChain ? kTexture2DInitMipMaps : 0u, 1, -1);
    texture->SetStoredColorSpaceNoDirty(colorSpace);
    texture->SetName(name);
    texture->GetSettingsForWrite().m_Aniso = 0;
    ImageReference level;
    if (texture->GetWriteImageReference(level, 0, 0))
    {
        // The reference views no pixels of formats it can not address (R16); level 0 of image 0
        // starts the bytes, which the write reference left unshared.
        uint8_t* first = const_cast<uint8_t*>(texture->GetTextureData()->data.data());
        const int32_t pixelBytes = int32_t(GetBytesFromTextureFormat(format));
        // Rows run in order with x innermost, an order that RandomRotationPixel depends on for
        // repeatable contents. Each row starts from rowBytes rather than from width times pixel
        // size, and the widened multiplication avoids 32-bit overflow.
        for (int32_t y = 0; y < level.height; ++y)
        {
            uint8_t* pixel = first + static_cast<intptr_t>(y) * level.rowBytes;
            for (int32_t x = 0; x < level.width; ++x, pixel += pixelBytes)
                generator(*texture, pixel, x, y, level.width, level.height);
        }
    }
    // Only level 0 was generated, so a mip chain has to be derived from it before the upload.
    if (mipChain)
        texture->RebuildMipMapAndUpload();
    else
        texture->UploadWithoutMipRebuild();
    return texture;
}

// One texel per face is enough for a solid colour, but each of the six faces is a separate image
// and has to be filled on its own before the upload.
Cubemap* CreateSolidColorCubemap(const char* name, ColorRGBA32 color)
{
    Cubemap* cubemap = NewTexture<Cubemap>(kHideFlagsDefault);
    cubemap->InitTexture(1, 1, kTexFormatRGBA32, 0, Cubemap::kFaceCount, -1);
    cubemap->SetStoredColorSpaceNoDirty(1);
    cubemap->SetName(name);
    for (int32_t face = 0; face < Cubemap::kFaceCount; ++face)
    {
        ImageReference pixels;
        if (cubemap->GetWriteImageReference(pixels, face, 0))
            Fill(pixels.data, color.r, color.g, color.b, color.a);
    }
    cubemap->UploadWithoutMipRebuild();
    Clamp(*cubemap);
    return cubemap;
}

// Puts the same 256 bytes into two layouts. In the 4 x 64 texture mask k takes rows 4k to 4k + 3;
// in the 4 x 4 x 16 volume it is slice k. Mask 5, for example, starts at byte 80, which is row 20
// or slice 5. The single copies rely on rows of 4 bytes without padding.
void CreateDitherMaskTextures()
{
    uint8_t masks[256];
    for (int32_t k = 0; k < 16; ++k)
        DitherMask(k, masks + 16 * k);
    Texture2D* flat = NewTexture<Texture2D>(kHideFlagsDefault);
    flat->InitTexture(4, 64, kTexFormatAlpha8, 0, 1, -1);
    flat->SetName(kNames[kDitherMask2D]);
    flat->GetSettingsForWrite().m_FilterMode = 0;
    flat->GetSettingsForWrite().m_Aniso = 0;
    flat->ApplySamplerSettings();
    ImageReference level;
    if (flat->GetWriteImageReference(level, 0, 0))
        std::memcpy(level.data, masks, sizeof(masks));
    Remember(kDitherMask2D, flat);
    // Without volume support the 3D slot stays null, and ApplyBuiltinTexturesToDevice gives it ID
    // 0.
    if (GetGraphicsCaps().has3DTextures)
    {
        Texture3D* volume = NewTexture<Texture3D>(kHideFlagsDefault);
        volume->InitTexture(4, 4, 16, kTexFormatAlpha8, false);
        volume->SetName(kNames[kDitherMask3D]);
        volume->GetSettingsForWrite().m_FilterMode = 0;
        volume->GetSettingsForWrite().m_Aniso = 0;
        volume->ApplySamplerSettings();
        if (volume->GetData() != nullptr)
            std::memcpy(volume->GetData(), masks, sizeof(masks));
        volume->Apply(false);
        Remember(kDitherMask3D, volume);
    }
    flat->RebuildMipMapAndUpload();
}

void InitializeBuiltinTextures()
{
    if (g_BuiltinTexturesCreated)
        return;
    // Set before anything is built, so repeated calls return at once until CleanupBuiltinTextures
    // clears it.
    g_BuiltinTexturesCreated = true;
    struct Generated
    {
        BuiltinTexture kind;
        int32_t width, height;
        TexturePixelGenerator generator;
        int32_t colorSpace;
        bool mips;
        bool clamp;
    };
    // The entries that hold numbers rather than colours, namely normals, rotations and the ramp,
    // use colour space 0; the solid colours use 1. Halo, attenuation and roughness are built
    // separately because their formats are single-channel.
    const Generated first[] = {
        {kNormalMap, 4, 4, &NormalMapPixel, 0, false, false},
        {kWhite, 4, 4, &WhitePixel, 1, false, false},
        {kBlack, 4, 4, &BlackPixel, 1, false, false},
        {kRandomRotation, 16, 16, &RandomRotationPixel, 0, false, false},
        {kRed, 4, 4, &RedPixel, 1, true, false},
        {kGrey, 4, 4, &GreyPixel, 1, false, false},
        {kGrayscaleRamp, 256, 2, &RampPixel, 0, false, true},
    };
    for (const Generated& g : first)
    {
        Texture2D* texture = CreateGeneratedTexture2D(kNames[g.kind], g.width, g.height, kTexFormatRGBA32, g.generator,
                                                      g.colorSpace, g.mips);
        if (g.clamp)
            Clamp(*texture);
        Remember(g.kind, texture);
    }
    Texture2D* halo = CreateGeneratedTexture2D(kNames[kHalo], 64, 64, kTexFormatAlpha8, &HaloPixel, 0, false);
    Clamp(*halo);
    Remember(kHalo, halo);
    Texture2D* attenuation =
        CreateGeneratedTexture2D(kNames[kAttenuation], 1024, 1, SingleChannelFormat(), &AttenuationPixel, 0, false);
    Clamp(*attenuation);
    Remember(kAttenuation, attenuation);
    Remember(kBlackCube, CreateSolidColorCubemap(kNames[kBlackCube], ColorRGBA32(0, 0, 0, 0)));
    Texture2D* default2D =
        CreateGeneratedTexture2D(kNames[kDefault2D], 16, 16, kTexFormatRGBA32, &DefaultPixel, 1, false);
    Remember(kDefault2D, default2D);
    // The index is the dimension code: 2 for 2D, 3 for 3D, 4 for cube, 5 for 2D array and 6 for
    // cube array. Codes the device can't support keep a null entry.
    g_DefaultTextures[2] = default2D;

    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.has3DTextures)
    {
        Texture3D* volume = NewTexture<Texture3D>(kHideFlagsDefault);
        volume->InitTexture(1, 1, 1, kTexFormatRGBA32, false);
        volume->SetStoredColorSpaceNoDirty(1);
        volume->SetName(kNames[kDefault3D]);
        if (volume->GetData() != nullptr)
            Fill(volume->GetData(), 128, 128, 128, 128);
        volume->Apply(false);
        Remember(kDefault3D, volume);
        g_DefaultTextures[3] = volume;
    }
    if ((caps.shaderCapabilityBits & kTextureArrayBit) != 0)
    {
        Texture2DArray* array = NewTexture<Texture2DArray>(kHideFlagsDefault);
        array->InitTexture(1, 1, 1, kTexFormatRGBA32, false);
        array->SetStoredColorSpaceNoDirty(1);
        array->SetName(kNames[kDefault2DArray]);
        if (array->GetData() != nullptr)
            Fill(array->GetData(), 128, 128, 128, 128);
        array->Apply(false);
        Remember(kDefault2DArray, array);
        g_DefaultTextures[5] = array;
    }
    if ((caps.shaderCapabilityBits & kCubemapArrayBit) != 0)
    {
        CubemapArray* cubes = NewTexture<CubemapArray>(kHideFlagsDefault);
        cubes->InitTexture(1, 1, 1, kTexFormatRGBA32, false);
        cubes->SetStoredColorSpaceNoDirty(1);
        cubes->SetName(kNames[kDefaultCubeArray]);
        // The array holds a single cube, so its six faces lie GetFaceSize bytes apart from the
        // start of the data.
        if (cubes->GetData() != nullptr)
            for (int32_t face = 0; face < Cubemap::kFaceCount; ++face)
                Fill(cubes->GetData() + face * cubes->GetFaceSize(), 128, 128, 128, 128);
        cubes->UpdateImageData(false);
        Remember(kDefaultCubeArray, cubes);
        g_DefaultTextures[6] = cubes;
    }
    Cubemap* defaultCube = CreateSolidColorCubemap(kNames[kDefaultCube], ColorRGBA32(128, 128, 128, 128));
    Remember(kDefaultCube, defaultCube);
    g_DefaultTextures[4] = defaultCube;

    const FastPropertyName name("default TexEnvs");
    // Runs after the defaults above are in place because it copies their IDs; a code without a
    // texture gets ID 0.
    for (int32_t i = 0; i < kTextureDimensionCodeCount; ++i)
    {
        const int32_t id = g_DefaultTextures[i] != nullptr ? g_DefaultTextures[i]->GetTextureID() : 0;
        SetDefaultTextureID(i, id);
        GetDefaultTexEnvForWrite(i).SetTextureInfo(id, i, 0, 0, name);
    }
    GetDefaultShadowTexEnvForWrite().SetTextureInfo(default2D->GetTextureID(), 2, 0, 0, name);
    CreateDitherMaskTextures();
    Texture2D* roughness =
        CreateGeneratedTexture2D(kNames[kNHxRoughness], 256, 64, SingleChannelFormat(), &NHxRoughnessPixel, 0, false);
    Clamp(*roughness);
    Remember(kNHxRoughness, roughness);
    // Code 1 shares the 2D default texture and its ID instead of having a texture of its own.
    g_DefaultTextures[1] = g_DefaultTextures[2];
    SetDefaultTextureID(1, GetDefaultTextureID(2));
    // Reads g_Textures, so the dither masks and the roughness table must be remembered by now or
    // their device slots would get ID 0.
    ApplyBuiltinTexturesToDevice();
}

// Drops the pointers and the defaults without destroying the texture objects. Clearing the flag
// lets the next InitializeBuiltinTextures build a new set.
void CleanupBuiltinTextures()
{
    g_BuiltinTexturesCreated = false;
    std::fill(std::begin(g_Textures), std::end(g_Textures), nullptr);
    std::fill(std::begin(g_DefaultTextures), std::end(g_DefaultTextures), nullptr);
    ClearDefaultTextures();
}

void ApplyBuiltinTexturesToDevice()
{
    if (!IsGfxDevice())
        return;
    // The position in this list is the index of the built-in texture parameter, and several
    // parameters share one texture; index 16, for instance, gets the 3D dither mask. The assertion
    // below catches a changed count but not a changed order.
    static constexpr BuiltinTexture kDeviceValues[] = {
        kWhite,     kBlack,     kRed,          kGrey,         kGrey,           kGrayscaleRamp, kGrayscaleRamp,
        kNormalMap, kBlackCube, kBlack,        kBlack,        kBlack,          kWhite,         kBlack,
        kBlack,     kBlack,     kDitherMask3D, kDitherMask2D, kRandomRotation, kNHxRoughness,  kBlackCube};
    static_assert(std::size(kDeviceValues) == 21);
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValuesForWrite();
    for (int32_t index = 0; index < int32_t(std::size(kDeviceValues)); ++index)
    {
        const Texture* texture = g_Textures[kDeviceValues[index]];
        // A built-in entry holds the leading words of a texture value.
        TexEnv env = MakeEmptyTexEnv();
        // The entry is widened to a full TexEnv so that SetTextureInfo can work on it, and only
        // the leading part is copied back. Starting from an empty value keeps the remaining fields
        // defined.
        std::memcpy(&env, &values.textures[index], sizeof(BuiltinTextureEntry));
        FastPropertyName name;
        name.index = FastPropertyName::kBuiltinTextureTag | index;
        // A kind that was not created is written as ID 0 and dimension 0, which replaces whatever
        // the slot held before.
        env.SetTextureInfo(texture != nullptr ? texture->GetTextureID() : 0,
                           texture != nullptr ? texture->GetDimension() : 0, 0, 0, name);
        std::memcpy(&values.textures[index], &env, sizeof(BuiltinTextureEntry));
    }
    values.changed = 1;
}

// The casts in these getters hold because Remember stores that texture type under each of these
// kinds; storing another type there would break them silently.
Texture2D* GetBuiltinWhiteTexture() { return static_cast<Texture2D*>(g_Textures[kWhite]); }
Texture2D* GetBuiltinBlackTexture() { return static_cast<Texture2D*>(g_Textures[kBlack]); }
Texture2D* GetBuiltinAttenuationTexture() { return static_cast<Texture2D*>(g_Textures[kAttenuation]); }
Texture2D* GetBuiltinHaloTexture() { return static_cast<Texture2D*>(g_Textures[kHalo]); }
Cubemap* GetBuiltinBlackCubeTexture() { return static_cast<Cubemap*>(g_Textures[kBlackCube]); }
// The ID getters turn a missing texture into 0, so unlike the pointer getters they need no null
// check by the caller.
int32_t GetBuiltinBlackTextureID() { return g_Textures[kBlack] != nullptr ? g_Textures[kBlack]->GetTextureID() : 0; }
int32_t GetBuiltinBlackCubeTextureID()
{
    return g_Textures[kBlackCube] != nullptr ? g_Textures[kBlackCube]->GetTextureID() : 0;
}

// The match is exact and case-sensitive, and name must not be null. Null comes back for an unknown
// name and also for a known one that was not created, such as VorunDefault3D on a device without
// volume textures.
Texture* FindBuiltinTexture(const char* name)
{
    for (int32_t i = 0; i < kBuiltinTextureKinds; ++i)
        if (std::strcmp(kNames[i], name) == 0)
            return g_Textures[i];
    return nullptr;
}
