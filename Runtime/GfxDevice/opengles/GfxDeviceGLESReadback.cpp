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
constexpr int32_t kFormatRGBA8SRGB = 4;
constexpr int32_t kFormatB5G6R5 = 81;
constexpr int32_t kFormatRGBAFloat = 52;
constexpr int32_t kBackBufferColorKindRGB565 = 4;
// This and the next two values are bits of glMemoryBarrier. Each is issued just before the kind of
// access it covers, together with the stamp of the texture's last write.
constexpr uint32_t kPixelBufferBarrier = 0x80;
constexpr uint32_t kTextureUpdateBarrier = 0x100;
constexpr uint32_t kFramebufferBarrier = 0x400;
// Base value for choosing the read buffer: the attachment index is added to it, so attachment 2 is
// passed as 5.
constexpr int32_t kReadColorAttachment0 = 3;
constexpr int32_t kBlitColor = 0;
constexpr int32_t kBlitDepth = 1;
constexpr int32_t kReadBufferUnchanged = 1;
constexpr int32_t kGrabShaderStage = 2;

// Looks at the bound setup, not the requested one, so callers run ApplyPendingTargets first.
// Without a colour target it returns null, which SurfaceFormat and NeedsResolve both accept.
RenderSurfaceGLES* CurrentColorSurface(FramebufferGLES& framebuffer)
{
    const GfxRenderTargetSetup& bound = framebuffer.GetBoundSetup();
    return bound.colorCount > 0 ? static_cast<RenderSurfaceGLES*>(bound.color[0]) : nullptr;
}

// Back buffers are made by the shell in the kind of colour the device reports, in its sRGB form
// when the surface asks for one and the kind has one.
int32_t BackBufferFormat(const RenderSurfaceGLES& surface)
{
    const bool rgb565 = GetGraphicsCaps().gles.backBufferColorKind == kBackBufferColorKindRGB565;
    const int32_t linear = rgb565 ? kFormatB5G6R5 : kFormatRGBA8;
    // Zero stands for no sRGB form. An RGB565 back buffer flagged as sRGB therefore still reports
    // its linear format, 81.
    const int32_t srgb = rgb565 ? 0 : kFormatRGBA8SRGB;
    return (surface.flags & kSurfaceSRGB) != 0 && srgb != 0 ? srgb : linear;
}

// Always gives a usable format: a missing surface or a format of 0 counts as RGBA8. A back buffer
// is judged by the device caps and its flags instead of its own format field.
int32_t SurfaceFormat(const RenderSurfaceGLES* surface)
{
    if (surface == nullptr)
        return kFormatRGBA8;
    if (surface->backBuffer)
        return BackBufferFormat(*surface);
    return surface->format != 0 ? static_cast<int32_t>(surface->format) : kFormatRGBA8;
}

bool IsFloatFormat(int32_t format) { return IsGfxPixelFormatFloat(GfxPixelFormat(format)); }

// Colour formats that are neither depth, stencil nor compressed.
bool IsPlainColorFormat(int32_t format)
{
    const GfxPixelFormat pixel = GfxPixelFormat(format);
    return format > 0 && !IsGfxPixelFormatDepth(pixel) && !IsGfxPixelFormatStencil(pixel) &&
           !IsGfxPixelFormatCompressed(pixel);
}

// Both values stay 0 for formats without colour channels. A compressed format keeps its component
// count but has 0 bits.
struct ReadbackChannelInfo
{
    uint32_t components = 0;
    uint32_t bits = 0;
};

// Depth and stencil formats have no colour channels to copy.
ReadbackChannelInfo FormatChannelInfo(int32_t format)
{
    const GfxPixelFormat pixel = GfxPixelFormat(format);
    ReadbackChannelInfo info;
    if (format <= 0 || IsGfxPixelFormatDepth(pixel) || IsGfxPixelFormatStencil(pixel))
        return info;
    info.components = GetGfxPixelFormatColorComponents(pixel) + GetGfxPixelFormatAlphaComponents(pixel);
    // The width is an average, rounded down: RGBA8 gives 4 * 8 / 4 = 8 bits, B5G6R5 gives 2 * 8 /
    // 3 = 5. Testing the component count first prevents a division by zero.
    if (info.components != 0 && !IsGfxPixelFormatCompressed(pixel))
        info.bits = GetGfxPixelFormatBlockSize(pixel) * 8 / info.components;
    return info;
}

