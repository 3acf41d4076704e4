/*
 * Casts a hit test through the middle of the screen every frame and shows either the model on the
 * plane it hits or an indicator floating before the camera. Update drives everything: HitTestAt
 * moves the model, SetState switches between the two objects, and the rest of Update poses the
 * indicator when there was no hit. Start sets the first state, and both objects must be assigned
 * before it runs. A second small component keeps its object turned to the main camera.
 */
#include "Samples/Demo/Scripts/CentreHitPlacer.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/FormatString.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/PlaneHitQuery.h"

namespace Managed::Demo
{
using VorunEngine::Camera;
using VorunEngine::Quaternion;
using VorunEngine::Vector3;
using VorunEngine::AR::ArSessionInterface;
using VorunEngine::AR::NotNull;

void CentreHitPlacer::Construct()
{
    maxRayDistance = 30.0f;
    indicatorDistance = 0.5f;
}

void CentreHitPlacer::Start()
{
    SetState(static_cast<int32_t>(PlacementState::Initial));
    indicatorEnabled = true;
}

// The model and the indicator are switched as a pair, so one is on and the other off after each
// call. Any state other than Placed shows the indicator.
void CentreHitPlacer::SetState(int32_t s)
{
    state = s;
    const bool placed = s == static_cast<int32_t>(PlacementState::Placed);
    NotNull(model)->SetActive(placed);
    NotNull(indicator)->SetActive(!placed);
}

bool CentreHitPlacer::HitTestAt(float x, float y, int64_t resultType)
{
    const std::optional<VorunEngine::Matrix4x4> hit = FirstHitAt(x, y, resultType);
    // Without a hit the model keeps its last pose.
    if (!hit)
        return false;
    const VorunEngine::Matrix4x4 world = *hit;
    VorunEngine::Transform* placed = NotNull(NotNull(model)->get_transform());
    const Vector3 position = ArSessionInterface::PositionFromPose(world);
    placed->set_position(position);
    placed->set_rotation(ArSessionInterface::RotationFromPose(world));
    const EngineString line =
        FormatString("CentreHitPlacer: model at (%.3f, %.3f, %.3f)", position.x, position.y, position.z);
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(VorunEngine::AR::ScriptText(line.c_str())));
    return true;
}

void CentreHitPlacer::Update()
{
    Camera* camera = NotNull(Camera::get_main());
    // The halves are integer divisions, so a 641 by 961 screen gives 320 and 480. The third
    // component is the distance from the camera that ScreenToWorldPoint uses below.
    const Vector3 centre{static_cast<float>(VorunEngine::Screen::get_width() / 2),
                         static_cast<float>(VorunEngine::Screen::get_height() / 2), indicatorDistance};
    const Vector3 viewport = camera->ScreenToViewportPoint(centre);
    // Result types are tried in list order and the first one that hits ends the frame.
    for (int64_t type : {kExistingPlaneWithinExtent})
        if (HitTestAt(viewport.x, viewport.y, type))
        {
            SetState(static_cast<int32_t>(PlacementState::Placed));
            return;
        }
    if (!indicatorEnabled)
        return;
    // This also runs after a placement: once the centre no longer hits a plane, the model is
    // hidden again.
    SetState(static_cast<int32_t>(PlacementState::Searching));
    VorunEngine::Transform* eye = NotNull(camera->get_transform());
    // The dot product is positive only when the view has a downward part; a level camera gives 0.
    // SetState has just switched the indicator on, so it must be switched off after that call, not
    // before.
    if (!(Vector3::Dot(eye->get_forward(), Vector3::get_down()) > 0.0f))
    {
        indicator->SetActive(false);
        return;
    }
    VorunEngine::Transform* shown = NotNull(indicator->get_transform());
    shown->set_position(camera->ScreenToWorldPoint(centre));
    const Vector3 toIndicator = Vector3::op_Subtraction(shown->get_position(), eye->get_position());
    const Vector3 up = Vector3::get_up();
    // The double cross product removes the vertical part and reverses the rest. For an indicator
    // at (0, -0.3, 0.4) from the eye, the inner product is (-0.4, 0, 0) and the outer one (0, 0,
    // -0.4): level and pointing back at the camera.
    const Vector3 back = Vector3::Cross(Vector3::Cross(toIndicator, up), up);
    shown->set_rotation(Quaternion::LookRotation(back, up));
}

void FaceCamera::Update()
{
    // The main camera is looked up every frame, so a change of main camera is followed.
    NotNull(get_transform())->LookAt(NotNull(Camera::get_main())->get_transform(), Vector3::get_up());
}

TORVIC_CLASS(kDemoScriptAssembly, PlacementState, System::Enum, "Demo", "PlacementState",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("Initial", PlacementState::Initial);
    Value("Searching", PlacementState::Searching);
    Value("Placed", PlacementState::Placed);
}

TORVIC_CLASS(kDemoScriptAssembly, CentreHitPlacer, VorunEngine::MonoBehaviour, "Demo", "CentreHitPlacer",
             kTorvicTypePublic)
{
    using T = CentreHitPlacer;
    Field("indicator", &T::indicator);
    Field("model", &T::model);
    Field("maxRayDistance", &T::maxRayDistance);
    Field("indicatorDistance", &T::indicatorDistance);
    // Both are runtime state that Start sets anew.
    Field("state", &T::state, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("indicatorEnabled", &T::indicatorEnabled, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::get_State>("get_State");
    Method<&T::SetState>("SetState");
    Method<&T::HitTestAt>("HitTestAt");
}

TORVIC_CLASS(kDemoScriptAssembly, FaceCamera, VorunEngine::MonoBehaviour, "Demo", "FaceCamera", kTorvicTypePublic)
{
    Method<&FaceCamera::Start>("Start", kTorvicMethodPrivate);
    Method<&FaceCamera::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
