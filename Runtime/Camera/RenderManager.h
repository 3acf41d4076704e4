#pragma once
// The one record of which cameras exist, in what order they render, and which script behaviours
// receive "OnRenderObject". Cameras add themselves to the on-screen or off-screen list (by
// instance id, ordered by depth) when enabled and remove themselves when disabled or destroyed; a
// behaviour whose script defines "OnRenderObject" links its render-object node here. Once a frame
// the frame renderer asks for the off-screen list, then for each display's on-screen cameras.
// Camera rendering runs scripts that may add, remove or destroy cameras: changes asked while a
// list renders are queued and applied after it.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/BehaviourListNode.h"
#include "Runtime/Camera/CameraState.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <list>
#include <map>
#include <vector>

class Camera;
struct Projector;
class CameraStackRenderingState;
struct CullResults;

// What a list walk calls outside its own code. The walk culls each camera itself; rendering the
// culled camera is installed by its owner, and the reflection probes and the render pipeline sit
// above the cameras and install theirs. A null entry is skipped.
struct RenderManagerCalls
{
    // Handed on by RenderManagerWalk::RenderCameras to each camera's render call.
    using RenderCallback = void (*)(Camera& camera);

    // Renders what the walk's culling of the camera found (flags kRenderFlagsPerFrame); not
    // called for a camera that its culling scripts disabled.
    void (*renderCamera)(Camera& camera, CullResults& results, int32_t flags, RenderCallback callback) = nullptr;
    // Renders a stereo-enabled camera through its eyes, culling included, in place of the walk's
    // culling and render call; without it such a camera is not rendered.
    void (*renderStereoCamera)(Camera& camera, int32_t flags) = nullptr;
    // Empties the camera's intermediate renderers.
    void (*clearIntermediateRenderers)(Camera& camera) = nullptr;
    // The reflection-probe update of the off-screen walk.
    void (*updateReflectionProbes)() = nullptr;
    // The render pipeline: whether the graphics settings name one, and its managed entry with the
    // cameras it renders.
    bool (*hasRenderPipeline)() = nullptr;
    void (*renderWithPipeline)(const dynamic_array<Camera*>& cameras) = nullptr;
    // The player's render hooks (the canvases' update), run before a camera rendered on its own.
    void (*runPlayerRenderHooks)() = nullptr;
};

class RenderManager
{
  public:
    using CameraList = std::list<InstanceID>;
    // Sends "OnRenderObject" to one behaviour; installed by the script behaviour class.
    using OnRenderObjectCall = void (*)(Behaviour& behaviour);
    // The render flags of the per-frame walks: apply the viewport during set-up.
    static constexpr int32_t kRenderFlagsPerFrame = 4;

    RenderManager();
    // The behaviours still linked are detached (their nodes cleared, not freed).
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    CameraList& GetOnscreenCameras() { return m_OnscreenCameras; }
    CameraList& GetOffscreenCameras() { return m_OffscreenCameras; }

    // Into the off-screen list when the camera has a target texture, else the on-screen list,
    // before the first camera of greater depth (after those of equal depth). While a list
    // renders, the camera waits in the cameras to add.
    void AddCamera(Camera& camera);
    // From both lists (queued while a list renders; applied by id, so a camera destroyed before
    // then still leaves them). Outside rendering, removing the current camera makes the first
    // on-screen camera current. Returns the current camera as it was before the call.
    InstanceID RemoveCamera(Camera& camera);

    // Links the node at the tail, unlinking it first from any list it was in.
    void AddOnRenderObject(BehaviourListNode& node);
    // Each behaviour linked when the walk starts receives the message once, in list order; one
    // linked during the walk waits for the next walk, one unlinked before its turn is skipped.
    void InvokeOnRenderObjectCallbacks();

    static void SetOnRenderObjectCall(OnRenderObjectCall call);
    // Replaces every call of the list walks.
    static void SetCalls(const RenderManagerCalls& calls);
    static const RenderManagerCalls& GetCalls();

    // The per-frame walks over the lists (RenderManagerWalk) mark them: while a list renders,
    // camera changes wait; its end applies them.
    void BeginListWalk() { m_Rendering = true; }
    void EndListWalk();
    bool IsRendering() const { return m_Rendering; }

    // The render-target view of the camera being rendered, or null; set by the camera around its
    // render call.
    CameraState* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(CameraState* camera) { m_CurrentCamera = camera; }
    // The camera being rendered, or the last one (0: none), and the current stack state (null
    // outside a stack).
    InstanceID GetCurrentCameraID() const { return m_CurrentCameraID; }
    void SetCurrentCamera(InstanceID camera, CameraStackRenderingState* stackState);
    CameraStackRenderingState* GetCurrentStackState() const { return m_CurrentStackState; }
    // The stack scope's own begin and end set and clear it.
    void SetCurrentStackState(CameraStackRenderingState* state) { m_CurrentStackState = state; }

    // Every enabled on-screen camera with an automatic aspect recomputes it.
    void OnScreenSizeChanged();

    // Motion vectors: whether an enabled camera of either list asks for them (depth-texture bit
    // 4), and the time update's step that stores each camera's view-projection as its previous.
    bool HasCameraRequestingMotionVectors() const;
    void UpdatePreviousMatrices();

    // The projectors whose nodes a camera's render-node preparation appends, in key order (the
    // projector's instance id). Adding under a key already held replaces that projector.
    void AddProjector(InstanceID key, Projector& projector) { m_Projectors[key] = &projector; }
    void RemoveProjector(InstanceID key) { m_Projectors.erase(key); }
    const std::map<InstanceID, Projector*>& GetProjectors() const { return m_Projectors; }

    // The camera of the id, or null when it no longer resolves to one.
    static Camera* ResolveCamera(InstanceID id);
    // Enabled and in the lists: a camera disabled (or deactivated) by a script drops out of its
    // turn.
    static bool IsCameraEnabled(const Camera& camera);
    template <typename Function> static void ForEachResolvingCamera(const CameraList& list, Function&& function)
    {
        for (InstanceID id : list)
        {
            if (Camera* camera = ResolveCamera(id))
                function(*camera);
        }
    }

  private:
    void ApplyPendingChanges();
    void InsertByDepth(Camera& camera);
    static void EraseAll(CameraList& list, InstanceID camera);

    InstanceID m_CurrentCameraID = kInstanceIDNone;
    CameraList m_OnscreenCameras;
    CameraList m_OffscreenCameras;
    CameraList m_CamerasToAdd;
    CameraList m_CamerasToRemove;
    bool m_Rendering = false;
    std::map<InstanceID, Projector*> m_Projectors;
    BehaviourListLink m_OnRenderObjectList;
    CameraState* m_CurrentCamera = nullptr;
    CameraStackRenderingState* m_CurrentStackState = nullptr;
};

// Null outside the lifetime that the graphics settings class's start-up and clean-up give it.
// While it exists, the render-node preparation appends the nodes of its projectors.
RenderManager* GetRenderManager();
void CreateRenderManager();
void DestroyRenderManager();

// Brings the renderer scene up to date before culling: the particle systems' renderer update, the
// renderer types' updates with their transform changes, the changed lights, the light-probe proxy
// volumes, in that order. The steps of owners above the cameras are installed by them; a missing
// one is skipped.
enum class PrepareSceneStep
{
    ParticleSystems,
    Lights,
    LightProbeProxyVolumes,
    Count,
};
void SetPrepareSceneStep(PrepareSceneStep step, void (*function)());
void PrepareSceneForRendering();

// Empties every camera's intermediate renderers; the batch-mode step of the player loop.
void ClearAllPerCameraIntermediateRenderers();
