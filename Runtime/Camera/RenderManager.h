#pragma once
// The one record of which cameras exist and which script behaviours receive "OnRenderObject".
// Cameras add themselves to the on-screen or off-screen list (by instance id, ordered by depth)
// when enabled and remove themselves when disabled or destroyed; a behaviour whose script defines
// "OnRenderObject" links its render-object node here. Main thread only.
#include "Runtime/BaseClasses/BehaviourListNode.h"
#include "Runtime/Camera/CameraState.h"
#include "Runtime/Serialize/InstanceID.h"

#include <list>
#include <vector>

class Camera;
class CameraStackRenderingState;

class RenderManager
{
  public:
    using CameraList = std::list<InstanceID>;
    // Sends "OnRenderObject" to one behaviour; installed by the script behaviour class.
    using OnRenderObjectCall = void (*)(Behaviour& behaviour);
    // Culls and renders one camera if it is active, for a display (-1: an off-screen camera);
    // installed by the camera class.
    using RenderCameraCall = void (*)(InstanceID camera, int32_t displayIndex);

    RenderManager();
    // The behaviours still linked are detached (their nodes cleared, not freed).
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    CameraList& GetOnscreenCameras() { return m_OnscreenCameras; }
    CameraList& GetOffscreenCameras() { return m_OffscreenCameras; }

    // Into the off-screen list when the camera has a target texture, else the on-screen list,
    // before the first camera of greater depth (after those of equal depth). While cameras
    // render, additions and removals wait until the walk ends, in the order they were asked.
    void AddCamera(Camera& camera);
    // From both lists.
    void RemoveCamera(Camera& camera);

    // Links the node at the tail, unlinking it first from any list it was in.
    void AddOnRenderObject(BehaviourListNode& node);
    // Each behaviour linked when the walk starts receives the message once, in list order; one
    // linked during the walk waits for the next walk, one unlinked before its turn is skipped.
    void InvokeOnRenderObjectCallbacks();

    static void SetOnRenderObjectCall(OnRenderObjectCall call);

    // Each off-screen camera, then each on-screen camera of the display, in list (depth) order.
    void RenderOffscreenCameras();
    void RenderCameras(int32_t displayIndex);
    static void SetRenderCameraCall(RenderCameraCall call);

    // The camera being rendered, or null; set by the camera around its render call.
    CameraState* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(CameraState* camera) { m_CurrentCamera = camera; }
    // The state of the camera stack being rendered, or null.
    CameraStackRenderingState* GetCurrentStackState() const { return m_CurrentStackState; }
    void SetCurrentStackState(CameraStackRenderingState* state) { m_CurrentStackState = state; }

  private:
    struct PendingChange
    {
        InstanceID camera;
        bool add;
    };
    void RenderEach(const CameraList& cameras, int32_t displayIndex);
    void InsertByDepth(Camera& camera);
    void Erase(InstanceID camera);

    std::vector<PendingChange> m_PendingChanges;
    int32_t m_RenderingDepth = 0;
    CameraList m_OnscreenCameras;
    CameraList m_OffscreenCameras;
    BehaviourListLink m_OnRenderObjectList;
    CameraState* m_CurrentCamera = nullptr;
    CameraStackRenderingState* m_CurrentStackState = nullptr;
};

// Null outside the lifetime that the graphics settings class's start-up and clean-up give it.
RenderManager* GetRenderManager();
void CreateRenderManager();
void DestroyRenderManager();
