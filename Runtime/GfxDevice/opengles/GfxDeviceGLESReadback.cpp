// Resolves, grabs, screenshots and readback of the OpenGL ES device. ES drivers cannot read a
// multisampled framebuffer, so those reads go through a resolved temporary surface first.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/opengles/BlitterGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLContextLevel.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int32_t kFormatRGBA8 = 8;
constexpr int32_t kFormatRGBAFloat = 52;
constexpr uint32_t kFramebufferBarrier = 0x400;
constexpr int32_t kReadColorAttachment0 = 3;
constexpr int32_t kBlitColor = 0;
constexpr int32_t kBlitDepth = 1;
constexpr int32_t kReadBufferUnchanged = 1;

RenderSurfaceGLES* CurrentColorSurface(FramebufferGLES& framebuffer)
{
    const GfxRenderTargetSetup& bound = framebuffer.GetBoundSetup();
    return bound.colorCount > 0 ? static_cast<RenderSurfaceGLES*>(bound.color[0]) : nullptr;
}

int32_t SurfaceFormat(const RenderSurfaceGLES* surface)
{
    return surface != nullptr && surface->format != 0 && !surface->backBuffer ? static_cast<int32_t>(surface->format)
                                                                              : kFormatRGBA8;
}

// Colour formats that are neither depth, stencil nor compressed.
bool IsPlainColorFormat(int32_t format)
{
    const GfxPixelFormat pixel = GfxPixelFormat(format);
    return format > 0 && !IsGfxPixelFormatDepth(pixel) && !IsGfxPixelFormatStencil(pixel) &&
           !IsGfxPixelFormatCompressed(pixel);
}

bool NeedsResolve(const RenderSurfaceGLES* source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultisample || caps.hasMultisampleRenderToTexture || source == nullptr)
        return false;
    return source->samples > 1;
}

void RequireFramebufferBarrier(CallLayerGLES& layer, GLESBarrierTracker& barriers, const GLTextureRecord& record)
{
    const int32_t kind = GLESBarrierTracker::KindOf(kFramebufferBarrier);
    if (kind >= 0 && record.lastWriteStamp > barriers.lastIssued[kind])
        barriers.IssueImmediate(layer, kFramebufferBarrier, record.lastWriteStamp);
}
} // namespace

void GfxDeviceGLES::ResolveInto(RenderSurfaceGLES& destination, RenderSurfaceGLES& source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultisample || caps.hasMultisampleRenderToTexture)
        return;
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.DiscardDepthStencilOfResolvedSetup();
    const int32_t attachment = FindColorAttachmentGLES(framebuffer.GetBoundSetup(), source);
    const GLObjectHandle target = framebuffer.GetFramebufferForColor(&destination);
    if (caps.gles.level == kGLContextLevelES20 && source.samples > 1)
    {
        // ES 2 resolves with the Apple extension, from the read to the draw framebuffer.
        const GLObjectHandle savedRead = m_CallLayer.GetFramebufferBinding(1);
        m_CallLayer.BindFramebuffer(0, target);
        m_CallLayer.BindFramebuffer(1, framebuffer.GetBoundHandle());
        m_CallLayer.GL().glResolveMultisampleFramebuffer();
        m_CallLayer.BindFramebuffer(1, savedRead == kGLUnsetHandle ? framebuffer.GetBoundHandle() : savedRead);
    }
    else
        m_CallLayer.BlitFramebufferSameSize(framebuffer.GetBoundHandle(), kReadColorAttachment0 + attachment, target,
                                            destination.width, destination.height, kBlitColor);
    m_CallLayer.BindFramebuffer(0, framebuffer.GetBoundHandle());
    framebuffer.ReapplyViewport();
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!source.IsValid() || !destination.IsValid() || source.object->colorSurface == 0 ||
        destination.object->colorSurface == 0)
    {
        PostLogMessage("RenderTexture: Resolving non-color surfaces.", kLogModeAssert);
        return;
    }
    const GLTextureRecord* record = FindGLTextureRecord(destination.object->textureID);
    if (record == nullptr || record->name == 0)
    {
        PostLogMessage("RenderTexture: Resolving NULL buffers.", kLogModeAssert);
        return;
    }
    RequireFramebufferBarrier(m_CallLayer, m_Barriers, *record);
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.ApplyPendingTargets();
    // The source is read from a framebuffer of its own, so it need not be the bound target.
    RenderSurfaceGLES& from = *static_cast<RenderSurfaceGLES*>(source.object);
    RenderSurfaceGLES& to = *static_cast<RenderSurfaceGLES*>(destination.object);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultisample || caps.hasMultisampleRenderToTexture)
        return;
    const GLObjectHandle read = framebuffer.GetFramebufferForColor(&from);
    const GLObjectHandle draw = framebuffer.GetFramebufferForColor(&to);
    m_CallLayer.BlitFramebufferSameSize(read, kReadColorAttachment0, draw, to.width, to.height, kBlitColor);
    m_CallLayer.BindFramebuffer(0, framebuffer.GetBoundHandle());
    m_CallLayer.BindFramebuffer(1, framebuffer.GetBoundHandle());
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!destination.IsValid())
        return;
    if (const GLTextureRecord* record = FindGLTextureRecord(destination.object->textureID))
        RequireFramebufferBarrier(m_CallLayer, m_Barriers, *record);
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.ApplyPendingTargets();
    // The depth of the bound framebuffer is blitted into the destination's depth framebuffer.
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    RenderSurfaceGLES& to = *static_cast<RenderSurfaceGLES*>(destination.object);
    const GLObjectHandle draw = framebuffer.GetFramebufferForDepth(&to);
    m_CallLayer.BlitFramebufferSameSize(framebuffer.GetBoundHandle(), kReadBufferUnchanged, draw, to.width, to.height,
                                        kBlitDepth);
    m_CallLayer.BindFramebuffer(0, framebuffer.GetBoundHandle());
    m_CallLayer.BindFramebuffer(1, framebuffer.GetBoundHandle());
}

