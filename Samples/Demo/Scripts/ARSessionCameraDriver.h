#pragma once
// The app's AR scripts ("VorunEngine.AR"): SessionCameraDriver starts a world-tracking session
// and makes an engine camera follow the device camera (local pose and projection from the latest
// frame); CameraClipPlaneSync hands its camera's clip distances to the native side when they
// change. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::VorunEngine::AR
{
struct ArSessionInterface;

struct SessionCameraDriver : MonoBehaviour
{
    Camera* trackedCamera;
    ArSessionInterface* session;
    Material* savedBackgroundMaterial;
    int32_t worldAlignment;
    int32_t planeDetection;
    bool getPointCloudData;
    bool getLightEstimation;

    // Gravity alignment, horizontal planes, point cloud and light estimation on.
    void Construct();
    void Start();
    void Update();
    // Moves the background (its material) from the tracked camera to the new one.
    void SetCamera(Camera* newCamera);
    void AttachToCamera(Camera* camera);
};

// What every camera driver of the app does with its camera: the local pose and projection from
// the session's latest frame, once there is one; the video background (and its material) taken from the tracked
// camera to the new one, which becomes the tracked camera.
void ApplySessionPose(Camera* camera, ArSessionInterface* session);
void MoveVideoBackground(Camera*& trackedCamera, Material*& savedBackgroundMaterial, Camera* newCamera);
void AttachVideoBackground(Camera*& trackedCamera, Material*& savedBackgroundMaterial, Camera* camera);

struct CameraClipPlaneSync : MonoBehaviour
{
    Camera* targetCamera;
    float lastNear;
    float lastFar;

    void Start();
    void Update();
    void Sync();
};
} // namespace Managed::VorunEngine::AR
