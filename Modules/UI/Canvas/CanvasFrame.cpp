// The canvas manager's part of the frame: the hooks the player loop and the frame renderer call,
// and what each does with the root list. Main thread.
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <cmath>

namespace UI
{
namespace
{
constexpr uint32_t kClearStencilOnly = 4;

// Writes to the global property sheet, where the value stays until the next call. Each emission
// and each overlay pass therefore sets its own: 4 for cameras, 8 for overlays.
void SetGUIZTestMode(float mode)
{
    static const FastPropertyName zTestMode("vorun_GUIZTestMode");
    GetGlobalShaderPassContext().properties.SetFloat(zTestMode, mode);
}

// A copy: a canvas's step may add or remove root canvases.
dynamic_array<Canvas*> RootsNow(const CanvasManager& manager)
{
    return dynamic_array<Canvas*>(manager.GetRootCanvases());
}

// Camera lists hold ids, not pointers, so an id may no longer resolve or may name another kind of
// object. Both give null, which the caller skips.
Camera* ResolveCamera(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Camera::GetClassType()) ? static_cast<Camera*>(object) : nullptr;
}

void LayoutHook() { GetCanvasManager().LayoutCanvases(); }
void PlacementHook() { GetCanvasManager().PlaceCameraCanvases(); }
void UpdateHook() { GetCanvasManager().UpdateCanvases(); }

void EmitOffscreenHook()
{
    // Without a render manager there are no camera lists, and nothing is emitted.
    if (RenderManager* renderManager = GetRenderManager())
        GetCanvasManager().EmitForCameraList(renderManager->GetOffscreenCameras());
}

void EmitOnscreenHook()
{
    if (RenderManager* renderManager = GetRenderManager())
        GetCanvasManager().EmitForCameraList(renderManager->GetOnscreenCameras());
}

void OverlayHook(int32_t display) { GetCanvasManager().DrawOverlayCanvases(display); }

void CameraRenderCallback(Camera& camera) { GetCanvasManager().EmitForCamera(camera); }

// Create and Destroy both get the list here, so a callback is removed from the same list it was
// added to.
CallbackListStorage& CameraRenderCallbacks()
{
    return GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeStandaloneRender];
}
} // namespace

// Installs the static hooks, each of which forwards to the current manager. Layout is hooked in
// twice, early and late in the frame.
void CanvasManager::Create()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.updateFunctions[kEarlyUpdateUpdateCanvasRectTransform] = &LayoutHook;
    callbacks.updateFunctions[kPostLateUpdateUpdateCanvasRectTransform] = &LayoutHook;
    callbacks.updateCanvasesCallback1 = &PlacementHook;
    callbacks.updateCanvasesCallback2 = &UpdateHook;
    // The emission system calls hook 2 first: off-screen cameras before on-screen ones.
    callbacks.emitCanvasGeometryCallback2 = &EmitOffscreenHook;
    callbacks.emitCanvasGeometryCallback1 = &EmitOnscreenHook;
    callbacks.perDisplayCanvasCallback = &OverlayHook;
    // If the list is full the registration fails with an error message, but the player loop hooks
    // set above remain installed.
    RegisterCallback<Camera&>(CameraRenderCallbacks(), &CameraRenderCallback);
}

void CanvasManager::Destroy()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.updateFunctions[kEarlyUpdateUpdateCanvasRectTransform] = nullptr;
    callbacks.updateFunctions[kPostLateUpdateUpdateCanvasRectTransform] = nullptr;
    callbacks.updateCanvasesCallback1 = nullptr;
    callbacks.updateCanvasesCallback2 = nullptr;
    callbacks.emitCanvasGeometryCallback1 = nullptr;
    callbacks.emitCanvasGeometryCallback2 = nullptr;
    callbacks.perDisplayCanvasCallback = nullptr;
    UnregisterCallback<Camera&>(CameraRenderCallbacks(), &CameraRenderCallback);
    // Drops the cached scripting method, so the next UpdateCanvases looks it up again.
    GetCanvasManager().m_WillRenderCanvases = nullptr;
}

void CanvasManager::LayoutCanvases()
{
    for (Canvas* canvas : RootsNow(*this))
        canvas->UpdateCanvasRectTransform(false);
}

// Only camera canvases depend on a camera's position, so the other modes are left alone.
void CanvasManager::PlaceCameraCanvases()
{
    for (Canvas* canvas : RootsNow(*this))
    {
        if (canvas->GetRenderMode() == Canvas::kScreenSpaceCamera)
            canvas->PlaceInFrontOfCamera();
    }
}

