// Pixels of the current colour target read back to the CPU (read-pixels, screenshots) or grabbed
// into a render texture. Reading waits for the GPU: the pass ends, the command buffer is
// committed and waited for, and a new one is started.
#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurface.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Image/ImageOps.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Copies a rectangle of a render surface into CPU memory or into another texture. ReadbackImage
// and CaptureScreenshot check the rectangle, then ReadSurfaceInto takes a packed copy from
// ReadSurfacePixels and flips it into the caller's image. GrabIntoRenderTexture stays on the GPU
// where formats or sizes allow and otherwise converts what ReadSurfacePixels returns. Rectangles
// count y from the bottom while Metal counts rows from the top, so offsets are turned round.
// ReadSurfacePixels uses up the command buffer, so its callers end with EnsureCommandBuffer.
constexpr const char* kRestrictedReadMessage =
    "Metal: Cannot read pixels from restricted buffer. Uncheck 'Metal Restricted backbuffer Use' in PlayerSettings.";

// A multisampled colour surface is read from its secondary texture, which holds the resolved
// pixels. The result may be null.
MTLTexture* ReadTextureOf(const RenderSurfaceMetal& surface)
{
    return surface.secondary != nullptr && surface.colorSurface ? surface.secondary : surface.texture;
}

bool IsMemoryless(const RenderSurfaceMetal& surface)
{
    return GetGraphicsCaps().metal.memorylessRenderTextures && (surface.flags & kMetalSurfaceMemoryless) != 0;
}

// Empty rectangles fail too, so the later casts to uint64_t never see a negative number. On a
// surface 16 wide, x 13 with width 4 ends at 17 and is refused.
bool InsideSurface(const RenderSurfaceBase& surface, const RectInt& rect)
{
    return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 && rect.x + rect.width <= surface.width &&
           rect.y + rect.height <= surface.height;
}

// Works row by row because the image may be a clipped part of a wider one, whose other bytes must
// stay as they are.
void ZeroRows(const ImageReference& image)
{
    for (int32_t y = 0; y < image.height; ++y)
        std::memset(image.GetRowPtr(y), 0, GetRowBytesFromWidthAndFormat(image.width, image.format));
}
} // namespace

// The next pass reopens targets that were only interrupted, so it has to load them; a clear action
// left in place would wipe the drawing.
void GfxDeviceMetalBase::KeepTargetContents()
{
    m_Active.colorLoadAction[0] = kLoadActionLoad;
    m_Active.depthLoadAction = kLoadActionLoad;
    m_ClearColors[0] = ColorRGBAf(0, 0, 0, 0);
    m_ClearDepth = 0.0f;
    m_ClearStencil = 0;
}

// Rows come out in Metal order, top first. The image only points into pixels, so that array must
// outlive it and keep its size. On false, the image is either unset (no texture) or laid over
// zeroed bytes (framebuffer-only texture).
bool GfxDeviceMetalBase::ReadSurfacePixels(RenderSurfaceMetal& surface, const RectInt& rect,
                                           dynamic_array<uint8_t>& pixels, ImageReference& image)
{
    KeepTargetContents();
    MTLTexture* texture = ReadTextureOf(surface);
    ClosePass(true);
    // An encoder must end before its command buffer is committed, and getBytes does not wait for
    // the GPU, so both steps precede the copy.
    CommitCommandBuffer(2);
    if (texture == nullptr)
        return false;
    // On a surface 100 high, a rectangle at y 0 and 10 high starts at Metal row 100 - 0 - 10 = 90.
    // With the inverted projection y is used unchanged.
    const int32_t y = GetInvertProjectionMatrix() ? rect.y : surface.height - rect.y - rect.height;
    const TextureFormat format = MetalReadbackFormat(texture->pixelFormat());
    const uint32_t rowBytes = GetRowBytesFromWidthAndFormat(rect.width, format);
    pixels.resize_initialized(size_t(rowBytes) * rect.height, 0);
    image = ImageReference(rect.width, rect.height, static_cast<int32_t>(rowBytes), format, pixels.data());
    if (texture->isFramebufferOnly())
    {
        ErrorString(kRestrictedReadMessage);
        return false;
    }
    const MTLRegion region = MTLRegionMake2D(static_cast<uint64_t>(rect.x), static_cast<uint64_t>(y),
                                             static_cast<uint64_t>(rect.width), static_cast<uint64_t>(rect.height));
    // The bound cube face is the slice to read; the shorter overload reads slice 0.
    if (surface.dim == 4 && m_Active.cubemapFace >= 0)
        texture->getBytes(pixels.data(), rowBytes, 0, region, 0, static_cast<uint64_t>(m_Active.cubemapFace));
    else
        texture->getBytes(pixels.data(), rowBytes, region, 0);
    return true;
}

