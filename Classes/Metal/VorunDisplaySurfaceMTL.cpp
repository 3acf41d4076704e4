/*
 * Creates, wraps and presents the Metal textures behind a display. The steps in kStepsMTL make the
 * screen's proxy textures, an optional separate or multisampled target, depth and stencil, and
 * then the engine's render surfaces around them. Each frame start picks a proxy and points the
 * buffers at it, the present steps copy a separate target to the screen and queue the drawable,
 * and the frame end lets go of both. Recreating a display's surface and destroying its engine
 * buffers are sent to the render thread, and the caller waits for them.
 */
#include "Classes/Metal/VorunDisplaySurfaceMTL.h"

#include "Classes/Services/RenderPluginDelegate.h"

#include "Classes/Services/VorunMetalShell.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceMetal/DisplaySurfaceMetal.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

#include <algorithm>
#include <mutex>

namespace
{
constexpr uint32_t kColorUsage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget; // 5
constexpr uint32_t kDepthUsage = MTLTextureUsageRenderTarget;                             // 4

// The steps receive the base type, and this cast is unchecked: a surface handed to them must be a
// VorunDisplaySurfaceMTL.
VorunDisplaySurfaceMTL& AsMTL(VorunDisplaySurfaceBase& surface)
{
    return static_cast<VorunDisplaySurfaceMTL&>(surface);
}

// A surface without a device still gets a texture object, made straight from the descriptor.
MetalRef<MTLTexture> NewTexture(VorunDisplaySurfaceMTL& surface, const MTLTextureDescriptor& descriptor)
{
    if (surface.device)
        return surface.device->newTextureWithDescriptor(&descriptor);
    return MetalNew<MTLTexture>(descriptor);
}

MetalRef<MTLTextureDescriptor> TargetDescriptor(const VorunDisplaySurfaceMTL& surface, MTLPixelFormat format,
                                                uint32_t usage)
{
    MetalRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
        format, surface.targetWidth, surface.targetHeight, false);
    descriptor->setDepth(1);
    descriptor->setArrayLength(1);
    descriptor->setMipmapLevelCount(1);
    descriptor->setUsage(usage);
    return descriptor;
}

// With a device the requested count is replaced by one it supports; without one it is used as it
// stands.
void Multisample(const VorunDisplaySurfaceMTL& surface, MTLTextureDescriptor& descriptor)
{
    descriptor.setTextureType(MTLTextureType2DMultisample);
    descriptor.setSampleCount(surface.device ? MetalSupportedSampleCount(*surface.device, surface.sampleCount)
                                             : static_cast<uint64_t>(surface.sampleCount));
}

DisplayRenderSurfaceDesc TargetDesc(const VorunDisplaySurfaceMTL& surface)
{
    return {static_cast<int32_t>(surface.targetWidth), static_cast<int32_t>(surface.targetHeight), 1,
            surface.sampleCount, 1};
}
// Has 1 where TargetDesc puts the sample count, as the screen's textures are not multisampled.
DisplayRenderSurfaceDesc SystemDesc(const VorunDisplaySurfaceMTL& surface)
{
    return {static_cast<int32_t>(surface.systemWidth), static_cast<int32_t>(surface.systemHeight), 1, 1, 1};
}

// Also true between frames, because MTLSurfaceEndFrame drops the texture and the next start sets
// it again.
bool IsSystemMissing(const VorunDisplaySurfaceBase& surface)
{
    return !static_cast<const VorunDisplaySurfaceMTL&>(surface).systemColorTexture;
}

// Kept on the surface because MTLSurfaceCreateSystem applies it to the layer, so it must be stored
// before that step runs.
void StoreRequest(VorunDisplaySurfaceBase& surface, const RenderingSurfaceParams& request)
{
    AsMTL(surface).framebufferOnly = request.framebufferOnly;
}

// The entries are matched by position, so their order must follow the members of
// DisplaySurfaceSteps.
const DisplaySurfaceSteps kStepsMTL{
    &MTLSurfaceCreateSystem,   &MTLSurfaceCreateTarget, &MTLSurfaceCreateDepth, &MTLSurfaceCreateEngineBuffers,
    &IsSystemMissing,          &StoreRequest,           &MTLSurfaceStartFrame,  &MTLSurfaceEndFrame,
    &MTLSurfacePreparePresent, &MTLSurfacePresent};
} // namespace

// Any non-zero value counts as set. Wide colour picks the 10-bit family and sRGB the variant
// within it: 0 and 1 give BGRA8Unorm_sRGB.
MTLPixelFormat MetalDisplayColorFormat(int32_t useWideColor, int32_t useSRGB)
{
    if (useWideColor != 0)
        return useSRGB != 0 ? MTLPixelFormatBGR10_XR_sRGB : MTLPixelFormatBGR10_XR;
    return useSRGB != 0 ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
}

