/*
 * Poses a tracked camera from the AR session on each update, through the shared ApplySessionPose.
 * One driver runs the session itself in Start and keeps the interface in a field. The other only
 * subscribes to the static frame event; its handler raises a flag that Update waits for, then
 * unsubscribes. Both do nothing while trackedCamera is null, and only the first falls back to the
 * main camera. The registrations at the end give the runtime the names and access of the members.
 */
#include "Samples/Demo/Scripts/AppCameraDrivers.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARSessionCameraDriver.h"
#include "Samples/Demo/Scripts/ARSessionRecords.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::Demo
{
using VorunEngine::Camera;
using VorunEngine::AR::ARFrameUpdate;
using VorunEngine::AR::ArSessionInterface;
using VorunEngine::AR::AttachVideoBackground;
using VorunEngine::AR::HandlerOn;
using VorunEngine::AR::MoveVideoBackground;
using VorunEngine::AR::OrientationTrackingConfig;
using VorunEngine::AR::VorunARCamera;
using VorunEngine::AR::WorldAlignment;

void OrientationCameraDriver::Start()
{
    // This applies to the whole application, not just to this camera.
    VorunEngine::Application::set_targetFrameRate(60);
    session = ArSessionInterface::get_Instance();
    const OrientationTrackingConfig config{WorldAlignment::Gravity, true, true};
    NotNull(session)->RunOrientationTracking(config);
    // A camera that is already assigned wins. If there is no main camera either, the field stays
    // null and Update skips the pose.
    if (trackedCamera == nullptr)
        trackedCamera = Camera::get_main();
}

void OrientationCameraDriver::Update()
{
    if (trackedCamera != nullptr)
        ApplySessionPose(trackedCamera, session);
}

void OrientationCameraDriver::SetCamera(Camera* newCamera)
{
    MoveVideoBackground(trackedCamera, savedBackgroundMaterial, newCamera);
}

void OrientationCameraDriver::AttachToCamera(Camera* camera)
{
    AttachVideoBackground(trackedCamera, savedBackgroundMaterial, camera);
}

void FrameGatedCameraDriver::Start()
{
    m_OnFirstFrame = HandlerOn<ARFrameUpdate, &FrameGatedCameraDriver::OnFirstFrame>(this);
    ArSessionInterface::add_ARFrameUpdatedEvent(m_OnFirstFrame);
}

// The camera passed in is ignored; only the arrival of a frame matters.
void FrameGatedCameraDriver::OnFirstFrame(VorunARCamera)
{
    // Nothing here clears the flag again, so the camera goes on being posed even if the session
    // later pauses.
    sessionStarted = true;
    // This runs while the event is being raised. That raise goes on with the handler list it has
    // already read, so the removal takes effect from the next frame.
    ArSessionInterface::remove_ARFrameUpdatedEvent(m_OnFirstFrame);
}

void FrameGatedCameraDriver::Update()
{
    // The flag is tested before get_Instance is called, so this driver doesn't create the session
    // object while it waits.
    if (trackedCamera != nullptr && sessionStarted)
        ApplySessionPose(trackedCamera, ArSessionInterface::get_Instance());
}

TORVIC_CLASS(kDemoScriptAssembly, OrientationCameraDriver, VorunEngine::MonoBehaviour, "Demo",
             "OrientationCameraDriver", kTorvicTypePublic)
{
    using T = OrientationCameraDriver;
    Field("trackedCamera", &T::trackedCamera);
    Field("session", &T::session, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("savedBackgroundMaterial", &T::savedBackgroundMaterial, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::SetCamera>("SetCamera");
    Method<&T::AttachToCamera>("AttachToCamera");
}

TORVIC_CLASS(kDemoScriptAssembly, FrameGatedCameraDriver, VorunEngine::MonoBehaviour, "Demo", "FrameGatedCameraDriver",
             kTorvicTypePublic)
{
    using T = FrameGatedCameraDriver;
    Field("trackedCamera", &T::trackedCamera);
    Field("sessionStarted", &T::sessionStarted, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_OnFirstFrame", &T::m_OnFirstFrame, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::OnFirstFrame>("OnFirstFrame", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
