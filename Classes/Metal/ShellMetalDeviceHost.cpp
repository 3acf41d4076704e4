/*
 * Builds, on first use, the one table of shell functions given to the Metal device; entries are
 * positional, so their order must follow MetalDeviceHost's members, and the two lambdas look up
 * the main display at each call.
 */
#include "Classes/Metal/ShellMetalDeviceHost.h"

#include "Classes/Services/DisplayManager.h"
#include "Classes/Services/VorunMetalShell.h"

const MetalDeviceHost& ShellMetalDeviceHost()
{
    static const MetalDeviceHost s_Host{
        &ShellMetalDevice,
        &PatchMetalCompatibility,
        &ShellMetalBundle,
        &ShellMainDisplayCommandQueue,
        [] { DisplayManager::Instance().mainDisplay().InitRendering(); },
        [] { return DisplayManager::Instance().mainDisplay().surface.useWideColor != 0; },
        &VorunStartFrameRendering,
        &ShellEndFrameRendering,
        &ShellMainDisplayEngineColorBuffer,
        &ShellMainDisplayEngineDepthBuffer,
        &VorunAcquireDrawableTexture,
    };
    return s_Host;
}