bool GfxDeviceMetalBase::ReadSurfaceInto(const ImageReference& destination, RenderSurfaceMetal& surface,
                                         const RectInt& rect)
{
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ImageReference read;
    if (!ReadSurfacePixels(surface, rect, pixels, read))
    {
        // Nothing read: the caller gets zeros, not whatever its memory held.
        ZeroRows(destination.ClipRect(0, 0, rect.width, rect.height));
        return false;
    }
    ImageOps::BlitAtFlipped(read, destination, 0, 0);
    return true;
}

// Refusals before the read leave the image's bytes alone; a read that fails later fills the target
// area with zeros.
bool GfxDeviceMetalBase::ReadbackImage(ImageReference& image, const RectInt& source, int32_t destinationX,
                                       int32_t destinationY)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* surface = AsMetal(m_Active.color[0]);
    if (surface == nullptr)
        return false;
    if (!InsideSurface(*surface, source))
    {
        ErrorString("Reading pixels out of bounds of the current active render texture");
        return false;
    }
    // A memoryless target has its pixels only in tile memory during a pass, so nothing is left to
    // read.
    if (IsMemoryless(*surface) || destinationX < 0 || destinationY < 0 || image.IsEmpty())
        return false;
    KeepTargetContents();
    const ImageReference destination = image.ClipRect(destinationX, destinationY, source.width, source.height);
    const bool read = ReadSurfaceInto(destination, *surface, source);
    EnsureCommandBuffer();
    return read;
}

// rgba32 needs room for width * height * 4 bytes, without padding between rows. When the main
// display has a colour buffer, the back buffer stays bound after the call, even if the rectangle
// is refused.
bool GfxDeviceMetalBase::CaptureScreenshot(const RectInt& region, uint8_t* rgba32)
{
    VORUN_ASSERT_RENDER_THREAD();
    // The screen is read from the main display's surfaces, bound as the back buffer.
    if (GetMetalDeviceHost().mainEngineColorBuffer() != nullptr)
    {
        GfxRenderTargetSetup setup{};
        setup.color[0] = m_BackBufferColor;
        setup.depth = m_BackBufferDepth;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        SetRenderTargets(setup);
    }
    RenderSurfaceMetal* surface = AsMetal(m_BackBufferColor);
    if (surface == nullptr || rgba32 == nullptr)
        return false;
    if (!InsideSurface(*surface, region))
    {
        ErrorString("Reading pixels out of bounds of the current active render texture");
        return false;
    }
    const ImageReference output(region.width, region.height, region.width * 4, kTexFormatRGBA32, rgba32);
    const bool read = ReadSurfaceInto(output, *surface, region);
    EnsureCommandBuffer();
    return read;
}