// The source has at least the destination's channels, each at least as wide.
bool ChannelsCover(int32_t from, int32_t to)
{
    // RGBA8 (4 channels, 8 bits) covers B5G6R5 (3, 5), but not the other way round, as 3 < 4. A
    // destination without channels counts as 0 and 0 and is covered by anything, which is why the
    // grab also asks HasChannels.
    const ReadbackChannelInfo source = FormatChannelInfo(from);
    const ReadbackChannelInfo destination = FormatChannelInfo(to);
    return source.components >= destination.components && source.bits >= destination.bits;
}

bool HasChannels(int32_t format) { return FormatChannelInfo(format).components != 0; }

// A multisampled source is never read or copied from directly. With a destination that framebuffer
// blits can reach, a source that differs from it in being float is converted through a resolve.
bool NeedsResolve(CallLayerGLES& layer, const RenderSurfaceGLES* source, const RenderSurfaceGLES* destination)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // With multisampled render to texture the driver resolves by itself, so no explicit resolve is
    // needed. A null source, meaning no colour target, has nothing to resolve.
    if (!caps.hasMultisample || caps.hasMultisampleRenderToTexture || source == nullptr)
        return false;
    // For a back buffer GL is asked as well. GL_SAMPLE_BUFFERS describes the framebuffer bound at
    // that moment, so the answer fits only while the back buffer is bound.
    if (source->samples > 1 || (source->backBuffer && layer.GetInteger(GL_SAMPLE_BUFFERS) > 0))
        return true;
    // An RGBA8 source with an RGBA float destination gives true here. Passing the same surface
    // twice gives false, so only multisampling counts then.
    return destination != nullptr && caps.gles.hasBlitFramebuffer &&
           IsFloatFormat(SurfaceFormat(source)) != IsFloatFormat(SurfaceFormat(destination));
}

} // namespace

