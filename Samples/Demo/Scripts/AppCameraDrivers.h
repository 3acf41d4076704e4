#pragma once
// The app's own camera drivers, beside the session's: Demo.OrientationCameraDriver runs an
// orientation-only session (no support check) and makes its camera follow the device from its
// first update; Demo.FrameGatedCameraDriver starts no session and leaves its camera where it is
// until the first frame of a session something else started. Both pose the camera as the
// session's driver does. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"

namespace Managed::VorunEngine::AR
{
struct ArSessionInterface;
}

namespace Managed::Demo
{
struct OrientationCameraDriver : VorunEngine::MonoBehaviour
{
    VorunEngine::Camera* trackedCamera;
    VorunEngine::AR::ArSessionInterface* session;
    VorunEngine::Material* savedBackgroundMaterial;

    void Start();
    void Update();
    void SetCamera(VorunEngine::Camera* newCamera);
    void AttachToCamera(VorunEngine::Camera* camera);
};

struct FrameGatedCameraDriver : VorunEngine::MonoBehaviour
{
    VorunEngine::Camera* trackedCamera;
    bool sessionStarted;
    // The subscribed handler, kept so the first frame removes this very one.
    VorunEngine::AR::ARFrameUpdate* m_OnFirstFrame;

    void Start();
    void Update();
    void OnFirstFrame(VorunEngine::AR::VorunARCamera camera);
};
} // namespace Managed::Demo
