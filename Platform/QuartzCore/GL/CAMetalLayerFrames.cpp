/*
 * Turns presented Metal textures into frames for a PNG writer. The observer converts each texture
 * into its own buffer and then takes a lock to write it. A null texture or an unsupported format
 * is dropped before the writer is called, so it uses up no frame number.
 */
#include "Platform/QuartzCore/GL/CAMetalLayerFrames.h"

#include <mutex>

bool ReadMetalTextureBottomUpRGBA(const MTLTexture& texture, std::vector<uint8_t>& bottomUpRGBA)
{
    const MTLPixelFormat format = texture.pixelFormat();
    const bool bgra = format == MTLPixelFormatBGRA8Unorm || format == MTLPixelFormatBGRA8Unorm_sRGB;
    const bool rgba = format == MTLPixelFormatRGBA8Unorm || format == MTLPixelFormatRGBA8Unorm_sRGB;
    if (!bgra && !rgba)
        return false;
    const uint64_t width = texture.width();
    const uint64_t height = texture.height();
    // The screen reads the drawable's memory itself (framebuffer-only textures refuse getBytes).
    const uint8_t* image = texture.SampleImage(0, 0, 0, 0);
    if (image == nullptr)
        return false;
    bottomUpRGBA.resize(width * height * 4);
    for (uint64_t y = 0; y < height; ++y)
    {
        const uint8_t* source = image + y * width * 4;
        // Flips the rows: with a height of 2, source row 0 goes to row 1 and row 1 to row 0.
        uint8_t* destination = bottomUpRGBA.data() + (height - 1 - y) * width * 4;
        for (uint64_t x = 0; x < width; ++x)
        {
            destination[x * 4 + 0] = source[x * 4 + (bgra ? 2 : 0)];
            destination[x * 4 + 1] = source[x * 4 + 1];
            destination[x * 4 + 2] = source[x * 4 + (bgra ? 0 : 2)];
            destination[x * 4 + 3] = source[x * 4 + 3];
        }
    }
    return true;
}

void AttachMetalLayerFrameWriter(CAMetalLayer& layer, std::shared_ptr<PNGFrameWriter> writer)
{
    // Shared with the observer because it must outlive this call; it guards the writer's frame
    // counter and failure flag.
    auto mutex = std::make_shared<std::mutex>();
    layer.SetPresentObserver(
        [writer, mutex](MTLTexture* presented)
        {
            std::vector<uint8_t> pixels;
            if (presented == nullptr || !ReadMetalTextureBottomUpRGBA(*presented, pixels))
                return;
            std::lock_guard<std::mutex> lock(*mutex);
            writer->Write(static_cast<uint32_t>(presented->width()), static_cast<uint32_t>(presented->height()),
                          pixels);
        });
}