// Copies the source out of the bound framebuffer, so the source must be one of its colour
// attachments and pending targets must already be applied. Afterwards the draw binding is the
// bound framebuffer again. The read binding is not promised, so callers that go on reading set it
// themselves.
void GfxDeviceGLES::ResolveInto(RenderSurfaceGLES& destination, RenderSurfaceGLES& source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultisample || caps.hasMultisampleRenderToTexture)
        return;
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.DiscardDepthStencilOfResolvedSetup();
    // The source may be any of several colour targets. If it is the second, index 1 selects read
    // buffer 3 + 1 = 4 in the blit below.
    const int32_t attachment = FindColorAttachmentGLES(framebuffer.GetBoundSetup(), source);
    const GLObjectHandle target = framebuffer.GetFramebufferForColor(&destination);
    if (caps.gles.level == kGLContextLevelES20 && source.samples > 1)
    {
        // ES 2 resolves with the Apple extension, from the read to the draw framebuffer.
        const GLObjectHandle savedRead = m_CallLayer.GetFramebufferBinding(1);
        // The resolve call takes no arguments and works from the read to the draw framebuffer, so
        // both bindings must be in place before it.
        m_CallLayer.BindFramebuffer(0, target);
        m_CallLayer.BindFramebuffer(1, framebuffer.GetBoundHandle());
        m_CallLayer.GL().glResolveMultisampleFramebuffer();
        // An unset handle means no earlier read binding is known. The bound framebuffer is used
        // then.
        m_CallLayer.BindFramebuffer(1, savedRead == kGLUnsetHandle ? framebuffer.GetBoundHandle() : savedRead);
    }
    else
        m_CallLayer.BlitFramebufferSameSize(framebuffer.GetBoundHandle(), kReadColorAttachment0 + attachment, target,
                                            destination.width, destination.height, kBlitColor);
    // Without this, later draws would land in the resolve destination.
    m_CallLayer.BindFramebuffer(0, framebuffer.GetBoundHandle());
    framebuffer.ReapplyViewport();
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Validity is tested first, since the colour flags are read through the handles' objects.
    if (!source.IsValid() || !destination.IsValid() || source.object->colorSurface == 0 ||
        destination.object->colorSurface == 0)
    {
        PostLogMessage("RenderTexture: Resolving non-color surfaces.", kLogModeAssert);
        return;
    }
    const GLTextureRecord* record = FindGLTextureRecord(destination.object->textureID);
    // The destination needs a live GL texture to receive the resolved pixels.
    if (record == nullptr || record->name == 0)
    {
        PostLogMessage("RenderTexture: Resolving NULL buffers.", kLogModeAssert);
        return;
    }
    // Earlier writes to the destination texture must be finished before it is used as a
    // framebuffer attachment.
    m_Barriers.IssueImmediate(m_CallLayer, kFramebufferBarrier, record->lastWriteStamp);
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.ApplyPendingTargets();
    // The source is read from a framebuffer of its own, so it need not be the bound target.
    RenderSurfaceGLES& from = *static_cast<RenderSurfaceGLES*>(source.object);
    RenderSurfaceGLES& to = *static_cast<RenderSurfaceGLES*>(destination.object);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Tested only now, so the barrier and the pending targets take effect even when no resolve
    // follows.
    if (!caps.hasMultisample || caps.hasMultisampleRenderToTexture)
        return;
    // Each surface is colour attachment 0 of its own framebuffer, so no attachment index is added
    // below. The destination's size sets the area copied.
    const GLObjectHandle read = framebuffer.GetFramebufferForColor(&from);
    const GLObjectHandle draw = framebuffer.GetFramebufferForColor(&to);
    m_CallLayer.BlitFramebufferSameSize(read, kReadColorAttachment0, draw, to.width, to.height, kBlitColor);
    // The blit used framebuffers of its own for reading and drawing, so both bindings go back to
    // the current target.
    m_CallLayer.BindFramebuffer(0, framebuffer.GetBoundHandle());
    m_CallLayer.BindFramebuffer(1, framebuffer.GetBoundHandle());
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!destination.IsValid())
        return;
    // A destination without a texture record just skips the barrier.
    if (const GLTextureRecord* record = FindGLTextureRecord(destination.object->textureID))
        m_Barriers.IssueImmediate(m_CallLayer, kFramebufferBarrier, record->lastWriteStamp);
    FramebufferGLES& framebuffer = GetFramebuffer();
    // Must precede the blit, because GetBoundHandle supplies the depth: a target change still
    // pending would otherwise leave the old target's depth to be copied.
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
    // Surfaces without a GL texture are passed over. GL builds the smaller levels from the base
    // level, so call this after rendering to it is done.
    if (record != nullptr && record->name != 0)
        m_CallLayer.GenerateMipmaps(record->name, record->target);
}

// Makes a readable copy of the source when one is needed. An invalid handle means the caller reads
// the source itself, either because no resolve is needed or because the surface could not be
// created. A valid one is now the read framebuffer, and the caller must hand it to FinishGrab to
// have it destroyed.
RenderSurfaceHandle GfxDeviceGLES::ResolveToTemporary(RenderSurfaceGLES* source, const RenderSurfaceGLES* other)
{
    if (!NeedsResolve(m_CallLayer, source, other))
        return RenderSurfaceHandle();
    // Taking the format of the other surface makes the resolve convert too: a float source grabbed
    // for an RGBA8 destination gives an RGBA8 copy.
    RenderSurfaceHandle temporary = CreateRenderColorSurface(CreateTextureID(), source->width, source->height, 1, 1, 2,
                                                             SurfaceFormat(other != nullptr ? other : source), 0);
    if (!temporary.IsValid())
        return temporary;
    ResolveInto(*static_cast<RenderSurfaceGLES*>(temporary.object), *source);
    // Has to follow ResolveInto, which works with the read binding itself.
    m_CallLayer.BindFramebuffer(1, GetFramebuffer().GetFramebufferForColor(temporary.object));
    return temporary;
}