void GfxDeviceGLES::GenerateRenderSurfaceMips(RenderSurfaceHandle surface)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!surface.IsValid())
        return;
    const GLTextureRecord* record = FindGLTextureRecord(surface.object->textureID);
    if (record != nullptr && record->name != 0)
        m_CallLayer.GenerateMipmaps(record->name, record->target);
}

RenderSurfaceHandle GfxDeviceGLES::ResolveToTemporary(RenderSurfaceGLES* source)
{
    if (!NeedsResolve(source))
        return RenderSurfaceHandle();
    RenderSurfaceHandle temporary =
        CreateRenderColorSurface(CreateTextureID(), source->width, source->height, 1, 1, 2, SurfaceFormat(source), 0);
    if (!temporary.IsValid())
        return temporary;
    ResolveInto(*static_cast<RenderSurfaceGLES*>(temporary.object), *source);
    m_CallLayer.BindFramebuffer(1, GetFramebuffer().GetFramebufferForColor(temporary.object));
    return temporary;
}

bool GfxDeviceGLES::CaptureScreenshot(const RectInt& region, uint8_t* rgba32)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (rgba32 == nullptr || region.width <= 0 || region.height <= 0)
        return false;
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.ApplyPendingTargets();
    m_CallLayer.BindFramebuffer(1, framebuffer.GetBoundHandle());
    m_CallLayer.GL().glReadPixels(region.x, region.y, region.width, region.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, const RectInt& source, int32_t destinationX,
                                  int32_t destinationY)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (image.IsEmpty() || source.width <= 0 || source.height <= 0 || destinationX < 0 || destinationY < 0 ||
        destinationX + source.width > image.width || destinationY + source.height > image.height)
        return false;
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.ApplyPendingTargets();
    m_CallLayer.BindFramebuffer(1, framebuffer.GetBoundHandle());
    RenderSurfaceGLES* color = CurrentColorSurface(framebuffer);
    const int32_t format = SurfaceFormat(color);
    RenderSurfaceHandle temporary = ResolveToTemporary(color);

    const bool floatSource = IsGfxPixelFormatFloat(GfxPixelFormat(format));
    const TextureFormat readFormat = floatSource ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    const int32_t readPixelBytes = floatSource ? 16 : 4;
    const GLenum readType = floatSource ? static_cast<GLenum>(GL_FLOAT) : static_cast<GLenum>(GL_UNSIGNED_BYTE);
    const ImageReference destination = image.ClipRect(destinationX, destinationY, source.width, source.height);
    if (image.format == readFormat && image.rowBytes == source.width * readPixelBytes)
    {
        m_CallLayer.GL().glReadPixels(source.x, source.y, source.width, source.height, GL_RGBA, readType,
                                      destination.data);
    }
    else
    {
        dynamic_array<uint8_t> pixels(kMemTempAlloc);
        pixels.resize_uninitialized(static_cast<size_t>(source.width) * static_cast<size_t>(source.height) *
                                    static_cast<size_t>(readPixelBytes));
        m_CallLayer.GL().glReadPixels(source.x, source.y, source.width, source.height, GL_RGBA, readType,
                                      pixels.data());
        const ImageReference read(source.width, source.height, source.width * readPixelBytes, readFormat,
                                  pixels.data());
        destination.CopyFrom(read, 0);
    }
    if (temporary.IsValid())
        DestroyRenderSurface(temporary);
    m_CallLayer.BindFramebuffer(1, framebuffer.GetBoundHandle());
    return true;
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle destination, const RectInt& source)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!destination.IsValid() || destination.object->backBuffer != 0 || source.width <= 0 || source.height <= 0)
        return;
    const GLTextureRecord* record = FindGLTextureRecord(destination.object->textureID);
    if (record == nullptr || record->name == 0)
        return;
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.ApplyPendingTargets();
    const GLObjectHandle savedDraw = framebuffer.GetBoundHandle();
    m_CallLayer.BindFramebuffer(1, savedDraw);
    RenderSurfaceGLES* color = CurrentColorSurface(framebuffer);
    RenderSurfaceGLES& to = *static_cast<RenderSurfaceGLES*>(destination.object);
    RenderSurfaceHandle temporary = ResolveToTemporary(color);
    RenderSurfaceGLES* from = temporary.IsValid() ? static_cast<RenderSurfaceGLES*>(temporary.object) : color;

    const int32_t fromFormat = SurfaceFormat(from);
    const int32_t toFormat = SurfaceFormat(&to);
    const bool fromPlain = IsPlainColorFormat(fromFormat);
    const bool toPlain = IsPlainColorFormat(toFormat);
    const GLTextureRecord* fromTexture =
        from != nullptr && !from->backBuffer ? FindGLTextureRecord(from->textureID) : nullptr;
    BlitterGLES& blitter = framebuffer.GetBlitter();
    if (fromTexture != nullptr && fromTexture->name != 0 && fromPlain && blitter.Init(m_CallLayer, *this, true, 0))
    {
        // A colour texture is drawn into the destination with the blitter.
        m_CallLayer.BindFramebuffer(0, framebuffer.GetFramebufferForColor(&to));
        m_CallLayer.BindFramebuffer(1, framebuffer.GetFramebufferForColor(&to));
        blitter.BlitRect(m_CallLayer, *this, from->width, from->height, from->textureID, source,
                         RectInt{0, 0, source.width, source.height});
        m_CallLayer.BindFramebuffer(0, savedDraw);
    }
    else
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        SetTextureGLES(m_State, m_CallLayer, record->name, GL_TEXTURE_2D, 0, 0xFFFFFFFFu);
        const bool sameClass = fromPlain == toPlain;
        const bool copyable =
            fromFormat == toFormat ||
            (sameClass && (!IsGLContextLevelES(caps.gles.level) || !IsGfxPixelFormatFloat(GfxPixelFormat(fromFormat))));
        if (copyable)
        {
            m_CallLayer.GL().glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, source.x, source.y, source.width,
                                                 source.height);
        }
        else if (caps.gles.hasBlitFramebuffer && sameClass)
        {
            // The resolved copy, else the bound target itself.
            const GLObjectHandle read = temporary.IsValid() ? framebuffer.GetFramebufferForColor(from) : savedDraw;
            m_CallLayer.BlitFramebuffer(read, kReadBufferUnchanged, framebuffer.GetFramebufferForColor(&to),
                                        GLObjectHandle(), BlitRectGLES{source.x, source.y, source.width, source.height},
                                        BlitRectGLES{0, 0, source.width, source.height}, kBlitColor);
        }
        else
        {
            // Through the CPU: the rectangle read as RGBA8, or as RGBA floats from a float target
            // (which GL ES reads only so), and uploaded as level 0.
            const bool fromFloat = IsGfxPixelFormatFloat(GfxPixelFormat(fromFormat));
            const size_t texelBytes = fromFloat ? 16 : 4;
            dynamic_array<uint8_t> pixels(kMemTempAlloc);
            pixels.resize_uninitialized(static_cast<size_t>(source.width) * static_cast<size_t>(source.height) *
                                        texelBytes);
            m_CallLayer.GL().glReadPixels(source.x, source.y, source.width, source.height, GL_RGBA,
                                          fromFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels.data());
            m_CallLayer.UploadTextureLevel(record->name, GL_TEXTURE_2D, 0, fromFloat ? kFormatRGBAFloat : kFormatRGBA8,
                                           0, source.width, source.height, 1, static_cast<int32_t>(pixels.size()),
                                           pixels.data());
        }
    }
    if (temporary.IsValid())
        DestroyRenderSurface(temporary);
    m_CallLayer.BindFramebuffer(0, savedDraw);
    m_CallLayer.BindFramebuffer(1, savedDraw);
}
