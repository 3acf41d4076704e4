/*
 * Brings the engine's graphics side up at most once until the clean-up resets its flag, then
 * accepts or refuses the graphics device by the problem text its capability check returns.
 */
#include "Runtime/Misc/PlayerStartup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/VersionNumber.h"

namespace
{
bool g_EngineGraphicsInitialized = false;
} // namespace

bool InitializeEngineGraphics()
{
    if (g_EngineGraphicsInitialized)
        return true;
    PrintToConsole("Initialize engine version: %s\n", kEngineVersionString);
    CreateGlobalShaderPassContext();
    g_EngineGraphicsInitialized = true;
    return true;
}

void CleanupEngineGraphics()
{
    if (!g_EngineGraphicsInitialized)
        return;
    DestroyGlobalShaderPassContext();
    g_EngineGraphicsInitialized = false;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintToConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    // The check reads the renderer from the current device, so the device must exist by now. An
    // empty text means it qualifies; a refusal leaves the pass context in place until
    // CleanupEngineGraphics.
    const EngineString problem = GetGraphicsCaps().CheckDeviceRequirements(GetGfxDevice().GetRenderer());
    if (!problem.empty())
    {
        PrintToConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", problem.c_str());
        return false;
    }
    return true;
}