// Does nothing without a temporary, so callers may call it on each path. The draw binding is set
// before the surface is destroyed. The read binding still points wherever the caller left it.
void GfxDeviceGLES::FinishGrab(GLObjectHandle savedDraw, RenderSurfaceHandle temporary)
{
    if (!temporary.IsValid())
        return;
    m_CallLayer.BindFramebuffer(0, savedDraw);
    DestroyRenderSurface(temporary);
}

// Reads the bound target as RGBA bytes. The buffer must hold width * height * 4 bytes, 8192 for a
// region of 64 by 32. Four-byte pixels keep the rows tight under GL's default pack alignment. The
// region counts from the lower left corner, as GL does.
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
    // The rectangle has to fit in the image whole; it is refused, not cropped. At destinationX
    // 200, a width of 100 ends at 300 and fails for an image 256 wide.
    if (image.IsEmpty() || source.width <= 0 || source.height <= 0 || destinationX < 0 || destinationY < 0 ||
        destinationX + source.width > image.width || destinationY + source.height > image.height)
        return false;
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.ApplyPendingTargets();
    m_CallLayer.BindFramebuffer(1, framebuffer.GetBoundHandle());
    RenderSurfaceGLES* color = CurrentColorSurface(framebuffer);
    const int32_t format = SurfaceFormat(color);
    // The colour surface is passed as its own counterpart, so only multisampling causes a resolve
    // and the copy keeps the format worked out above.
    RenderSurfaceHandle temporary = ResolveToTemporary(color, color);

    // GL ES reads fixed-point targets as RGBA bytes and float targets only as RGBA floats: the
    // image takes the pixels straight when it has that very layout and tight rows.
    const GfxPixelFormat pixel = GfxPixelFormat(format);
    const bool floatSource = IsGfxPixelFormatFloat(pixel);
    const TextureFormat readFormat = floatSource ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    const int32_t readPixelBytes = floatSource ? 16 : 4;
    const GLenum readType = floatSource ? static_cast<GLenum>(GL_FLOAT) : static_cast<GLenum>(GL_UNSIGNED_BYTE);
    const bool fourComponents = GetGfxPixelFormatColorComponents(pixel) + GetGfxPixelFormatAlphaComponents(pixel) == 4;
    const bool sameLayout = floatSource || GetGfxPixelFormatTextureFormat(pixel) == kTexFormatRGBA32;
    const ImageReference destination = image.ClipRect(destinationX, destinationY, source.width, source.height);
    // glReadPixels writes its rows back to back. In a tight RGBA32 image 256 wide the rows lie
    // 1024 bytes apart, so a read 100 wide, with rows of 400 bytes, must take the other branch. In
    // effect the direct read serves full-width rectangles.
    if (image.format == readFormat && fourComponents && sameLayout && image.rowBytes == source.width * readPixelBytes)
    {
        m_CallLayer.GL().glReadPixels(source.x, source.y, source.width, source.height, GL_RGBA, readType,
                                      destination.data);
    }
    else
    {
        dynamic_array<uint8_t> pixels(kMemTempAlloc);
        // Widened to size_t before multiplying, so a large rectangle does not overflow 32 bits. A
        // 100 by 50 read takes 20000 bytes, or 80000 from a float target.
        pixels.resize_uninitialized(static_cast<size_t>(source.width) * static_cast<size_t>(source.height) *
                                    static_cast<size_t>(readPixelBytes));
        m_CallLayer.GL().glReadPixels(source.x, source.y, source.width, source.height, GL_RGBA, readType,
                                      pixels.data());
        // Describes the temporary pixels as an image, so that CopyFrom can convert them to the
        // image's format and row pitch.
        const ImageReference read(source.width, source.height, source.width * readPixelBytes, readFormat,
                                  pixels.data());
        destination.CopyFrom(read, 0);
    }
    FinishGrab(framebuffer.GetBoundHandle(), temporary);
    // If there was a temporary, the read binding still pointed at its framebuffer, so it is set
    // back to the current target.
    m_CallLayer.BindFramebuffer(1, framebuffer.GetBoundHandle());
    return true;
}

