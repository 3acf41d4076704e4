/*
 * Implements the managed camera class as a thin layer over engine functions: accessors and methods
 * hand the object and their arguments to an internal call chosen by a signature string. Structs
 * such as vectors, rays and matrices cross that border by address, so the public methods work on
 * local copies and go through a partner whose name ends in _Injected. The static Fire methods run
 * the script delegates of the render stages. The registrations at the end give the methods their
 * managed names, flags and attributes.
 */
#include "Managed/EngineApi/core/CoreModuleCamera.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"
#include "Managed/EngineApi/internals/SharedInternalsMarkers.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
// Calls the stage's delegate with the camera. A stage without subscribers has a null delegate and
// is skipped; an exception from a subscriber is not caught here and reaches the caller of the Fire
// method.
void FireStage(System::MulticastDelegate* subscribers, Camera* cam)
{
    if (subscribers != nullptr)
        System::TorvicInvokeDelegate(subscribers, cam);
}

// Turns a null buffer into a managed NullReferenceException before any engine call is made. It
// returns the buffer so that the check can stand inside the argument list of the Impl calls.
Rendering::CommandBuffer* RequireBuffer(Rendering::CommandBuffer* buffer)
{
    if (buffer == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), "buffer is null");
    return buffer;
}
} // namespace