// The fallback of 4 is returned without a query of its own: a request for 8 on a device that lacks
// it becomes 4.
uint64_t MetalSupportedSampleCount(const MTLDevice& device, int32_t sampleCount)
{
    const uint64_t count = static_cast<uint64_t>(sampleCount);
    return device.supportsTextureSampleCount(count) ? count : 4;
}

void MTLSurfaceCreateSystem(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceMTL& surface = AsMTL(base);
    const MTLPixelFormat format = MetalDisplayColorFormat(surface.useWideColor, surface.useSRGB);
    if (surface.layer)
    {
        CAMetalLayer& layer = *surface.layer;
        layer.setPresentsWithTransaction(false);
        layer.setDrawsAsynchronously(true);
        if (surface.device)
            layer.setDevice(surface.device.get());
        layer.setPixelFormat(format);
        layer.setFramebufferOnly(surface.framebufferOnly != 0);
    }
    // Remembered for MTLSurfaceCreateTarget, so the target has the screen's format; Metal requires
    // a resolve texture to match the format of its multisampled source.
    surface.colorFormat = static_cast<uint32_t>(format);
    MetalRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
        format, surface.systemWidth, surface.systemHeight, false);
    descriptor->setUsage(kColorUsage);
    // With a layer, its lock is held to the end of the function, covering both the replacement of
    // the proxies and the choice of the current one. Without a layer the lock stays empty.
    std::unique_lock<std::mutex> lock;
    if (surface.layer)
        lock = surface.layer->LockObject();
    for (MetalRef<MTLTexture>& proxy : surface.proxyTextures)
        proxy = NewTexture(surface, *descriptor);
    // The screen's texture until the frame steps swap in the drawable's.
    surface.systemColorTexture = surface.proxyTextures[surface.frameIndex % 3];
}

// Lets go in the reverse order of creation: the textures first, then the pixel buffer and the
// cache they came from.
void MTLSurfaceDestroyTarget(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceMTL& surface = AsMTL(base);
    surface.targetColorRT = nullptr;
    surface.targetAAColorRT = nullptr;
    surface.cvTextureCacheTexture = {};
    surface.cvPixelBuffer = nullptr;
    surface.cvTextureCache = {};
}

void MTLSurfaceCreateTarget(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceMTL& surface = AsMTL(base);
    // Must come first: the tests of targetColorRT below and in MTLSurfaceStartFrame take a set
    // texture as a current one. A target left from an earlier size would keep the engine from
    // drawing straight to the screen.
    MTLSurfaceDestroyTarget(surface);
    const MTLPixelFormat format = static_cast<MTLPixelFormat>(surface.colorFormat);
    // A separate target is needed when the sizes differ or the texture cache is wanted. A 1280x720
    // target on a 1920x1080 screen gets one; with equal sizes, no cache and no multisampling the
    // engine uses the screen's texture.
    if (surface.targetWidth != surface.systemWidth || surface.targetHeight != surface.systemHeight ||
        surface.useTextureCache != 0)
    {
        if (surface.useTextureCache != 0)
        {
            surface.cvTextureCache = CreateCVTextureCache();
            if (HasCVTextureCache(surface.cvTextureCache))
            {
                surface.cvTextureCacheTexture = CreatePixelBufferWithTexture(
                    surface.cvTextureCache, surface.targetWidth, surface.targetHeight, &surface.cvPixelBuffer);
                surface.targetColorRT =
                    MetalRef<MTLTexture>(GetMetalTextureFromCVTextureCache(surface.cvTextureCacheTexture));
            }
        }
        // Also the fallback for when the cache or its texture could not be made.
        if (!surface.targetColorRT)
            surface.targetColorRT = NewTexture(surface, *TargetDescriptor(surface, format, kColorUsage));
        if (surface.targetColorRT)
            surface.targetColorRT->setLabel("targetColorRT");
    }
    // Counts of 0 and 1 both mean no multisampling.
    if (surface.sampleCount >= 2)
    {
        MetalRef<MTLTextureDescriptor> descriptor = TargetDescriptor(surface, format, kColorUsage);
        Multisample(surface, *descriptor);
        surface.targetAAColorRT = NewTexture(surface, *descriptor);
        if (surface.targetAAColorRT)
            surface.targetAAColorRT->setLabel("targetAAColorRT");
        // So multisampling gives the surface a targetColorRT even at the screen's own size, and
        // the image then reaches the screen through the copy in MTLSurfacePreparePresent.
        if (!surface.targetColorRT)
        {
            // The resolve target, unlabelled.
            MetalRef<MTLTextureDescriptor> resolve = descriptor->copy();
            resolve->setTextureType(MTLTextureType2D);
            resolve->setSampleCount(1);
            surface.targetColorRT = NewTexture(surface, *resolve);
        }
    }
}

