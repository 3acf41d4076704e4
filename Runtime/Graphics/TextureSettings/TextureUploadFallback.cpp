/*
 * Picks a format the device can sample and converts one level of pixels into it. A caller gets the
 * format from FindUploadFormat first, then passes it to ConvertUploadLevel with a buffer that can
 * be reused from level to level.
 */
#include "Runtime/Graphics/TextureSettings/TextureUploadFallback.h"

#include "Runtime/Image/GfxPixelFormatConversion.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

GfxPixelFormat FindUploadFormat(GfxPixelFormat storedFormat, bool warn)
{
    VORUN_ASSERT_RENDER_THREAD();
    const GfxPixelFormat upload = GfxPixelFormat(GetGraphicsCaps().FindSupportedFormatForSampling(storedFormat));
    if (warn && upload != storedFormat && IsGfxPixelFormatCompressed(storedFormat))
        WarnFormatDecompressed(storedFormat);
    return upload;
}

bool ConvertUploadLevel(GfxPixelFormat storedFormat, GfxPixelFormat uploadFormat, const uint8_t* pixels, int32_t width,
                        int32_t height, int32_t depth, dynamic_array<uint8_t>& converted)
{
    VORUN_ASSERT_RENDER_THREAD();
    // A depth of 0 counts as one image, here and in the conversion below, so both work on the same
    // amount of data.
    const uint64_t bytes = ComputeGfxPixelFormatImageSize3D(width, height, std::max(depth, 1), uploadFormat);
    converted.resize_initialized(size_t(bytes), 0);
    // The fill also covers bytes a reused buffer already held, which keeps an earlier level's
    // pixels out of a failed conversion.
    std::fill(converted.begin(), converted.end(), uint8_t(0));
    if (bytes == 0)
        return false;
    return ConvertGfxPixelFormatImagesTight(storedFormat, pixels, uploadFormat, converted.data(), width, height,
                                            std::max(depth, 1));
}
