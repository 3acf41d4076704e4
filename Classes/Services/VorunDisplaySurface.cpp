/*
 * Compares a new request and screen size with the surface record, overwrites the record, then runs
 * the variant's steps that the differences call for. The steps receive the updated record, in the
 * order screen buffer, target, depth, engine buffers.
 */
#include "Classes/Services/VorunDisplaySurface.h"

namespace
{
bool g_MultisampleSupported = false;

// A positive requested size must match the target; otherwise the target follows the screen.
bool TargetSideChanged(int32_t requested, uint32_t target, uint32_t oldSystem)
{
    // With nothing requested, a target of 1280 against an old screen of 1920 means that an
    // explicit size was dropped, so the side changed. If both are 1920 it did not; a resized
    // screen is caught by the caller's own check.
    return requested > 0 ? static_cast<uint32_t>(requested) != target : target != oldSystem;
}
} // namespace

bool IsDisplayMultisampleSupported() { return g_MultisampleSupported; }
void SetDisplayMultisampleSupported(bool supported) { g_MultisampleSupported = supported; }

uint32_t RecreateDisplaySurface(VorunDisplaySurfaceBase& surface, const RenderingSurfaceParams& request,
                                uint32_t systemWidth, uint32_t systemHeight, const DisplaySurfaceSteps& steps)
{
    // Every decision compares with the record as it was, before the request is stored.
    const bool systemSizeChanged = systemWidth != surface.systemWidth || systemHeight != surface.systemHeight;
    // Without multisampling the record holds 0, so a request for 4 samples would look like a
    // change every time.
    const bool samplesChanged = g_MultisampleSupported && request.sampleCount != surface.sampleCount;
    const bool targetSizeChanged = TargetSideChanged(request.renderWidth, surface.targetWidth, surface.systemWidth) ||
                                   TargetSideChanged(request.renderHeight, surface.targetHeight, surface.systemHeight);
    const bool textureCacheChanged = surface.useTextureCache != request.useTextureCache;
    const bool depthChanged = surface.noDepthStencil != request.noDepthStencil;

    surface.noDepthStencil = request.noDepthStencil;
    surface.systemWidth = systemWidth;
    surface.systemHeight = systemHeight;
    surface.targetWidth = request.renderWidth > 0 ? static_cast<uint32_t>(request.renderWidth) : systemWidth;
    surface.targetHeight = request.renderHeight > 0 ? static_cast<uint32_t>(request.renderHeight) : systemHeight;
    surface.sampleCount = g_MultisampleSupported ? request.sampleCount : 0;
    surface.useSRGB = request.useSRGB;
    surface.useWideColor = request.useWideColor;
    surface.useTextureCache = request.useTextureCache;

    uint32_t ran = 0;
    if (steps.storeVariantRequest != nullptr)
        steps.storeVariantRequest(surface, request);
    // A missing screen buffer is made even when the sizes match, as on a first call with an
    // unchanged size.
    if (systemSizeChanged || steps.isSystemMissing(surface))
    {
        steps.createSystem(surface);
        ran |= kRecreatedSystem;
    }
    if (targetSizeChanged || systemSizeChanged || textureCacheChanged || samplesChanged)
    {
        steps.createTarget(surface);
        ran |= kRecreatedTarget;
    }
    // The texture cache is not a reason here: changing it alone rebuilds the target and the engine
    // buffers and returns 2 + 8 = 10.
    if (depthChanged || samplesChanged || systemSizeChanged || targetSizeChanged)
    {
        steps.createDepth(surface);
        ran |= kRecreatedDepth;
    }
    if ((ran & (kRecreatedTarget | kRecreatedSystem)) != 0)
    {
        steps.createEngineBuffers(surface);
        ran |= kRecreatedEngineBuffers;
    }
    return ran;
}
