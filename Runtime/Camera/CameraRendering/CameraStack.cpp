/*
 * Turns a depth-ordered list of camera ids into stacks in one pass, then corrects the stack flags
 * in a second. Each enabled camera is reduced to a key of where it renders, and the key is
 * compared with that of the stack being filled. The cameras' wishes are merged into that stack,
 * and quality and tier settings may afterwards switch MSAA and HDR off.
 */
#include "Runtime/Camera/CameraRendering/CameraStack.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
// Ids may outlive their objects, so an id that finds nothing, or an object that is not a camera,
// gives null.
Camera* ResolveCamera(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(Camera::GetClassType()) ? static_cast<Camera*>(object) : nullptr;
}
} // namespace

CameraStackKey CameraStackKey::Of(const Camera& camera)
{
    CameraStackKey key;
    key.viewport = camera.GetNormalizedViewportRect();
    key.targetTexture = camera.GetTargetTexture();
    // Without a device there is no back buffer to compare with, and every colour surface that is
    // set counts as custom.
    const RenderSurfaceBase* backBuffer = IsGfxDevice() ? GetGfxDevice().GetBackBufferColorSurface().object : nullptr;
    for (int32_t i = 0; i < camera.GetTargetColorBufferCount(); ++i)
    {
        RenderSurfaceBase* surface = camera.GetTargetColorBuffer(i).object;
        key.colorSurfaces[i] = surface;
        // With the back buffer in slot 0 and another surface in slot 1, the count is 1.
        if (surface != nullptr && surface != backBuffer)
            ++key.customColorCount;
    }
    key.depthSurface = camera.GetTargetDepthBuffer().object;
    key.stereo = camera.GetStereoEnabled();
    return key;
}

bool CameraStackKey::operator==(const CameraStackKey& other) const
{
    // The floats are compared exactly, so viewports that differ by a rounding error split a stack.
    return stereo == other.stereo && viewport.x == other.viewport.x && viewport.y == other.viewport.y &&
           viewport.width == other.viewport.width && viewport.height == other.viewport.height &&
           targetTexture == other.targetTexture && depthSurface == other.depthSurface &&
           std::equal(std::begin(colorSurfaces), std::end(colorSurfaces), std::begin(other.colorSurfaces));
}

void BuildCameraStacks(const std::list<InstanceID>& cameras, dynamic_array<CameraStack>& stacks)
{
    stacks.clear();
    for (InstanceID id : cameras)
    {
        const Camera* camera = ResolveCamera(id);
        // A skipped camera does not end a stack: two cameras with equal keys around a disabled one
        // still share it.
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        const CameraStackKey key = CameraStackKey::Of(*camera);
        // Only the latest stack is compared, which keeps the drawing order. Keys A, A, B, A give
        // three stacks, not two.
        if (stacks.empty() || !(stacks.back().key == key))
        {
            stacks.emplace_back();
            stacks.back().key = key;
        }
        CameraStack& stack = stacks.back();
        stack.cameras.push_back(id);
        // One camera that asks for a feature turns it on for the whole stack.
        stack.needsIntermediate |= camera->HasImageFilters() || camera->GetForceIntoRT();
        stack.hdr |= camera->GetHDR();
        stack.msaa |= camera->GetAllowMSAA();
        stack.dynamicResolution |= camera->GetAllowDynamicResolution() && GetGraphicsCaps().hasDynamicResolution;
        stack.hasCommandBuffers |= CameraRenderEvents::HasCommandBuffers(*camera);
        stack.deferred |= camera->IsDeferred();
    }
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const bool tierAllowsHDR = settings != nullptr && settings->GetCurrentTierSettings().useHDR;
    const bool multisamples = GetQualityAntiAliasingSampleCount() > 1;
    for (CameraStack& stack : stacks)
    {
        // Runs after the grouping because a later camera can still make a stack deferred, and that
        // removes the MSAA an earlier camera asked for.
        if (stack.deferred || !multisamples)
            stack.msaa = false;
        if (!tierAllowsHDR)
            stack.hdr = false;
    }
}
