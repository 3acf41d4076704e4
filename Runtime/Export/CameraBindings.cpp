// The native side of the managed VorunEngine.Camera: its fields, the list of all cameras, the
// conversions, picking and command buffers. The values the managed side passes by reference are
// handed to the camera's own operations. Every call on an instance first needs a live native
// camera behind the wrapper (System.NullReferenceException otherwise). Main thread.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
Camera& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<Camera>(self); }

int32_t GetTargetDisplay(ScriptingObjectPtr self) { return Self(self).GetTargetDisplay(); }
float GetNearClipPlane(ScriptingObjectPtr self) { return Self(self).GetNear(); }
float GetFarClipPlane(ScriptingObjectPtr self) { return Self(self).GetFar(); }
void SetOrthographicSize(ScriptingObjectPtr self, float size) { Self(self).SetOrthographicSize(size); }
float GetDepth(ScriptingObjectPtr self) { return Self(self).GetDepth(); }
int32_t GetCullingMask(ScriptingObjectPtr self) { return static_cast<int32_t>(Self(self).GetCullingMask()); }
int32_t GetEventMask(ScriptingObjectPtr self) { return static_cast<int32_t>(Self(self).GetEventMask()); }
int32_t GetClearFlags(ScriptingObjectPtr self) { return static_cast<int32_t>(Self(self).GetClearFlags()); }
void GetPixelRect(ScriptingObjectPtr self, Rectf* result) { *result = Self(self).GetScreenViewportRect(false); }
ScriptingObjectPtr GetTargetTexture(ScriptingObjectPtr self)
{
    return ScriptingWrapperForInstanceID(Self(self).GetTargetTexture());
}
void SetProjectionMatrix(ScriptingObjectPtr self, const Matrix4x4f* matrix) { Self(self).SetProjectionMatrix(*matrix); }

ScriptingObjectPtr GetMain()
{
    Vorun::Component* main = FindMainCamera();
    return main != nullptr ? ScriptingWrapperForObject(main) : nullptr;
}

// No render manager (outside the graphics settings' lifetime): no cameras.
int32_t GetAllCamerasCount()
{
    RenderManager* manager = GetRenderManager();
    if (manager == nullptr)
        return 0;
    return static_cast<int32_t>(manager->GetOnscreenCameras().size() + manager->GetOffscreenCameras().size());
}

// The screen cameras first, then the off-screen ones; elements past the count keep what they held.
int32_t GetAllCameras(ScriptingArrayPtr cameras)
{
    if (cameras == nullptr)
        RaiseNullException("(null)");
    const int32_t count = GetAllCamerasCount();
    if (ScriptingArrayGetLength(cameras) < static_cast<uint32_t>(count))
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    RenderManager* manager = GetRenderManager();
    if (manager == nullptr)
        return count;
    size_t index = 0;
    for (const RenderManager::CameraList* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
        for (InstanceID camera : *list)
            SetScriptingArrayObjectElement(cameras, index++, ScriptingWrapperForInstanceID(camera));
    return count;
}

void WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = Self(self).WorldToScreenPoint(*position);
}

void ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = Self(self).ScreenToWorldPoint(*position);
}

void ViewportToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = Self(self).ViewportToWorldPoint(*position);
}

void ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = Self(self).ScreenToViewportPoint(*position);
}

void ScreenPointToRay(ScriptingObjectPtr self, const Vector2f* position, Ray* result)
{
    *result = Self(self).ScreenPointToRay(*position);
}

ScriptingObjectPtr WrapperOf(GameObject* hit) { return hit != nullptr ? ScriptingWrapperForObject(hit) : nullptr; }

ScriptingObjectPtr RaycastTry(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t layerMask)
{
    return WrapperOf(Self(self).RaycastTry(*ray, distance, layerMask));
}

ScriptingObjectPtr RaycastTry2D(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t layerMask)
{
    return WrapperOf(Self(self).RaycastTry2D(*ray, distance, layerMask));
}

// The buffer behind a managed command buffer; a missing wrapper or a released buffer raises
// System.ArgumentNullException for "buffer".
RenderingCommandBuffer& BufferOf(ScriptingObjectPtr buffer)
{
    void* native = buffer != nullptr ? ScriptingObjectGetCachedPtr(buffer) : nullptr;
    if (native == nullptr)
        RaiseArgumentNullException("buffer");
    return *static_cast<RenderingCommandBuffer*>(native);
}

void AddCommandBuffer(ScriptingObjectPtr self, int32_t event, ScriptingObjectPtr buffer)
{
    Camera& camera = Self(self);
    CameraRenderEvents::AddCommandBuffer(camera, event, &BufferOf(buffer));
}

void RemoveCommandBuffer(ScriptingObjectPtr self, int32_t event, ScriptingObjectPtr buffer)
{
    Camera& camera = Self(self);
    CameraRenderEvents::RemoveCommandBuffer(camera, event, &BufferOf(buffer));
}

#define CAMERA_CALL(member, function)                                                                                  \
    {                                                                                                                  \
        "VorunEngine.Camera::" member, reinterpret_cast<const void*>(&function)                                        \
    }
const InternalCallDefinition kCameraCalls[] = {
    CAMERA_CALL("get_targetDisplay", GetTargetDisplay),
    CAMERA_CALL("get_allCamerasCount", GetAllCamerasCount),
    CAMERA_CALL("GetAllCameras", GetAllCameras),
    CAMERA_CALL("get_nearClipPlane", GetNearClipPlane),
    CAMERA_CALL("get_farClipPlane", GetFarClipPlane),
    CAMERA_CALL("set_orthographicSize", SetOrthographicSize),
    CAMERA_CALL("get_depth", GetDepth),
    CAMERA_CALL("get_cullingMask", GetCullingMask),
    CAMERA_CALL("get_eventMask", GetEventMask),
    CAMERA_CALL("get_clearFlags", GetClearFlags),
    CAMERA_CALL("get_pixelRect_Injected", GetPixelRect),
    CAMERA_CALL("get_targetTexture", GetTargetTexture),
    CAMERA_CALL("set_projectionMatrix_Injected", SetProjectionMatrix),
    CAMERA_CALL("get_main", GetMain),
    CAMERA_CALL("WorldToScreenPoint_Injected", WorldToScreenPoint),
    CAMERA_CALL("ScreenToWorldPoint_Injected", ScreenToWorldPoint),
    CAMERA_CALL("ViewportToWorldPoint_Injected", ViewportToWorldPoint),
    CAMERA_CALL("ScreenToViewportPoint_Injected", ScreenToViewportPoint),
    CAMERA_CALL("ScreenPointToRay_Injected", ScreenPointToRay),
    CAMERA_CALL("RaycastTry_Injected", RaycastTry),
    CAMERA_CALL("RaycastTry2D_Injected", RaycastTry2D),
    CAMERA_CALL("AddCommandBufferImpl", AddCommandBuffer),
    CAMERA_CALL("RemoveCommandBufferImpl", RemoveCommandBuffer),
};
#undef CAMERA_CALL
const InternalCallTable g_CameraCalls(0, kCameraCalls, std::size(kCameraCalls));
} // namespace
