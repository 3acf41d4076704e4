/*
 * Answers native plug-ins' questions about the live Metal device through a table of function
 * pointers. The entries look the device up at the moment of the call, so a plug-in may keep the
 * table while devices, frames and passes come and go. Two identical tables exist, one per
 * interface id, and an initialisation callback hands both to the registry. Texture entries for
 * colour surfaces first go through AcquirePendingDrawable, so that a back buffer never shows its
 * stale texture while a drawable is pending.
 */
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurface.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
MetalFrameworkBundle* FrameworkBundle()
{
    // The host's hook is optional; without it the answer is null.
    const MetalDeviceHost& host = GetMetalDeviceHost();
    return host.frameworkBundle != nullptr ? host.frameworkBundle() : nullptr;
}

MTLDevice* Device() { return gGfxDeviceMetal != nullptr ? gGfxDeviceMetal->GetMetalDevice() : nullptr; }

MTLCommandBuffer* CommandBuffer()
{
    return gGfxDeviceMetal != nullptr ? gGfxDeviceMetal->GetEncoderState().frameCommandBuffer.get() : nullptr;
}

MTLRenderCommandEncoder* RenderEncoder()
{
    return gGfxDeviceMetal != nullptr ? gGfxDeviceMetal->GetEncoderState().renderEncoder.get() : nullptr;
}

MTLRenderCommandEncoder* EndRenderPass()
{
    // With no device there is nothing to close, and the answer is nil either way.
    if (gGfxDeviceMetal != nullptr)
        gGfxDeviceMetal->ClosePass(true);
    return nullptr;
}

MTLRenderPassDescriptor* RenderPassDescriptor()
{
    MTLRenderCommandEncoder* encoder = RenderEncoder();
    if (encoder == nullptr)
        return nullptr;
    // The plug-in gets its own descriptor, so editing it leaves the open pass alone. The local
    // reference ends with this function; the autorelease keeps the copy alive until the caller's
    // pool drains.
    MetalRef<MTLRenderPassDescriptor> copy = encoder->PassDescriptor().copy();
    return MetalRetainAutorelease(copy);
}

RenderSurfaceBase* SurfaceRecord(RenderSurfaceHandle surface)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? device->GetRealRenderSurface(surface.object) : nullptr;
}

MTLTexture* MainTexture(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return nullptr;
    // For a multisampled surface the drawable goes into the resolve slot, and the texture returned
    // below is still the multisampled one.
    if (surface->colorSurface)
        AcquirePendingDrawable(AsMetal(surface));
    return AsMetal(surface)->texture;
}

MTLTexture* ResolveTexture(RenderSurfaceBase* surface)
{
    if (surface == nullptr || !surface->colorSurface)
        return nullptr;
    AcquirePendingDrawable(AsMetal(surface));
    return AsMetal(surface)->secondary;
}

MTLTexture* StencilTexture(RenderSurfaceBase* surface)
{
    // The secondary slot has two meanings: resolve texture on a colour surface, stencil texture on
    // a depth surface. The colourSurface test keeps them apart.
    return surface != nullptr && !surface->colorSurface ? AsMetal(surface)->secondary : nullptr;
}

// Both versions publish the same entries.
constexpr MetalPluginInterface kInterface{
    &FrameworkBundle,      &Device,        &CommandBuffer, &RenderEncoder,  &EndRenderPass,
    &RenderPassDescriptor, &SurfaceRecord, &MainTexture,   &ResolveTexture, &StencilTexture};
// Two separate objects, so the two ids resolve to different addresses. The registry is given these
// addresses, which static storage keeps valid.
MetalPluginInterface g_Tables[2] = {kInterface, kInterface};

RegisterRuntimeInitializeAndCleanup g_MetalPluginInterfaceRegistration([](void*) { RegisterMetalPluginInterfaces(); },
                                                                       nullptr, 0);
} // namespace

// Versions other than 2 get the first table.
const MetalPluginInterface& GetMetalPluginInterface(int32_t version) { return g_Tables[version == 2 ? 1 : 0]; }

void RegisterMetalPluginInterfaces()
{
    const PluginInterfaceRegistry& registry = GetPluginInterfaceRegistry();
    registry.AddInterface(&kMetalPluginInterfaceV1ID, &g_Tables[0]);
    registry.AddInterface(&kMetalPluginInterfaceV2ID, &g_Tables[1]);
}

MTLTexture* AcquirePendingDrawable(RenderSurfaceMetal* surface)
{
    if (surface == nullptr || !surface->colorSurface)
        return nullptr;
    // A reference to the surface's own field, so that storing the drawable below changes the
    // surface and not a local copy.
    MTLTexture*& screen = surface->secondary != nullptr ? surface->secondary : surface->texture;
    if (!surface->backBuffer || surface->displaySurface == nullptr)
        return screen;
    MTLTexture* drawable = GetMetalDeviceHost().acquireDrawableTexture(surface->displaySurface);
    if (drawable != nullptr)
        SetRetainedTexture(screen, drawable);
    // Cleared even if no drawable came, so a later call returns the texture the surface holds
    // instead of asking the display again.
    surface->displaySurface = nullptr;
    return drawable;
}