void MTLSurfaceDestroyDepth(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceMTL& surface = AsMTL(base);
    surface.depthTexture = nullptr;
    surface.stencilTexture = nullptr;
}

void MTLSurfaceCreateDepth(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceMTL& surface = AsMTL(base);
    MTLSurfaceDestroyDepth(surface);
    // noDepthStencil is not consulted on Metal.
    MetalRef<MTLTextureDescriptor> depth = TargetDescriptor(surface, MTLPixelFormatDepth32Float, kDepthUsage);
    MetalRef<MTLTextureDescriptor> stencil = TargetDescriptor(surface, MTLPixelFormatStencil8, kDepthUsage);
    // Both must follow the colour target, since Metal wants one sample count across the
    // attachments of a render pass.
    if (surface.sampleCount >= 2)
    {
        Multisample(surface, *depth);
        Multisample(surface, *stencil);
    }
    surface.depthTexture = NewTexture(surface, *depth);
    surface.stencilTexture = NewTexture(surface, *stencil);
}

void MTLSurfaceCreateEngineBuffers(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceMTL& surface = AsMTL(base);
    GfxDeviceMetal* device = gGfxDeviceMetal;
    // Without the Metal device nothing can be wrapped, and the four handles stay as they are.
    if (device == nullptr)
        return;
    const DisplayRenderSurfaceDesc target = TargetDesc(surface);
    const DisplayRenderSurfaceDesc system = SystemDesc(surface);
    // A multisampled target is wrapped together with its resolve texture, a plain target alone.
    // Neither changes from frame to frame, so this wrapping lasts until the surface is recreated.
    if (surface.targetAAColorRT)
        surface.engineColorBuffer =
            WrapMetalDisplayColor(*device, surface.engineColorBuffer, surface.targetAAColorRT.get(),
                                  surface.targetColorRT.get(), target, nullptr);
    else if (surface.targetColorRT)
        surface.engineColorBuffer = WrapMetalDisplayColor(*device, surface.engineColorBuffer,
                                                          surface.targetColorRT.get(), nullptr, target, nullptr);
    else // the start of each frame gives it the screen's texture
        surface.engineColorBuffer = InitMetalPlaceholderSurface(*device, surface.engineColorBuffer, true, system);
    surface.engineDepthBuffer = WrapMetalDisplayDepth(*device, surface.engineDepthBuffer, surface.depthTexture.get(),
                                                      surface.stencilTexture.get(), target);
    // Placeholders of the screen's size; MTLSurfaceStartFrame wraps the colour one around the
    // frame's texture.
    surface.systemColorBuffer = InitMetalPlaceholderSurface(*device, surface.systemColorBuffer, true, system);
    surface.systemDepthBuffer = InitMetalPlaceholderSurface(*device, surface.systemDepthBuffer, false, system);
}

void MTLSurfaceDestroyEngineBuffers(VorunDisplaySurfaceBase& surface)
{
    GfxDeviceMetal* device = gGfxDeviceMetal;
    if (device == nullptr)
        return;
    for (RenderSurfaceBase** handle : {&surface.engineColorBuffer, &surface.systemColorBuffer,
                                       &surface.engineDepthBuffer, &surface.systemDepthBuffer})
    {
        // The loop works on the addresses of the fields, so each is cleared as it is released and
        // no stale pointer stays behind.
        ReleaseDisplaySurface(*device, *handle);
        *handle = nullptr;
    }
}

void MTLSurfaceStartFrame(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceMTL& surface = AsMTL(base);
    surface.drawable = nullptr;
    // The three proxies take turns: frameIndex 7 picks proxy 1. This happens ahead of the device
    // check, so the surface has a screen texture even without a device.
    surface.systemColorTexture = surface.proxyTextures[surface.frameIndex % 3];
    GfxDeviceMetal* device = gGfxDeviceMetal;
    if (device == nullptr)
        return;
    MTLTexture* screen = surface.systemColorTexture.get();
    // The surface itself is the last argument wherever the screen's texture is involved; the fixed
    // targets pass null there.
    surface.systemColorBuffer =
        WrapMetalDisplayColor(*device, surface.systemColorBuffer, screen, nullptr, SystemDesc(surface), &surface);
    // The engine's buffer already wraps the separate target, which is the same in every frame.
    if (surface.targetColorRT)
        return;
    // The engine draws straight into the screen's texture (or resolves into it).
    surface.engineColorBuffer =
        surface.targetAAColorRT
            ? WrapMetalDisplayColor(*device, surface.engineColorBuffer, surface.targetAAColorRT.get(), screen,
                                    TargetDesc(surface), &surface)
            : WrapMetalDisplayColor(*device, surface.engineColorBuffer, screen, nullptr, TargetDesc(surface), &surface);
}

