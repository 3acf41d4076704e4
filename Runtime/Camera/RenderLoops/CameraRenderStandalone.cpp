// A camera rendered outside the frame's camera loop, with the device state around it saved and
// restored.
#include "Runtime/Camera/RenderLoops/CameraRender.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

namespace
{
constexpr int32_t kCameraTypeReflection = 4;

// The index must be 0 or 1, and it picks the same texture as that index does in the snapshot's
// arrays.
const FastPropertyName& DepthTextureName(int32_t which)
{
    static const FastPropertyName s_Names[2] = {FastPropertyName("_CameraDepthTexture"),
                                                FastPropertyName("_CameraDepthNormalsTexture")};
    return s_Names[which];
}
} // namespace

// Without a render manager the camera fields are stored as null and no ID, which makes
// RestoreDeviceState skip the camera set-up.
void CameraRender::SaveDeviceState(DeviceStateSnapshot& out)
{
    GfxDevice& device = GetGfxDevice();
    out.viewport = device.GetViewport();
    out.scissorRect = device.GetScissorRect();
    out.scissorEnabled = device.IsScissorEnabled();
    out.activeTexture = RenderTexture::GetActive(0);
    out.sRGBWrite = device.GetSRGBWrite();
    const RenderManager* manager = GetRenderManager();
    out.currentCamera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    out.currentCameraID = manager != nullptr ? manager->GetCurrentCameraID() : kInstanceIDNone;
    out.stackState = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    out.projection = device.GetProjectionMatrix();
    out.view = device.GetViewMatrix();
    out.world = device.GetWorldMatrix();
    const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
    for (int32_t i = 0; i < 2; ++i)
    {
        // A negative offset means that the global sheet has no such texture; it is then stored as
        // missing, with ID 0.
        const int32_t offset = globals.GetTextureValueOffset(DepthTextureName(i));
        out.hasTexture[i] = offset >= 0;
        out.textureID[i] = offset >= 0 ? globals.GetTexEnv(offset).textureID : 0;
        out.textureDimension[i] = offset >= 0 ? globals.GetTexEnv(offset).dimension : 0;
    }
}

// The saved camera's set-up runs first, since it also changes the target, the matrices and the
// clip planes; the saved device values are then laid over it. The other order would leave that
// camera's values in place of the saved ones.
void CameraRender::RestoreDeviceState(const DeviceStateSnapshot& snapshot, ShaderPassContext& passContext)
{
    if (RenderManager* manager = GetRenderManager())
    {
        manager->SetCurrentCamera(snapshot.currentCamera);
        manager->SetCurrentCamera(snapshot.currentCameraID, snapshot.stackState);
    }
    // The camera is looked up by ID and not through the saved pointer, so an ID that does not lead
    // to a camera just skips the set-up.
    Object* current = snapshot.currentCameraID != kInstanceIDNone ? ResolvePPtr(snapshot.currentCameraID) : nullptr;
    if (current != nullptr && current->Is(Camera::GetClassType()))
    {
        Camera& camera = *static_cast<Camera*>(current);
        RenderingParams params;
        CalculateRenderingParams(camera, params);
        SetupRender(camera, passContext, params, 0);
    }
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(snapshot.activeTexture, 0, -1, 0, 0);
    device.SetSRGBWrite(snapshot.sRGBWrite);
    device.SetViewport(snapshot.viewport);
    if (snapshot.scissorEnabled)
        device.SetScissorRect(snapshot.scissorRect);
    else
        device.DisableScissor();
    device.SetProjectionMatrix(snapshot.projection);
    device.SetViewMatrix(snapshot.view);
    device.SetWorldMatrix(snapshot.world);
    // The planes follow from the device's matrices, so they are worked out again once the saved
    // view and projection are loaded.
    SetBuiltinWorldClipPlanes(device);
    for (int32_t i = 0; i < 2; ++i)
    {
        // A texture that was missing at the save is not removed here; it stays as the render left
        // it.
        if (snapshot.hasTexture[i])
            passContext.properties.SetTextureWithID(DepthTextureName(i), snapshot.textureID[i],
                                                    snapshot.textureDimension[i]);
    }
}

void CameraRender::RenderStandalone(Camera& camera, uint32_t flags, Shader* replacement, const char* tag)
{
    RenderStandalone(camera, flags, replacement, tag, GetDefaultPerformRenderFunction());
}

void CameraRender::RenderStandalone(Camera& camera, uint32_t flags, Shader* replacement, const char* tag,
                                    PerformRenderFunction& function)
{
    // A standalone render started from within the same camera's own, for example by a hook or
    // callback below, returns without a message. Each exit past this point has to clear the flag,
    // or later standalone renders of the camera would stop here.
    if (camera.IsStandaloneRendering())
        return;
    camera.SetStandaloneRendering(true);
    PrepareSceneForRendering();
    const RenderManagerCalls& calls = RenderManager::GetCalls();
    if (camera.GetCameraType() != kCameraTypeReflection)
    {
        if (calls.runPlayerRenderHooks != nullptr)
            calls.runPlayerRenderHooks();
        InvokeCallbacks<Camera&>(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeStandaloneRender], camera);
    }

    const bool keepDeviceState = (flags & kRenderKeepDeviceState) != 0;
    DeviceStateSnapshot snapshot;
    if (!keepDeviceState)
        SaveDeviceState(snapshot);
    Camera::SavedMatrices matrices;
    // The matrices are saved before the aspect is refreshed, so restoring them also undoes what
    // the refresh does to them.
    camera.SaveMatrices(matrices);
    camera.RefreshAspect();

    GfxDevice& device = GetGfxDevice();
    // Only the call that began the frame may end it. Inside a frame that is already open, the code
    // around this call still needs it.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        // This early exit has to undo the same things as the end of the method: the frame, the
        // camera's matrices and the standalone flag.
        if (!device.IsValidState())
        {
            device.EndFrame();
            camera.RestoreMatrices(matrices);
            camera.SetStandaloneRendering(false);
            return;
        }
    }
    camera.UpdateVelocity(Camera::GetFrameInverseDeltaTime());

    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    // The replacement shader, the tag and the render function reach only the built-in path, not
    // the pipeline. Both paths add the force flag, so a disabled camera is drawn too.
    if (calls.hasRenderPipeline != nullptr && calls.hasRenderPipeline())
        RenderWithPipeline(camera, passContext, flags | kRenderEvenIfDisabled);
    else
    {
        CullResults results;
        Camera::CullForStandaloneRender(camera, replacement != nullptr ? replacement->GetInstanceID() : kInstanceIDNone,
                                        tag != nullptr ? tag : "", results);
        // A replacement shader also turns off the script messages OnPreRender and OnPostRender;
        // the global before-render callbacks still run.
        const uint32_t renderFlags =
            flags | kRenderEvenIfDisabled | (replacement != nullptr ? kRenderNoScriptCallbacks : 0u);
        CustomRender(camera, results, passContext, nullptr, renderFlags, function, nullptr);
        if (calls.clearIntermediateRenderers != nullptr)
            calls.clearIntermediateRenderers(camera);
    }

    if (!keepDeviceState)
        RestoreDeviceState(snapshot, passContext);
    if (beganFrame)
        device.EndFrame();
    camera.RestoreMatrices(matrices);
    camera.SetStandaloneRendering(false);
}
