/*
 * Decodes PVRTC, ETC/EAC and ASTC images into plain pixels. DecompressNativeTextureFormat is the
 * entry: it asks GetDecompressionSourceSize how many bytes the image needs, rejects short input or
 * a destination smaller than the image, then hands over to the decoder of the family. A true
 * result means that the request was accepted, not that pixels were decoded: failed ASTC data gives
 * zeros, and an ETC pair without an entry writes nothing.
 */
#include "Runtime/Image/TextureDecompression.h"

#include "Platform/ASTCKit/ASTCKit.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Image/ETCDecoder.h"
#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cstring>

namespace
{
void PrintASTCInternalError(const char* file, int line)
{
    PrintToConsole("ASTCenc: Internal error: File=%s Line=%d\n", file, line);
}

// Installs the kit's error hook at start-up.
struct ASTCHookInstaller
{
    // Runs while globals are constructed, so no caller has to set up the hook.
    ASTCHookInstaller() { ASTCKit::SetInternalErrorHook(PrintASTCInternalError); }
} g_ASTCHookInstaller;

using ETCEntry = void (*)(uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t);

// The ETC-family entry for a source and destination pair; null when the pair writes nothing.
ETCEntry FindETCEntry(TextureFormat source, TextureFormat destination)
{
    switch (source)
    {
    case kTexFormatETC_RGB4:
    case kTexFormatETC2_RGB:
        return destination == kTexFormatRGB565   ? DecompressETCToRGB565
               : destination == kTexFormatRGBA32 ? DecompressETCToRGBA32
                                                 : nullptr;
    case kTexFormatETC2_RGBA1:
        return destination == kTexFormatRGBA4444 ? DecompressETC2PunchthroughToRGBA4444
               : destination == kTexFormatRGBA32 ? DecompressETC2PunchthroughToRGBA32
                                                 : nullptr;
    case kTexFormatETC2_RGBA8:
        return destination == kTexFormatRGBA4444 ? DecompressETC2RGBAToRGBA4444
               : destination == kTexFormatRGBA32 ? DecompressETC2RGBAToRGBA32
                                                 : nullptr;
    // Unlike the cases above, the EAC formats have no null result: any destination but R8 here, or
    // RG16 below, gets the RGBA32 writer, so the buffer must hold 4 bytes per pixel.
    case kTexFormatEAC_R: return destination == kTexFormatR8 ? DecompressEACRToR8 : DecompressEACRToRGBA32;
    case kTexFormatEAC_RG: return destination == kTexFormatRG16 ? DecompressEACRGToRG16 : DecompressEACRGToRGBA32;
    default: return nullptr;
    }
}

bool IsETCFamilySource(TextureFormat format)
{
    return format == kTexFormatETC_RGB4 || format == kTexFormatETC2_RGB || format == kTexFormatETC2_RGBA1 ||
           format == kTexFormatETC2_RGBA8 || format == kTexFormatEAC_R || format == kTexFormatEAC_RG;
}

// ETC2_RGBA8 pairs a colour block with an alpha block and EAC_RG holds two channel blocks, hence
// 16 bytes; the others use a single 8-byte block.
int32_t ETCBlockBytes(TextureFormat format)
{
    return format == kTexFormatETC2_RGBA8 || format == kTexFormatEAC_RG ? 16 : 8;
}

// Output is 4 bytes per pixel whatever destination format was requested. Corrupt data is not
// reported to the caller: the image area is cleared to zero and the result is still true.
bool DecompressASTC(TextureFormat format, int32_t width, int32_t height, const uint8_t* source, size_t sourceBytes,
                    int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination)
{
    const int32_t edge = GetASTCBlockEdge(format);
    const size_t rowBytes = size_t(width) * 4;
    const int32_t rows = std::min(height, destinationHeight);
    const size_t copyBytes = size_t(std::min(width, destinationWidth)) * 4;
    const size_t destinationRowBytes = size_t(destinationWidth) * 4;
    // With equal row lengths the kit image and the destination rows coincide: decode in place.
    if (destinationWidth == width && destinationHeight >= height)
    {
        const ASTCKit::Image image{width, height, destination};
        if (!ASTCKit::DecompressImage(edge, source, sourceBytes, image))
            std::memset(destination, 0, rowBytes * size_t(height));
        return true;
    }
    // The kit image has no separate row length, so a destination of another width needs a tightly
    // packed copy first.
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    pixels.resize_initialized(rowBytes * size_t(height), 0);
    const ASTCKit::Image image{width, height, pixels.data()};
    if (!ASTCKit::DecompressImage(edge, source, sourceBytes, image))
        std::fill(pixels.begin(), pixels.end(), uint8_t(0));
    // Copies only the shared area. A 60-pixel image in a 64-pixel destination moves 240 of each
    // 256 bytes, and the last 4 pixels keep their old content.
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(destination + size_t(y) * destinationRowBytes, pixels.data() + size_t(y) * rowBytes, copyBytes);
    return true;
}
} // namespace

// Zero means that nothing can be decoded, either because a dimension is below 1 or because the
// format is in none of the three families. The decoder below relies on that to refuse such
// requests.
int64_t GetDecompressionSourceSize(TextureFormat sourceFormat, int32_t width, int32_t height)
{
    if (width < 1 || height < 1)
        return 0;
    if (IsPVRTCTextureFormat(sourceFormat))
        return GetPVRTCDataSize(width, height,
                                sourceFormat == kTexFormatPVRTC_RGB2 || sourceFormat == kTexFormatPVRTC_RGBA2);
    if (IsETCFamilySource(sourceFormat))
        return GetETCBlockBytes(width, height, ETCBlockBytes(sourceFormat));
    if (IsASTCTextureFormat(sourceFormat))
        return int64_t(ASTCKit::GetBlockDataSize(width, height, GetASTCBlockEdge(sourceFormat)));
    return 0;
}

bool DecompressNativeTextureFormat(TextureFormat sourceFormat, TextureFormat destinationFormat, int32_t width,
                                   int32_t height, const uint8_t* source, size_t sourceBytes, int32_t destinationWidth,
                                   int32_t destinationHeight, uint8_t* destination)
{
    const int64_t needed = GetDecompressionSourceSize(sourceFormat, width, height);
    // The zero test also rules out unknown formats, so the dispatch below deals only with known
    // families. Source data longer than needed is accepted.
    if (needed == 0 || source == nullptr || destination == nullptr || uint64_t(needed) > sourceBytes)
        return false;
    // The destination may be larger than the image but not smaller. Its size in bytes is not
    // passed in, so the caller must provide room for the given dimensions.
    if (destinationWidth < width || destinationHeight < height)
        return false;
    // The destination format is not passed on to the PVRTC or ASTC decoder; only the ETC family
    // chooses its writer by it.
    if (IsPVRTCTextureFormat(sourceFormat))
        return DecompressPVRTC(source, sourceBytes, width, height,
                               sourceFormat == kTexFormatPVRTC_RGB2 || sourceFormat == kTexFormatPVRTC_RGBA2,
                               destination, destinationWidth);
    if (IsASTCTextureFormat(sourceFormat))
        return DecompressASTC(sourceFormat, width, height, source, sourceBytes, destinationWidth, destinationHeight,
                              destination);
    // A pair without an entry is skipped, leaving the destination unchanged while the function
    // still returns true.
    if (ETCEntry entry = FindETCEntry(sourceFormat, destinationFormat))
        entry(destination, source, width, height, destinationWidth, destinationHeight);
    return true;
}
