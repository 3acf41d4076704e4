/*
 * Holds the shell's Metal objects and the hooks that the Metal device installs. The device and the
 * bundle are made on first request and kept until a reset, which also empties the main display's
 * surface. While a hook is not installed, asking for the command buffer gives null and binding the
 * surfaces does nothing.
 */
#include "Classes/Vorun/VorunMetalShell.h"

#include <atomic>

namespace
{
MetalRef<MTLDevice> g_ShellMetalDevice;
MetalRef<MetalFrameworkBundle> g_MetalFrameworkBundle;
bool g_MethodFallbacksInstalled = false;
std::atomic<MetalFrameCommandBufferAccessor> g_FrameCommandBufferAccessor{nullptr};
std::atomic<BindMainDisplaySurfacesFunction> g_BindMainDisplaySurfaces{nullptr};
} // namespace

MTLDevice* GetShellMetalDevice()
{
    // If creation gives null, nothing is remembered and the next call tries again.
    if (!g_ShellMetalDevice)
        g_ShellMetalDevice = MTLCreateSystemDefaultDevice();
    return g_ShellMetalDevice.get();
}

void ResetShellMetalObjects()
{
    DisplayConnection& display = DisplayManager::Instance().mainDisplay();
    // The layer and queue came from the old device, so they go with it; clearing the flag below
    // lets the next activation build new ones.
    display.surface = VorunDisplaySurfaceMTL();
    display.renderingInitialised = false;
    g_ShellMetalDevice = nullptr;
    g_MetalFrameworkBundle = nullptr;
    g_MethodFallbacksInstalled = false;
}

void PatchMetalCompatibility(MTLDevice* device)
{
    // Records that a device was given, even when the system already has the method and nothing is
    // added.
    g_MethodFallbacksInstalled = device != nullptr;
    if (device == nullptr || MetalRespondsToSelector("MTLDevice", "supportsTextureSampleCount:"))
        return;
    // The added method accepts counts 1 and 4 and refuses others, such as 2 or 8.
    GetMetalSystemConfiguration().addedSupportsTextureSampleCount = [](uint64_t count)
    { return count == 1 || count == 4; };
    MetalAddMethod("MTLDevice", "supportsTextureSampleCount:");
}
bool MetalCompatibilityPatched() { return g_MethodFallbacksInstalled; }

MTLTexture* VorunAcquireDrawableTexture(VorunDisplaySurfaceMTL* surface)
{
    if (surface == nullptr || !surface->layer)
        return nullptr;
    // Later calls in a frame return the same texture; asking the layer again would use up another
    // drawable.
    if (!surface->drawable)
    {
        surface->drawable = surface->layer->nextDrawable();
        surface->drawableTexture = surface->drawable ? MetalRef<MTLTexture>(surface->drawable->texture()) : nullptr;
        // The screen's texture is the drawable's from now on in this frame.
        if (surface->drawableTexture)
            surface->systemColorTexture = surface->drawableTexture;
    }
    return surface->drawableTexture.get();
}

MetalFrameworkBundle* GetMetalFrameworkBundle()
{
    if (!g_MetalFrameworkBundle)
        g_MetalFrameworkBundle = MetalFrameworkBundle::bundleWithPath("/System/Library/Frameworks/Metal.framework");
    return g_MetalFrameworkBundle.get();
}

MTLCommandQueue* GetMainDisplayCommandQueue()
{
    // Null until InitRendering has run with a Metal device, and again after a reset.
    return DisplayManager::Instance().mainDisplay().surface.commandQueue.get();
}

void SetMetalFrameCommandBufferAccessor(MetalFrameCommandBufferAccessor accessor)
{
    g_FrameCommandBufferAccessor = accessor;
}

MTLCommandBuffer* GetMetalFrameCommandBuffer()
{
    // Loaded once, so the null test and the call use the same pointer even if the hook is changed
    // in between.
    const MetalFrameCommandBufferAccessor accessor = g_FrameCommandBufferAccessor.load();
    return accessor != nullptr ? accessor() : nullptr;
}

void SetBindMainDisplaySurfacesFunction(BindMainDisplaySurfacesFunction function)
{
    g_BindMainDisplaySurfaces = function;
}

void BindMainDisplaySurfaces()
{
    if (const BindMainDisplaySurfacesFunction function = g_BindMainDisplaySurfaces.load())
        function();
}