// Copies a rectangle of the current colour target to the origin of the destination's level 0. It
// tries, in this order, a direct resolve, a draw with the blitter, glCopyTexSubImage2D, a
// framebuffer blit and a trip through the CPU. Each route leaves read and draw bound to the
// current target.
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle destination, const RectInt& source)
{
    VORUN_ASSERT_RENDER_THREAD();
    // A back buffer is refused as destination, because the copy needs a texture to write to.
    if (!destination.IsValid() || destination.object->backBuffer != 0 || source.width <= 0 || source.height <= 0)
        return;
    const GLTextureRecord* record = FindGLTextureRecord(destination.object->textureID);
    if (record == nullptr || record->name == 0)
        return;
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.ApplyPendingTargets();
    // Taken after the pending targets are applied, so the handle restored at the end is the
    // current one.
    const GLObjectHandle savedDraw = framebuffer.GetBoundHandle();
    m_CallLayer.BindFramebuffer(1, savedDraw);
    RenderSurfaceGLES* color = CurrentColorSurface(framebuffer);
    RenderSurfaceGLES& to = *static_cast<RenderSurfaceGLES*>(destination.object);
    const int32_t toFormat = SurfaceFormat(&to);

    RenderSurfaceHandle temporary;
    if (NeedsResolve(m_CallLayer, color, &to))
    {
        m_Barriers.IssueImmediate(m_CallLayer, kFramebufferBarrier, record->lastWriteStamp);
        // The colour surface can be used without a null check in this block, as NeedsResolve
        // returns false for null.
        const int32_t colorFormat = SurfaceFormat(color);
        const bool whole =
            source.x == 0 && source.y == 0 && source.width == color->width && source.height == color->height;
        // ResolveInto takes no rectangle, so this route serves full-surface grabs only. The format
        // must match, or the source must have enough channels of enough width for the destination.
        if (whole && (colorFormat == toFormat || ChannelsCover(colorFormat, toFormat)))
        {
            // The cheapest grab of all: the resolve writes the destination itself.
            ResolveInto(to, *color);
            // ResolveInto has restored just the draw binding for certain. No temporary exists yet,
            // so there is nothing else to undo.
            m_CallLayer.BindFramebuffer(1, savedDraw);
            return;
        }
        // The copy has the destination's format, so from here on the two formats agree. If no copy
        // could be made, the routes below work from the colour surface itself.
        temporary = ResolveToTemporary(color, &to);
    }

    const GfxTextureBinding binding = {0, -1, 0, to.textureID};
    // glCopyTexSubImage2D below names no texture and writes to the one bound, so the destination
    // is bound first.
    SetTextures(kGrabShaderStage, 1, &binding);
    m_Barriers.IssueImmediate(m_CallLayer, kTextureUpdateBarrier, record->lastWriteStamp);
    RenderSurfaceGLES* from = temporary.IsValid() ? static_cast<RenderSurfaceGLES*>(temporary.object) : color;
    const int32_t fromFormat = SurfaceFormat(from);
    const bool fromPlain = IsPlainColorFormat(fromFormat);
    // A back buffer has no texture to sample, so it leaves this null and goes to the copy routes
    // below.
    const GLTextureRecord* fromTexture =
        from != nullptr && !from->backBuffer ? FindGLTextureRecord(from->textureID) : nullptr;
    BlitterGLES& blitter = framebuffer.GetBlitter();
    // Init comes last in the condition, so the blitter is set up only for a source it can sample.
    // If Init fails, the copy routes take over.
    if (fromTexture != nullptr && fromTexture->name != 0 && fromPlain && blitter.Init(m_CallLayer, *this, true, 0))
    {
        // A colour texture is drawn into the destination with the blitter.
        m_CallLayer.BindFramebuffer(0, framebuffer.GetFramebufferForColor(&to));
        m_CallLayer.BindFramebuffer(1, framebuffer.GetFramebufferForColor(&to));
        // The source size is that of the whole texture, while the rectangle picks the part drawn
        // to the destination's origin at the same size.
        blitter.BlitRect(m_CallLayer, *this, from->width, from->height, from->textureID, source,
                         RectInt{0, 0, source.width, source.height});
        m_CallLayer.BindFramebuffer(0, savedDraw);
    }
    else
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        // True when both formats are plain colour or neither is. The GL copy and the framebuffer
        // blit both depend on it when the formats differ.
        const bool sameClass = fromPlain == IsPlainColorFormat(toFormat);
        // ES copies between formats only when the source has every channel of the destination.
        const bool channelsCopy = !IsFloatFormat(fromFormat) && HasChannels(fromFormat) && HasChannels(toFormat) &&
                                  ChannelsCover(fromFormat, toFormat);
        // On ES, an RGBA8 back buffer copies into B5G6R5, as 4 >= 3 channels and 8 >= 5 bits. A
        // B5G6R5 one does not copy into RGBA8 and goes on to the blit, or to the CPU where blits
        // are lacking. Desktop GL needs only the same class.
        const bool copyable =
            fromFormat == toFormat || (sameClass && (!IsGLContextLevelES(caps.gles.level) || channelsCopy));
        if (copyable)
        {
            // Reads from the read framebuffer, which is the temporary after a resolve and the
            // current target otherwise.
            m_CallLayer.GL().glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, source.x, source.y, source.width,
                                                 source.height);
        }
        else if (caps.gles.hasBlitFramebuffer && sameClass)
        {
            // The resolved copy, else the bound target itself.
            const GLObjectHandle read = temporary.IsValid() ? framebuffer.GetFramebufferForColor(from) : savedDraw;
            // Both rectangles have the same size, so the blit moves the region to the origin
            // without scaling.
            m_CallLayer.BlitFramebuffer(read, kReadBufferUnchanged, framebuffer.GetFramebufferForColor(&to),
                                        GLObjectHandle(), BlitRectGLES{source.x, source.y, source.width, source.height},
                                        BlitRectGLES{0, 0, source.width, source.height}, kBlitColor);
        }
        else
        {
            // Through the CPU: the rectangle read as RGBA8, or as RGBA floats from a float target
            // (which GL ES reads only so), and uploaded as level 0.
            m_Barriers.IssueImmediate(m_CallLayer, kPixelBufferBarrier, record->lastWriteStamp);
            const bool fromFloat = IsFloatFormat(fromFormat);
            // Four components of 4 bytes or of 1 byte. A 10 by 10 grab takes 1600 bytes from a
            // float target and 400 otherwise.
            const size_t texelBytes = fromFloat ? 16 : 4;
            dynamic_array<uint8_t> pixels(kMemTempAlloc);
            pixels.resize_uninitialized(static_cast<size_t>(source.width) * static_cast<size_t>(source.height) *
                                        texelBytes);
            m_CallLayer.GL().glReadPixels(source.x, source.y, source.width, source.height, GL_RGBA,
                                          fromFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels.data());
            // The format passed describes the pixels just read, not the destination surface.
            m_CallLayer.UploadTextureLevel(record->name, GL_TEXTURE_2D, 0, fromFloat ? kFormatRGBAFloat : kFormatRGBA8,
                                           0, source.width, source.height, 1, static_cast<int32_t>(pixels.size()),
                                           pixels.data());
        }
    }
    // Moves the read binding off the temporary before FinishGrab destroys it.
    m_CallLayer.BindFramebuffer(1, savedDraw);
    FinishGrab(savedDraw, temporary);
    // Needed although FinishGrab also sets it: that call returns early without a temporary, and
    // the framebuffer blit may have moved the draw binding.
    m_CallLayer.BindFramebuffer(0, savedDraw);
}