// Equal formats are blitted, a copy that fills the destination from the origin goes through
// CopyTexture, and the rest is converted on the CPU. Early returns leave the destination
// unchanged.
void GfxDeviceMetalBase::GrabIntoRenderTexture(RenderSurfaceHandle destinationHandle, const RectInt& rect)
{
    VORUN_ASSERT_RENDER_THREAD();
    EnsurePassOpen();
    if (!m_Encoder.renderEncoder)
        return;
    RenderSurfaceMetal* source = AsMetal(m_Active.color[0]);
    RenderSurfaceMetal* destinationSurface = AsMetal(destinationHandle.object);
    if (source == nullptr || destinationSurface == nullptr || destinationSurface->texture == nullptr)
        return;
    if (IsMemoryless(*source))
    {
        ErrorString("Metal: Cannot grab pixels into RenderTexture from memoryless texture. Remove memoryless flag from "
                    "Texture.");
        return;
    }
    MTLTexture* from = ReadTextureOf(*source);
    MTLTexture* to = destinationSurface->texture;
    if (from == nullptr)
        return;
    if (from->isFramebufferOnly())
    {
        ErrorString("Metal: Cannot grab pixels into RenderTexture from restricted buffer. Uncheck 'Metal Restricted "
                    "backbuffer Use' in PlayerSettings.");
        return;
    }
    if (!InsideSurface(*source, rect))
        return;
    KeepTargetContents();
    if (from->pixelFormat() == to->pixelFormat())
    {
        // A command buffer has one open encoder at a time, so the render pass ends before the blit
        // begins.
        ClosePass(true);
        MetalRef<MTLBlitCommandEncoder> blit = GetBlitEncoder();
        if (!blit)
            return;
        // No more than the destination holds.
        const uint64_t width = std::min<uint64_t>(static_cast<uint64_t>(rect.width), to->width());
        const uint64_t height = std::min<uint64_t>(static_cast<uint64_t>(rect.height), to->height());
        // Taken from the full rectangle height, not the clamped one. With a source 16 high and a
        // rectangle at y 0, 8 high, top is 8, and a destination 4 high receives rows 8 to 11.
        const uint64_t top = from->height() - static_cast<uint64_t>(rect.y) - static_cast<uint64_t>(rect.height);
        blit->copyFromTexture(from, 0, 0, {static_cast<uint64_t>(rect.x), top, 0}, {width, height, 1}, to, 0, 0,
                              {0, 0, 0});
        blit->endEncoding();
        return;
    }
    if (rect.x == 0 && rect.y == 0 && IsMetalFormatCopyRenderable(to->pixelFormat()) &&
        static_cast<uint64_t>(rect.width) == to->width() && static_cast<uint64_t>(rect.height) == to->height())
    {
        CopyTexture(source->textureID, destinationSurface->textureID);
        return;
    }
    // On the CPU, converted into the destination's own format.
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ImageReference read;
    const bool ok = ReadSurfacePixels(*source, rect, pixels, read);
    const TextureFormat format = MetalReadbackFormat(to->pixelFormat());
    const int32_t width = std::min(rect.width, static_cast<int32_t>(to->width()));
    const int32_t height = std::min(rect.height, static_cast<int32_t>(to->height()));
    const uint32_t rowBytes = GetRowBytesFromWidthAndFormat(width, format);
    // replaceRegion reads the rows in Metal's own layout, so a format whose row size differs is
    // not written at all.
    if (ok && rowBytes == MTLPixelFormatRowBytes(to->pixelFormat(), static_cast<uint32_t>(width)))
    {
        dynamic_array<uint8_t> converted(kMemTempAlloc);
        converted.resize_initialized(size_t(rowBytes) * height, 0);
        const ImageReference target(width, height, static_cast<int32_t>(rowBytes), format, converted.data());
        // No flip here: both sides are in Metal's row order.
        ImageOps::BlitAt(read, target, 0, 0);
        to->replaceRegion(MTLRegionMake2D(0, 0, static_cast<uint64_t>(width), static_cast<uint64_t>(height)), 0, 0,
                          converted.data(), rowBytes, size_t(rowBytes) * height);
    }
    // Needed after a failed read as well, since the old command buffer is already committed.
    EnsureCommandBuffer();
}
