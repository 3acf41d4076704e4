/*
 * Carries the AR session's latest frame over to an engine camera and reports a camera's clip
 * distances back. SessionCameraDriver fetches the session in Start and applies its pose and
 * projection in Update, while SetCamera and AttachToCamera change which camera is followed. The
 * work is done by free functions that take the driver's fields by reference, so other drivers can
 * share them. CameraClipPlaneSync runs independently, and the class descriptions at the end
 * register both types.
 */
#include "Samples/Demo/Scripts/ARSessionCameraDriver.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleInspectorAttributes.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Samples/Demo/Scripts/ARCameraVideoBackground.h"
#include "Samples/Demo/Scripts/ARNativeCalls.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::VorunEngine::AR
{
namespace
{
// The camera's background, moved into `saved` and destroyed; nothing without one.
void TakeBackground(Camera* camera, Material*& saved)
{
    auto* background = NotNull(camera->get_gameObject())->GetComponent<CameraVideoBackground>();
    // Without a background `saved` keeps its value, so a material taken from an earlier camera is
    // still carried on.
    if (background == nullptr)
        return;
    saved = background->get_backgroundMaterial();
    Object::Destroy(background);
}
} // namespace

void SessionCameraDriver::Construct()
{
    worldAlignment = static_cast<int32_t>(WorldAlignment::Gravity);
    planeDetection = static_cast<int32_t>(PlaneDetection::Horizontal);
    getPointCloudData = true;
    getLightEstimation = true;
}

void SessionCameraDriver::Start()
{
    session = ArSessionInterface::get_Instance();
    Application::set_targetFrameRate(60);
    const WorldTrackingConfig config{static_cast<WorldAlignment>(worldAlignment),
                                     static_cast<PlaneDetection>(planeDetection), getPointCloudData,
                                     getLightEstimation};
    // Without support no session is run here, yet `session` is set, so Update can still read from
    // it without raising.
    if (ARNativeCalls::WorldTrackingIsSupported())
        session->RunWorldTrackingConfig(config);
    // A camera chosen beforehand is kept. With no main camera either, the field stays null and
    // Update does nothing.
    if (trackedCamera == nullptr)
        trackedCamera = Camera::get_main();
}

void ApplySessionPose(Camera* camera, ArSessionInterface* session)
{
    // Before the session's first frame its camera is all zeros, a projection nothing can be seen or
    // culled through: the camera keeps its own pose and projection until then.
    const Matrix4x4 projection = NotNull(session)->ReadCameraProjection();
    if (projection.e00 == 0.0f || projection.e11 == 0.0f)
        return;
    // Read after the projection check, so an all-zero pose from before the first frame is not
    // turned into a rotation.
    const Matrix4x4 pose = session->ReadCameraPose();
    Transform* transform = NotNull(NotNull(camera)->get_transform());
    // The conversion flips the z axis between the two coordinate systems: a pose with translation
    // (1, 2, 3) gives the local position (1, 2, -3).
    transform->set_localPosition(ArSessionInterface::PositionFromPose(pose));
    transform->set_localRotation(ArSessionInterface::RotationFromPose(pose));
    camera->set_projectionMatrix(projection);
}

void MoveVideoBackground(Camera*& trackedCamera, Material*& savedBackgroundMaterial, Camera* newCamera)
{
    // The old camera's material has to be in savedBackgroundMaterial before the attach, which
    // hands it to the new camera. With a null new camera it stays saved for a later attach.
    if (trackedCamera != nullptr)
        TakeBackground(trackedCamera, savedBackgroundMaterial);
    AttachVideoBackground(trackedCamera, savedBackgroundMaterial, newCamera);
}

void AttachVideoBackground(Camera*& trackedCamera, Material*& savedBackgroundMaterial, Camera* camera)
{
    // Set before the null check, so passing null ends the tracking.
    trackedCamera = camera;
    if (camera == nullptr)
        return;
    // A background already on this camera replaces the saved material with its own.
    TakeBackground(camera, savedBackgroundMaterial);
    // The old component goes only at the end of the frame, so both exist until then.
    auto* background = NotNull(camera->get_gameObject())->AddComponent<CameraVideoBackground>();
    NotNull(background)->set_backgroundMaterial(savedBackgroundMaterial);
}

void SessionCameraDriver::Update()
{
    if (trackedCamera != nullptr)
        ApplySessionPose(trackedCamera, session);
}

void SessionCameraDriver::SetCamera(Camera* newCamera)
{
    MoveVideoBackground(trackedCamera, savedBackgroundMaterial, newCamera);
}

// Unlike SetCamera, leaves the background of the camera tracked so far where it is.
void SessionCameraDriver::AttachToCamera(Camera* camera)
{
    AttachVideoBackground(trackedCamera, savedBackgroundMaterial, camera);
}

void CameraClipPlaneSync::Start()
{
    targetCamera = GetComponent<Camera>();
    Sync();
}

void CameraClipPlaneSync::Update()
{
    Camera* camera = NotNull(targetCamera);
    // Exact comparison works because lastNear and lastFar are plain copies of the same getters'
    // values, not results of arithmetic.
    if (camera->get_nearClipPlane() != lastNear || camera->get_farClipPlane() != lastFar)
        Sync();
}

void CameraClipPlaneSync::Sync()
{
    Camera* camera = NotNull(targetCamera);
    lastNear = camera->get_nearClipPlane();
    lastFar = camera->get_farClipPlane();
    ArSessionInterface::get_Instance();
    ArSessionInterface::ApplyClipPlanes(lastNear, lastFar);
}

TORVIC_CLASS(kDemoScriptAssembly, SessionCameraDriver, MonoBehaviour, "VorunEngine.AR", "SessionCameraDriver",
             kTorvicTypePublic)
{
    using T = SessionCameraDriver;
    Field("trackedCamera", &T::trackedCamera);
    Field("session", &T::session, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("savedBackgroundMaterial", &T::savedBackgroundMaterial, kTorvicFieldPrivate);
    // 17 is the byte length of the header text and has to change with it.
    Field("worldAlignment", &T::worldAlignment)
        .Attribute<InspectorHeaderAttribute>(
            [](InspectorHeaderAttribute* attribute)
            { attribute->Construct(torvic_string_new_utf8("AR Config Options", 17)); });
    Field("planeDetection", &T::planeDetection);
    Field("getPointCloudData", &T::getPointCloudData);
    Field("getLightEstimation", &T::getLightEstimation);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::SetCamera>("SetCamera");
    Method<&T::AttachToCamera>("AttachToCamera");
}

TORVIC_CLASS(kDemoScriptAssembly, CameraClipPlaneSync, MonoBehaviour, "VorunEngine.AR", "CameraClipPlaneSync",
             kTorvicTypePublic)
{
    using T = CameraClipPlaneSync;
    Field("targetCamera", &T::targetCamera, kTorvicFieldPrivate);
    Field("lastNear", &T::lastNear, kTorvicFieldPrivate);
    Field("lastFar", &T::lastFar, kTorvicFieldPrivate);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::Sync>("Sync");
}
} // namespace Managed::VorunEngine::AR