// Calls the scripts first and updates the batches second, so that what scripts change in the
// callback is part of this frame's batches.
void CanvasManager::UpdateCanvases()
{
    // Looked up on first use and then kept. While the method is not found, the search is repeated
    // at each update and the batches are updated without the callback.
    if (m_WillRenderCanvases == nullptr)
        m_WillRenderCanvases = FindScriptingMethodInAssembly("VorunEngine.UIModule.dll", "VorunEngine", "Canvas",
                                                             "SendWillRenderCanvases");
    if (m_WillRenderCanvases != nullptr)
    {
        ScriptingInvocation invocation(m_WillRenderCanvases);
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
    }
    // The roots are copied only after the scripts have run, so canvases they created or removed
    // are accounted for.
    for (Canvas* canvas : RootsNow(*this))
        canvas->UpdateBatches(false);
}

// Offers each camera and world canvas to each camera in the list. A displayFilter of -1 accepts
// every display; another value accepts only cameras targeting that display.
void CanvasManager::EmitForCameraList(const std::list<InstanceID>& cameras, int32_t displayFilter)
{
    SetGUIZTestMode(4.0f);
    // One counter for the whole call: it rises across canvases and cameras, so a canvas emitted
    // later gets higher numbers than an earlier one.
    uint32_t counter = 0;
    for (Canvas* canvas : RootsNow(*this))
    {
        const int32_t mode = canvas->GetRenderMode();
        if (mode != Canvas::kScreenSpaceCamera && mode != Canvas::kWorldSpace)
            continue;
        for (InstanceID id : cameras)
        {
            Camera* camera = ResolveCamera(id);
            if (camera == nullptr || (displayFilter != -1 && displayFilter != camera->GetTargetDisplay()))
                continue;
            // A camera canvas goes only to the camera it is assigned to, a world canvas to all
            // that pass the filter.
            if (mode == Canvas::kWorldSpace || canvas->GetCamera() == camera)
                canvas->Emit(*camera, counter, false);
        }
    }
}

// Serves a camera rendered on demand. Emission is forced, so the camera need not be registered,
// and the counter starts again from 0.
void CanvasManager::EmitForCamera(Camera& camera)
{
    SetGUIZTestMode(4.0f);
    uint32_t counter = 0;
    for (Canvas* canvas : RootsNow(*this))
    {
        const int32_t mode = canvas->GetRenderMode();
        if (mode == Canvas::kWorldSpace || (mode == Canvas::kScreenSpaceCamera && canvas->GetCamera() == &camera))
            canvas->Emit(camera, counter, true);
    }
}

void CanvasManager::PrepareOverlay(int32_t display)
{
    GfxDevice& device = GetGfxDevice();
    // Only the stencil is cleared, to 0. The colour already on the display stays, so overlays are
    // drawn on top of it.
    device.Clear(kClearStencilOnly, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    const Vector2f area = Canvas::GetTargetArea(display);
    // Rounds to the nearest pixel: a width of 799.6 gives 800, where a plain cast would give 799.
    const RectInt viewport(0, 0, int32_t(std::lround(area.x)), int32_t(std::lround(area.y)));
    device.SetViewport(viewport);
    const float width = float(viewport.width);
    const float height = float(viewport.height);
    // For an 800 by 400 viewport this is (800, 400, 1.00125, 1.0025). It uses the rounded size, so
    // it matches the viewport.
    SetBuiltinVector(device.GetBuiltinParamValuesForWrite(), "_ScreenParams",
                     Vector4f(width, height, 1.0f + 1.0f / width, 1.0f + 1.0f / height));
    SetGUIZTestMode(8.0f);
}

// Draws in the order of the root list, so later roots cover earlier ones.
void CanvasManager::DrawOverlayCanvases(int32_t display)
{
    bool prepared = false;
    for (Canvas* canvas : RootsNow(*this))
    {
        if (canvas->GetRootCanvas().GetTargetDisplay() != display ||
            canvas->GetRenderMode() != Canvas::kScreenSpaceOverlay)
            continue;
        // Done when the first matching canvas turns up, and once only: a display without overlays
        // is not cleared, and a second canvas does not wipe the stencil again.
        if (!prepared)
        {
            PrepareOverlay(display);
            prepared = true;
        }
        canvas->DrawOverlay();
    }
}
} // namespace UI