int32_t Camera::get_targetDisplay()
{
    // The slot is a static of this one method, and its function pointer type takes the camera
    // first, then the managed parameters. The signature string and that type must describe the
    // same function, as nothing in this body compares them; the other internal calls follow the
    // same pattern.
    static std::atomic<int32_t (*)(Camera*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Camera::get_targetDisplay()")(this);
}

float Camera::get_nearClipPlane()
{
    static std::atomic<float (*)(Camera*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Camera::get_nearClipPlane()")(this);
}

float Camera::get_farClipPlane()
{
    static std::atomic<float (*)(Camera*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Camera::get_farClipPlane()")(this);
}

float Camera::get_depth()
{
    static std::atomic<float (*)(Camera*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Camera::get_depth()")(this);
}

void Camera::set_orthographicSize(float value)
{
    static std::atomic<void (*)(Camera*, float)> slot;
    // The signature spells parameter types by their managed names, so the C++ float appears as
    // System.Single.
    TorvicInternalCall(slot, "VorunEngine.Camera::set_orthographicSize(System.Single)")(this, value);
}

int32_t Camera::get_cullingMask()
{
    static std::atomic<int32_t (*)(Camera*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Camera::get_cullingMask()")(this);
}

int32_t Camera::get_eventMask()
{
    static std::atomic<int32_t (*)(Camera*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Camera::get_eventMask()")(this);
}

int32_t Camera::get_clearFlags()
{
    static std::atomic<int32_t (*)(Camera*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Camera::get_clearFlags()")(this);
}

RenderTexture* Camera::get_targetTexture()
{
    static std::atomic<RenderTexture* (*)(Camera*)> slot;
    // The texture pointer is returned just as the engine call gives it, without a null check, so
    // callers have to allow for null.
    return TorvicInternalCall(slot, "VorunEngine.Camera::get_targetTexture()")(this);
}

Rect Camera::get_pixelRect()
{
    // The engine writes the result through a reference, so a zeroed local receives it and is then
    // returned by value.
    Rect rect{};
    get_pixelRect_Injected(rect);
    return rect;
}

// value is this method's own copy, so the partner can take its address without exposing the
// caller's matrix.
void Camera::set_projectionMatrix(Matrix4x4 value) { set_projectionMatrix_Injected(value); }

// position is a by-value copy and result a zeroed local; both go to the partner by reference,
// input first and output second. The other three point conversions work alike and differ only in
// the engine function they reach.
Vector3 Camera::WorldToScreenPoint(Vector3 position)
{
    Vector3 result{};
    WorldToScreenPoint_Injected(position, result);
    return result;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position)
{
    Vector3 result{};
    ViewportToWorldPoint_Injected(position, result);
    return result;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    Vector3 result{};
    ScreenToWorldPoint_Injected(position, result);
    return result;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    Vector3 result{};
    ScreenToViewportPoint_Injected(position, result);
    return result;
}

// This overload does the work: the engine function behind it takes a two-component position, and
// the ray comes back through the reference.
Ray Camera::ScreenPointToRay(Vector2 position)
{
    Ray result{};
    ScreenPointToRay_Injected(position, result);
    return result;
}

// Converts to Vector2 first, which selects the overload above rather than calling itself. The z
// component is lost, so (100, 50, 3) gives the same ray as (100, 50).
Ray Camera::ScreenPointToRay(Vector3 position) { return ScreenPointToRay(Vector2::op_Implicit(position)); }

// Ray is a struct, so it goes on by reference to the local copy. The hit object is a pointer and
// can be returned directly, without an output parameter.
GameObject* Camera::RaycastTry(Ray ray, float distance, int32_t layerMask)
{
    return RaycastTry_Injected(ray, distance, layerMask);
}

GameObject* Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    return RaycastTry2D_Injected(ray, distance, layerMask);
}

void Camera::AddCommandBuffer(Rendering::CameraEvent evt, Rendering::CommandBuffer* buffer)
{
    // RequireBuffer is evaluated before the call is made, so with a null buffer the engine
    // function is not reached.
    AddCommandBufferImpl(evt, RequireBuffer(buffer));
}

void Camera::RemoveCommandBuffer(Rendering::CameraEvent evt, Rendering::CommandBuffer* buffer)
{
    // Removal has the same precondition as adding: a null buffer raises instead of being ignored.
    RemoveCommandBufferImpl(evt, RequireBuffer(buffer));
}

Camera* Camera::get_main()
{
    // A static property has no camera to pass, so the function pointer type has no leading Camera
    // parameter and the call takes no this.
    static std::atomic<Camera* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Camera::get_main()")();
}

int32_t Camera::get_allCamerasCount()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Camera::get_allCamerasCount()")();
}

int32_t Camera::GetAllCameras(TorvicArrayOf<Camera*>* cameras)
{
    static std::atomic<int32_t (*)(TorvicArrayOf<Camera*>*)> slot;
    // The caller supplies the array and it is handed on unchanged, with no check here for null or
    // for its length. get_allCamerasCount gives a number to size it by.
    return TorvicInternalCall(slot, "VorunEngine.Camera::GetAllCameras(VorunEngine.Camera[])")(cameras);
}

// The three stage methods are static and take the camera as an argument, so one delegate per stage
// serves all cameras.
void Camera::FireOnPreCull(Camera* cam) { FireStage(s_OnPreCull, cam); }
void Camera::FireOnPreRender(Camera* cam) { FireStage(s_OnPreRender, cam); }
void Camera::FireOnPostRender(Camera* cam) { FireStage(s_OnPostRender, cam); }

void Camera::get_pixelRect_Injected(Rect& ret)
{
    static std::atomic<void (*)(Camera*, Rect*)> slot;
    // A reference parameter is written with & after its type in the signature and passed as a
    // pointer in the C++ type.
    TorvicInternalCall(slot, "VorunEngine.Camera::get_pixelRect_Injected(VorunEngine.Rect&)")(this, &ret);
}

void Camera::set_projectionMatrix_Injected(Matrix4x4& value)
{
    static std::atomic<void (*)(Camera*, Matrix4x4*)> slot;
    // The matrix is input here, yet it goes by address like an output, because the signature marks
    // it as a reference.
    TorvicInternalCall(slot, "VorunEngine.Camera::set_projectionMatrix_Injected(VorunEngine.Matrix4x4&)")(this, &value);
}

void Camera::WorldToScreenPoint_Injected(Vector3& position, Vector3& ret)
{
    static std::atomic<void (*)(Camera*, Vector3*, Vector3*)> slot;
    TorvicInternalCall(slot,
                       "VorunEngine.Camera::WorldToScreenPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)")(
        this, &position, &ret);
}

void Camera::ViewportToWorldPoint_Injected(Vector3& position, Vector3& ret)
{
    static std::atomic<void (*)(Camera*, Vector3*, Vector3*)> slot;
    TorvicInternalCall(slot,
                       "VorunEngine.Camera::ViewportToWorldPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)")(
        this, &position, &ret);
}

void Camera::ScreenToWorldPoint_Injected(Vector3& position, Vector3& ret)
{
    static std::atomic<void (*)(Camera*, Vector3*, Vector3*)> slot;
    TorvicInternalCall(slot,
                       "VorunEngine.Camera::ScreenToWorldPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)")(
        this, &position, &ret);
}

void Camera::ScreenToViewportPoint_Injected(Vector3& position, Vector3& ret)
{
    static std::atomic<void (*)(Camera*, Vector3*, Vector3*)> slot;
    TorvicInternalCall(slot,
                       "VorunEngine.Camera::ScreenToViewportPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)")(
        this, &position, &ret);
}

void Camera::ScreenPointToRay_Injected(Vector2& pos, Ray& ret)
{
    static std::atomic<void (*)(Camera*, Vector2*, Ray*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Camera::ScreenPointToRay_Injected(VorunEngine.Vector2&,VorunEngine.Ray&)")(
        this, &pos, &ret);
}

GameObject* Camera::RaycastTry_Injected(Ray& ray, float distance, int32_t layerMask)
{
    static std::atomic<GameObject* (*)(Camera*, Ray*, float, int32_t)> slot;
    // Only the ray goes by address. The distance and the layer mask are plain numbers and are
    // passed by value, as System.Single and System.Int32 without &.
    return TorvicInternalCall(slot,
                              "VorunEngine.Camera::RaycastTry_Injected(VorunEngine.Ray&,System.Single,System.Int32)")(
        this, &ray, distance, layerMask);
}

GameObject* Camera::RaycastTry2D_Injected(Ray& ray, float distance, int32_t layerMask)
{
    static std::atomic<GameObject* (*)(Camera*, Ray*, float, int32_t)> slot;
    return TorvicInternalCall(slot,
                              "VorunEngine.Camera::RaycastTry2D_Injected(VorunEngine.Ray&,System.Single,System.Int32)")(
        this, &ray, distance, layerMask);
}

void Camera::AddCommandBufferImpl(Rendering::CameraEvent evt, Rendering::CommandBuffer* buffer)
{
    static std::atomic<void (*)(Camera*, Rendering::CameraEvent, Rendering::CommandBuffer*)> slot;
    // The two adjacent literals join into one signature. The break falls inside a type name, so no
    // space may be added on either side of it.
    TorvicInternalCall(slot, "VorunEngine.Camera::AddCommandBufferImpl(VorunEngine.Rendering.CameraEvent,VorunEngine."
                             "Rendering.CommandBuffer)")(this, evt, buffer);
}

void Camera::RemoveCommandBufferImpl(Rendering::CameraEvent evt, Rendering::CommandBuffer* buffer)
{
    static std::atomic<void (*)(Camera*, Rendering::CameraEvent, Rendering::CommandBuffer*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Camera::RemoveCommandBufferImpl(VorunEngine.Rendering.CameraEvent,"
                             "VorunEngine.Rendering.CommandBuffer)")(this, evt, buffer);
}

TORVIC_CLASS(kCoreModuleAssembly, Camera, Behaviour, "VorunEngine", "Camera", kCoreModuleClass | kTorvicTypeSealed)
{
    Attribute<NativeIncludeAttribute>(NativeHeader("Runtime/Camera/Camera"));
    Attribute<NativeUsedTypeAttribute>();
    // The delegate fields are registered under the names scripts use, onPreCull and its siblings,
    // while C++ reaches the same storage as s_OnPreCull.
    StaticField("onPreCull", &Camera::s_OnPreCull);
    StaticField("onPreRender", &Camera::s_OnPreRender);
    StaticField("onPostRender", &Camera::s_OnPostRender);
    Method<&Camera::get_targetDisplay>("get_targetDisplay", kCoreModuleAccessor);
    // The engine-side accessor is named Near, not after the property, so the attribute records
    // that name; the far plane does likewise with Far.
    Method<&Camera::get_nearClipPlane>("get_nearClipPlane", kCoreModuleAccessor)
        .Attribute<NativeAccessorAttribute>(NativeAccessorNamed("Near"));
    Method<&Camera::get_farClipPlane>("get_farClipPlane", kCoreModuleAccessor)
        .Attribute<NativeAccessorAttribute>(NativeAccessorNamed("Far"));
    Method<&Camera::get_depth>("get_depth", kCoreModuleAccessor);
    Method<&Camera::set_orthographicSize>("set_orthographicSize", kCoreModuleAccessor);
    Method<&Camera::get_cullingMask>("get_cullingMask", kCoreModuleAccessor);
    Method<&Camera::get_eventMask>("get_eventMask", kCoreModuleAccessor);
    Method<&Camera::get_clearFlags>("get_clearFlags", kCoreModuleAccessor);
    Method<&Camera::get_targetTexture>("get_targetTexture", kCoreModuleAccessor);
    Method<&Camera::get_pixelRect>("get_pixelRect", kCoreModuleAccessor);
    Method<&Camera::set_projectionMatrix>("set_projectionMatrix", kCoreModuleAccessor);
    Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint");
    Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint");
    Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint");
    Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint");
    // ScreenPointToRay is overloaded, so its bare address would be ambiguous as a template
    // argument. The casts pick one overload each, and both are registered under the same managed
    // name.
    Method<static_cast<Ray (Camera::*)(Vector2)>(&Camera::ScreenPointToRay)>("ScreenPointToRay");
    Method<static_cast<Ray (Camera::*)(Vector3)>(&Camera::ScreenPointToRay)>("ScreenPointToRay");
    // The attribute describes a free function that takes the camera explicitly. The C++ body does
    // not use it to find its target: the call goes through RaycastTry_Injected.
    Method<&Camera::RaycastTry>("RaycastTry", kTorvicMethodPrivate)
        .Attribute<NativeCallAttribute>(
            NativeCallNamed("CameraScripting::RaycastTry", kNativeFree | kNativeExplicitThis));
    Method<&Camera::RaycastTry2D>("RaycastTry2D", kTorvicMethodPrivate);
    Method<&Camera::AddCommandBuffer>("AddCommandBuffer")
        .Attribute<NativeSymbolAttribute>(NativeSymbolNamed("AddCommandBuffer"));
    Method<&Camera::RemoveCommandBuffer>("RemoveCommandBuffer");
    Method<&Camera::get_main>("get_main", kCoreModuleAccessor);
    Method<&Camera::get_allCamerasCount>("get_allCamerasCount", kCoreModuleAccessor);
    Method<&Camera::GetAllCameras>("GetAllCameras");
    Method<&Camera::FireOnPreCull>("FireOnPreCull", kTorvicMethodPrivate);
    Method<&Camera::FireOnPreRender>("FireOnPreRender", kTorvicMethodPrivate);
    Method<&Camera::FireOnPostRender>("FireOnPostRender", kTorvicMethodPrivate);
    // The partners that take addresses are registered as private, so scripts see only the methods
    // that work with values.
    Method<&Camera::get_pixelRect_Injected>("get_pixelRect_Injected", kTorvicMethodPrivate);
    Method<&Camera::set_projectionMatrix_Injected>("set_projectionMatrix_Injected", kTorvicMethodPrivate);
    Method<&Camera::WorldToScreenPoint_Injected>("WorldToScreenPoint_Injected", kTorvicMethodPrivate);
    Method<&Camera::ViewportToWorldPoint_Injected>("ViewportToWorldPoint_Injected", kTorvicMethodPrivate);
    Method<&Camera::ScreenToWorldPoint_Injected>("ScreenToWorldPoint_Injected", kTorvicMethodPrivate);
    Method<&Camera::ScreenToViewportPoint_Injected>("ScreenToViewportPoint_Injected", kTorvicMethodPrivate);
    Method<&Camera::ScreenPointToRay_Injected>("ScreenPointToRay_Injected", kTorvicMethodPrivate);
    Method<&Camera::RaycastTry_Injected>("RaycastTry_Injected", kTorvicMethodPrivate);
    Method<&Camera::RaycastTry2D_Injected>("RaycastTry2D_Injected", kTorvicMethodPrivate);
    Method<&Camera::AddCommandBufferImpl>("AddCommandBufferImpl", kTorvicMethodPrivate);
    Method<&Camera::RemoveCommandBufferImpl>("RemoveCommandBufferImpl", kTorvicMethodPrivate);
}

// The type of the stage delegates. Its namespace is left empty because it is a nested type, found
// through Camera.
TORVIC_CLASS(kCoreModuleAssembly, CameraRenderStageCallback, System::MulticastDelegate, "", "RenderStageCallback",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<Camera>();
}
} // namespace Managed::VorunEngine
