/*
 * Holds the process-wide Metal device and framework bundle, fills in selectors the system's
 * classes lack, and takes drawables for a surface. Device and bundle are made on first request and
 * kept until ResetShellMetalObjects, while the command queues belong to the main display's surface
 * and are only lent out.
 */
#include "Classes/Services/VorunMetalShell.h"

namespace
{
MetalRef<MTLDevice> g_ShellMetalDevice;
MetalRef<MetalFrameworkBundle> g_MetalFrameworkBundle;
bool g_MethodFallbacksInstalled = false;
} // namespace

MTLDevice* ShellMetalDevice()
{
    // A failed creation leaves the reference empty, so the next call tries again.
    if (!g_ShellMetalDevice)
        g_ShellMetalDevice = MTLCreateSystemDefaultDevice();
    return g_ShellMetalDevice.get();
}

void ResetShellMetalObjects()
{
    DisplayConnection& display = DisplayManager::Instance().mainDisplay();
    // The pointers are cleared only when the display uses its own built-in surface; another
    // surface set there is left alone.
    if (display.displaySurface == &display.surface)
    {
        display.displaySurface = nullptr;
        display.surfaceSteps = nullptr;
    }
    display.surface = VorunDisplaySurfaceMTL();
    display.renderingInitialised = false;
    g_ShellMetalDevice = nullptr;
    g_MetalFrameworkBundle = nullptr;
    g_MethodFallbacksInstalled = false;
}

void PatchMetalCompatibility(MTLDevice* device)
{
    // True after a call with a device even if no method had to be added; a null device sets it
    // back to false.
    g_MethodFallbacksInstalled = device != nullptr;
    if (device == nullptr)
        return;
    MetalSystemConfiguration& system = GetMetalSystemConfiguration();
    if (!MetalRespondsToSelector("MTLDevice", "supportsTextureSampleCount:"))
    {
        // The body is stored before the method is added under its selector. A count of 2 or 8
        // answers false.
        system.addedSupportsTextureSampleCount = [](uint64_t count) { return count == 1 || count == 4; };
        MetalAddMethod("MTLDevice", "supportsTextureSampleCount:");
    }
    // Without the descriptor's usage property, setting it does nothing and reading it answers 0.
    if (!MetalRespondsToSelector("MTLTextureDescriptor", "usage"))
    {
        system.addedSetUsage = [](uint64_t) {};
        system.addedUsage = []() -> uint64_t { return 0; };
        MetalAddMethod("MTLTextureDescriptor", "setUsage:");
        MetalAddMethod("MTLTextureDescriptor", "usage");
    }
}
bool MetalCompatibilityPatched() { return g_MethodFallbacksInstalled; }

MTLTexture* VorunAcquireDrawableTexture(VorunDisplaySurfaceMTL* surface)
{
    if (surface == nullptr || !surface->layer)
        return nullptr;
    // A drawable already held is used again, so repeated calls give the same texture until the
    // surface lets it go.
    if (!surface->drawable)
    {
        surface->drawable = surface->layer->nextDrawable();
        if (!surface->drawable)
            return nullptr;
        // The screen's texture is the drawable's from now on in this frame.
        surface->systemColorTexture = MetalRef<MTLTexture>(surface->drawable->texture());
    }
    return surface->drawable->texture();
}

MetalFrameworkBundle* ShellMetalBundle()
{
    if (!g_MetalFrameworkBundle)
        g_MetalFrameworkBundle = MetalFrameworkBundle::bundleWithPath("/System/Library/Frameworks/Metal.framework");
    return g_MetalFrameworkBundle.get();
}

MTLCommandQueue* ShellMainDisplayCommandQueue()
{
    return DisplayManager::Instance().mainDisplay().surface.commandQueue.get();
}

MTLCommandQueue* ShellMainDisplayDrawableCommandQueue()
{
    return DisplayManager::Instance().mainDisplay().surface.drawableCommandQueue.get();
}
