#pragma once
// VorunEngine.Camera over the engine's camera component: its fields, conversions between screen,
// viewport and world space, picking, the list of cameras, command buffers, and the three
// render-stage callbacks the engine fires while the camera renders. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleRenderTargets.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::VorunEngine
{
struct Camera : Behaviour
{
    // The subscribers of each render stage, combined in subscription order; null without any.
    static inline System::MulticastDelegate* s_OnPreCull = nullptr;
    static inline System::MulticastDelegate* s_OnPreRender = nullptr;
    static inline System::MulticastDelegate* s_OnPostRender = nullptr;

    int32_t get_targetDisplay();
    float get_nearClipPlane();
    float get_farClipPlane();
    float get_depth();
    void set_orthographicSize(float value);
    int32_t get_cullingMask();
    int32_t get_eventMask();
    int32_t get_clearFlags();
    RenderTexture* get_targetTexture();
    Rect get_pixelRect();
    void set_projectionMatrix(Matrix4x4 value);
    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector2 position);
    // z is dropped.
    Ray ScreenPointToRay(Vector3 position);
    GameObject* RaycastTry(Ray ray, float distance, int32_t layerMask);
    GameObject* RaycastTry2D(Ray ray, float distance, int32_t layerMask);
    // A null buffer raises System.NullReferenceException before the engine is asked.
    void AddCommandBuffer(Rendering::CameraEvent evt, Rendering::CommandBuffer* buffer);
    void RemoveCommandBuffer(Rendering::CameraEvent evt, Rendering::CommandBuffer* buffer);

    static Camera* get_main();
    static int32_t get_allCamerasCount();
    static int32_t GetAllCameras(TorvicArrayOf<Camera*>* cameras);

    // Called by the engine with the camera being rendered; a subscriber's exception ends the
    // firing and reaches the engine, which logs it.
    static void FireOnPreCull(Camera* cam);
    static void FireOnPreRender(Camera* cam);
    static void FireOnPostRender(Camera* cam);

    void get_pixelRect_Injected(Rect& ret);
    void set_projectionMatrix_Injected(Matrix4x4& value);
    void WorldToScreenPoint_Injected(Vector3& position, Vector3& ret);
    void ViewportToWorldPoint_Injected(Vector3& position, Vector3& ret);
    void ScreenToWorldPoint_Injected(Vector3& position, Vector3& ret);
    void ScreenToViewportPoint_Injected(Vector3& position, Vector3& ret);
    void ScreenPointToRay_Injected(Vector2& pos, Ray& ret);
    GameObject* RaycastTry_Injected(Ray& ray, float distance, int32_t layerMask);
    GameObject* RaycastTry2D_Injected(Ray& ray, float distance, int32_t layerMask);
    void AddCommandBufferImpl(Rendering::CameraEvent evt, Rendering::CommandBuffer* buffer);
    void RemoveCommandBufferImpl(Rendering::CameraEvent evt, Rendering::CommandBuffer* buffer);
};

// Camera/RenderStageCallback: (Camera) -> void.
struct CameraRenderStageCallback : System::MulticastDelegate
{
};
} // namespace Managed::VorunEngine
