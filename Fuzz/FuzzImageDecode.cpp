// LoadImage over arbitrary bytes into a texture of one of several current formats. The first
// byte picks the texture's format before the load (low three bits) and whether compression is
// asked (bit 3) and the texture is marked non-readable (bit 4); the rest is the file.
#include "Fuzz/FuzzCheck.h"
#include "Modules/ImageConversion/ImageDecoder.h"
#include "Modules/ImageConversion/LoadImage.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

constexpr TextureFormat kCurrentFormats[8] = {kTexFormatRGBA32, kTexFormatARGB32, kTexFormatRGB24, kTexFormatDXT5,
                                              kTexFormatAlpha8, kTexFormatBGRA32, kTexFormatDXT1,  kTexFormatRGBAHalf};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(&RegisterTextureClasses);
    new ScopedMainRecordingDevice();
    GetGraphicsCaps().npotTextureSupport = 2;
    GetGraphicsCaps().maxTextureSize = 16384;
    SetImageDecodeByteLimit(16u << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(4, 4, kCurrentFormats[mode & 7], (mode & 0x20) != 0 ? kTexture2DInitMipMaps : 0u);
    const bool loaded =
        LoadImageIntoTexture(*texture, data + 1, size - 1, (mode & 8) != 0 ? kLoadImageCompress : 0u, (mode & 16) != 0);
    if (loaded && texture->GetTextureData() != nullptr)
    {
        FUZZ_CHECK(texture->GetDataWidth() > 0 && texture->GetDataWidth() <= kMaxImageDecodeSide);
        std::vector<ColorRGBA32> pixels(size_t(texture->GetDataWidth()) * size_t(texture->GetDataHeight()));
        FUZZ_CHECK(texture->GetPixels32(0, pixels.data(), int32_t(pixels.size())));
    }
    texture->CleanupOnMainThread();
    DestroySingleObject(texture);
    return 0;
}