void MTLSurfaceEndFrame(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceMTL& surface = AsMTL(base);
    surface.systemColorTexture = nullptr;
    surface.drawable = nullptr;
}

void MTLSurfacePreparePresent(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceMTL& surface = AsMTL(base);
    // Without a separate target the engine has drawn into the screen's texture already, so there
    // is nothing to copy.
    if (surface.targetColorRT && gGfxDeviceMetal != nullptr)
        PresentDisplayTexture(*gGfxDeviceMetal, surface.engineColorBuffer, surface.systemColorBuffer,
                              surface.systemDepthBuffer);
    // Called with or without a copy, and after it, so the delegate comes in once the screen's
    // image has been dealt with.
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->OnFrameResolved();
}

void MTLSurfacePresent(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceMTL& surface = AsMTL(base);
    // The frame start clears the drawable, so a frame that acquired none presents nothing.
    if (!surface.drawable || gGfxDeviceMetal == nullptr)
        return;
    // Queued on the command buffer, not shown at once, so the present stays in step with the GPU
    // work recorded there.
    if (MTLCommandBuffer* commandBuffer = GetCurrentCommandBufferMTL(*gGfxDeviceMetal))
        commandBuffer->presentDrawable(surface.drawable.get());
}

const DisplaySurfaceSteps& GetDisplaySurfaceStepsMTL() { return kStepsMTL; }

namespace
{
// The Metal device makes and releases surfaces on its render thread; a direct device runs the
// call at once. The shell waits for it.
void RunOnRenderThread(VorunRenderingEventAndData call, void* data)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
    {
        call(0, data);
        return;
    }
    device->InsertCustomMarkerCallbackAndData(call, 0, data, 0);
    // Callers pass pointers to their own locals or arguments as data; returning before the
    // callback has run would leave it reading dead objects.
    device->FinishRendering();
}

// Arguments for RecreateOnRenderThread. The pointers are borrowed and hold because the sender
// waits for the callback.
struct SurfaceRecreation
{
    DisplayConnection* connection;
    const RenderingSurfaceParams* request;
    uint32_t width;
    uint32_t height;
    bool main;
};

void RecreateOnRenderThread(int32_t, void* data)
{
    const SurfaceRecreation& recreation = *static_cast<SurfaceRecreation*>(data);
    VorunDisplaySurfaceMTL& surface = recreation.connection->surface;
    RecreateDisplaySurface(surface, *recreation.request, recreation.width, recreation.height, kStepsMTL);
    if (!recreation.main)
        return;
    // Gives the engine's colour buffer this frame's screen texture in place of a possible
    // placeholder before the device takes it as its back buffer.
    MTLSurfaceStartFrame(surface);
    if (gGfxDeviceMetal != nullptr)
        gGfxDeviceMetal->RefreshBackBuffer(surface.engineColorBuffer, surface.engineDepthBuffer);
}

void DestroyEngineBuffersOnRenderThread(int32_t, void* data)
{
    MTLSurfaceDestroyEngineBuffers(*static_cast<VorunDisplaySurfaceBase*>(data));
}
} // namespace

// Rebuilds a connection's surface at its current system size. What belongs to the calling thread,
// the layer's size and the blit texture, is done first, then the rest runs on the render thread.
// The connection gets its surface and steps once that has finished.
void RecreateDisplayConnectionSurfaceMTL(DisplayConnection& connection, const RenderingSurfaceParams& request)
{
    connection.InitRendering();
    VorunDisplaySurfaceMTL& surface = connection.surface;
    // A size of zero or less becomes 1, as Metal does not accept textures without width or height.
    const auto width = static_cast<uint32_t>(std::max(connection.systemWidth, 1));
    const auto height = static_cast<uint32_t>(std::max(connection.systemHeight, 1));
    if (surface.layer)
        surface.layer->setDrawableSize({static_cast<double>(width), static_cast<double>(height)});
    const bool main = &connection == &DisplayManager::Instance().mainDisplay();
    // The lower-resolution blit texture is an object, made on this thread: presents run on the
    // render thread.
    if (main && gGfxDeviceMetal != nullptr)
        GetScreenManager().GetLowerResBlitTexture();
    SurfaceRecreation recreation{&connection, &request, width, height, main};
    RunOnRenderThread(&RecreateOnRenderThread, &recreation);
    connection.displaySurface = &surface;
    connection.surfaceSteps = &kStepsMTL;
}

void DestroyDisplayEngineBuffersMTL(VorunDisplaySurfaceBase& surface)
{
    // The pointer goes through void* as a VorunDisplaySurfaceBase*, the very type the callback
    // casts it back to.
    RunOnRenderThread(&DestroyEngineBuffersOnRenderThread, &surface);
}

void EnableMetalMultisampling() { SetDisplayMultisampleSupported(true); }
