/*
 * Places a camera around a target each frame and moves demo objects. LateUpdate first lets
 * ReadInput change the distance, angles, mode or target, then turns these into a desired position,
 * moves the camera there and finally aims it. The target is either a real object or the rig's own
 * anchor, which stands in for it while panning; StartPanning and PickTarget switch between the two
 * and save and restore the smoothing setting. The second script records its rest pose in Awake and
 * derives its swing and its positions from it.
 */
#include "Samples/Demo/Scripts/OrbitCameraRig.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleQualitySettings.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/physics/PhysicsModuleRaycast.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <cmath>

namespace Managed::Demo
{
using VorunEngine::Input;
using VorunEngine::Mathf;
using VorunEngine::Quaternion;
using VorunEngine::Transform;
using VorunEngine::Vector3;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
constexpr char kPanAnchorName[] = "Orbit Target";
constexpr int32_t kLeftShift = 304;
constexpr int32_t kRightShift = 303;
constexpr int32_t kKeyI = 105;
constexpr int32_t kKeyF = 102;
constexpr int32_t kKeyS = 115;
// Layers 10, 11, 12 and 14.
constexpr int32_t kPickableLayers = 23552;
constexpr float kPickDistance = 300.0f;
constexpr int32_t kTouchMoved = 1;

// The object is allocated raw, so Construct has to run before its transform is asked for.
Transform* NewAnchor()
{
    auto* anchor = VorunEngine::AR::NewObject<VorunEngine::GameObject>();
    anchor->Construct(ScriptText(kPanAnchorName));
    return anchor->get_transform();
}
} // namespace

// Fills in the defaults that differ per setting; minElevation, followMode and smoothRotation are
// not assigned here.
void OrbitCameraRig::Construct()
{
    followDistance = 30.0f;
    maxFollowDistance = 100.0f;
    minFollowDistance = 2.0f;
    elevation = 30.0f;
    maxElevation = 85.0f;
    orbitAngle = 0.0f;
    smoothMovement = true;
    movementSmoothing = 25.0f;
    rotationSmoothing = 5.0f;
    inputSensitivity = 2.0f;
}

void OrbitCameraRig::Awake()
{
    // A vSync count of 1 or more asks for 60 frames per second, a count of 0 passes -1.
    VorunEngine::Application::set_targetFrameRate(VorunEngine::QualitySettings::get_vSyncCount() >= 1 ? 60 : -1);
    const int32_t platform = VorunEngine::Application::get_platform();
    // With simulation off on these platforms, a finger does not also count as a held mouse button
    // in ReadInput, where button 0 would pick a target.
    if (platform == 8 || platform == 11)
        Input::set_simulateMouseWithTouches(false);
    cameraTransform = get_transform();
    // Saved up front so that PickTarget has a valid setting to restore even if no pan has happened
    // yet.
    savedSmoothMovement = smoothMovement;
}

void OrbitCameraRig::Start()
{
    // An assigned target is kept, and the anchor is then created by the first pan instead.
    if (target != nullptr)
        return;
    panAnchor = NewAnchor();
    target = panAnchor;
}

// Adds or removes a single turn, which is enough while the angle starts in range and the change is
// at most 360 degrees. From 0, a turn of -10 gives 350; exactly 360 is left as it is.
void OrbitCameraRig::TurnOrbit(float degrees)
{
    orbitAngle += degrees;
    if (orbitAngle > 360.0f)
        orbitAngle -= 360.0f;
    if (orbitAngle < 0.0f)
        orbitAngle += 360.0f;
}

// Hands the camera over from the followed object to the anchor. The anchor takes on the object's
// position and rotation before it becomes the target, so the view does not jump. Must not be
// called while the anchor is already the target: smoothing is off by then, and saving it again
// would lose the user's setting.
void OrbitCameraRig::StartPanning()
{
    Transform* followed = NotNull(target);
    NotNull(panAnchor)->set_position(followed->get_position());
    panAnchor->set_rotation(followed->get_rotation());
    target = panAnchor;
    savedSmoothMovement = smoothMovement;
    // Damping would make the camera trail behind the drag; PickTarget turns it back on if it was
    // on before.
    smoothMovement = false;
}

// Casts a ray from the main camera through the pointer. A miss changes nothing. A hit on the
// current target resets just the orbit angle, while a hit on another object also makes it the
// target and restores the smoothing saved before panning. It runs on every frame the button is
// held, so the angle stays reset while the ray keeps hitting.
void OrbitCameraRig::PickTarget()
{
    const VorunEngine::Vector3 pointer = Input::get_mousePosition();
    const VorunEngine::Ray ray =
        NotNull(VorunEngine::Camera::get_main())->ScreenPointToRay(VorunEngine::Vector2{pointer.x, pointer.y});
    VorunEngine::RaycastHit hit{};
    if (!VorunEngine::Physics::Raycast(ray.origin, ray.direction, hit, kPickDistance, kPickableLayers))
        return;
    Transform* picked = hit.get_transform();
    orbitAngle = 0.0f;
    if (picked == target)
        return;
    target = picked;
    smoothMovement = savedSmoothMovement;
}

// Turns one frame of input into changes of the rig's state. Movements of 0.01 or less are ignored
// throughout, which keeps jitter from moving the camera.
void OrbitCameraRig::ReadInput()
{
    panVector = Vector3{0, 0, 0};
    wheel = Input::GetAxis(ScriptText("Mouse ScrollWheel"));
    const int32_t touches = Input::get_touchCount();
    const bool shift = Input::GetKeyInt(kLeftShift) || Input::GetKeyInt(kRightShift);
    if (shift || touches > 0)
    {
        // An axis value of 0.2 moves the camera 1 unit through the wheel step at the end, and 10
        // units once scaled here.
        wheel *= 10.0f;
        if (Input::GetKeyDownInt(kKeyI))
            followMode = 1;
        if (Input::GetKeyDownInt(kKeyF))
            followMode = 0;
        if (Input::GetKeyDownInt(kKeyS))
            smoothMovement = !smoothMovement;
        if (Input::GetMouseButton(1))
        {
            pointerY = Input::GetAxis(ScriptText("Mouse Y"));
            pointerX = Input::GetAxis(ScriptText("Mouse X"));
            // Moving the pointer up lowers the camera: a movement of 5 at sensitivity 2 takes an
            // elevation of 30 down to 20.
            if (std::fabs(pointerY) > 0.01f)
                elevation = Mathf::Clamp(elevation - pointerY * inputSensitivity, minElevation, maxElevation);
            if (std::fabs(pointerX) > 0.01f)
                TurnOrbit(pointerX * inputSensitivity);
        }
        // The count is tested first, so touch 0 is asked for only when it exists. Two fingers are
        // left to the pinch below.
        if (touches == 1 && Input::GetTouch(0).get_phase() == kTouchMoved)
        {
            // Touch movement has its own factor of 0.1 and ignores inputSensitivity: 20 units of
            // movement turn by 2 degrees.
            const VorunEngine::Vector2 delta = Input::GetTouch(0).get_positionDelta();
            if (std::fabs(delta.y) > 0.01f)
                elevation = Mathf::Clamp(elevation - 0.1f * delta.y, minElevation, maxElevation);
            if (std::fabs(delta.x) > 0.01f)
                TurnOrbit(0.1f * delta.x);
        }
        if (Input::GetMouseButton(0))
            PickTarget();
        if (Input::GetMouseButton(2))
        {
            // Either branch leaves the anchor as the target. When it already is, StartPanning is
            // skipped so the saved smoothing survives a drag lasting many frames.
            if (panAnchor == nullptr)
            {
                panAnchor = NewAnchor();
                StartPanning();
            }
            else if (panAnchor != target)
                StartPanning();
            pointerY = Input::GetAxis(ScriptText("Mouse Y"));
            pointerX = Input::GetAxis(ScriptText("Mouse X"));
            // The pointer movement is taken along the camera's own axes and turned into world
            // space. The anchor moves the opposite way, so the scene appears to follow the
            // pointer.
            panVector = NotNull(cameraTransform)->TransformDirection({pointerX, pointerY, 0.0f});
            panAnchor->Translate(Vector3::op_UnaryNegation(panVector), VorunEngine::Space::World);
        }
        if (touches == 2)
        {
            VorunEngine::Touch first = Input::GetTouch(0);
            VorunEngine::Touch second = Input::GetTouch(1);
            // Subtracting each finger's last movement gives where it was before, so no positions
            // need to be stored between frames.
            const VorunEngine::Vector2 firstBefore =
                VorunEngine::Vector2::op_Subtraction(first.get_position(), first.get_positionDelta());
            const VorunEngine::Vector2 secondBefore =
                VorunEngine::Vector2::op_Subtraction(second.get_position(), second.get_positionDelta());
            // Positive when the fingers close in, which moves the camera away: a gap shrinking
            // from 200 to 160 gives 40, and so adds 10 to the distance.
            const float change = VorunEngine::Vector2::Distance(firstBefore, secondBefore) -
                                 VorunEngine::Vector2::Distance(first.get_position(), second.get_position());
            if (std::fabs(change) > 0.01f)
                followDistance = Mathf::Clamp(followDistance + 0.25f * change, minFollowDistance, maxFollowDistance);
        }
    }
    // Outside the shift and touch block, so the plain wheel works by itself. A positive wheel
    // value brings the camera closer.
    if (std::fabs(wheel) > 0.01f)
        followDistance = Mathf::Clamp(followDistance - 5.0f * wheel, minFollowDistance, maxFollowDistance);
}

// Input is read first so that this frame's changes, a new target included, already count in the
// placement. Without a target the camera stays where it is.
void OrbitCameraRig::LateUpdate()
{
    ReadInput();
    if (target == nullptr)
        return;
    // Starts straight behind the target and turns by the two angles. At distance 30, elevation 30
    // and angle 0 the offset is about (0, 15, -26).
    const Vector3 offset =
        Quaternion::op_Multiply(Quaternion::Euler(elevation, orbitAngle, 0.0f), Vector3{0.0f, 0.0f, -followDistance});
    // Mode 0 passes the offset through the target's rotation, so the camera swings round with it;
    // mode 1 ignores that rotation. Other values leave the last desired position in force.
    if (followMode == 0)
        desiredPosition = Vector3::op_Addition(target->get_position(), target->TransformDirection(offset));
    else if (followMode == 1)
        desiredPosition = Vector3::op_Addition(target->get_position(), offset);
    Transform* eye = NotNull(cameraTransform);
    // The velocity is a field because the damping carries it from one frame to the next.
    if (smoothMovement)
        eye->set_position(Vector3::DampTowards(eye->get_position(), desiredPosition, velocity,
                                               movementSmoothing * VorunEngine::Time::get_fixedDeltaTime()));
    else
        eye->set_position(desiredPosition);
    if (smoothRotation)
    {
        // Aims from the position just set, so the move has to come before this.
        const Quaternion look =
            Quaternion::LookRotation(Vector3::op_Subtraction(target->get_position(), eye->get_position()));
        // The blend factor is capped at 1: at smoothing 5, a frame of 0.1 s covers half the way,
        // and frames of 0.2 s or longer cover all of it.
        eye->set_rotation(Quaternion::Lerp(eye->get_rotation(), look,
                                           Mathf::Clamp01(rotationSmoothing * VorunEngine::Time::get_deltaTime())));
    }
    else
        eye->LookAt(target);
}

void DemoMotion::Construct()
{
    speed = 5.0f;
    range = 15;
}

// The rest pose is taken once, so the motions that start from it do not build up drift over time.
void DemoMotion::Awake()
{
    ownTransform = get_transform();
    restEuler = ownTransform->get_eulerAngles();
    restPosition = ownTransform->get_position();
}

void DemoMotion::Update()
{
    const float frameTime = VorunEngine::Time::get_deltaTime();
    Transform* own = NotNull(ownTransform);
    // Turning adds to the current rotation and leaves phase alone, so it needs no rest pose.
    if (motion == 0)
    {
        own->Rotate(0.0f, speed * frameTime, 0.0f);
        return;
    }
    phase += speed * frameTime;
    // The sine swings the yaw by up to range degrees either side of rest, 15 by default, with x
    // and z held at their rest angles.
    if (motion == 1)
        own->set_rotation(
            Quaternion::Euler(restEuler.x, restEuler.y + std::sin(phase) * static_cast<float>(range), restEuler.z));
    else
        own->set_position(Vector3::op_Addition(restPosition, Vector3{15.0f * std::cos(0.95f * phase), 0.0f, 10.0f}));
}

TORVIC_CLASS(kDemoScriptAssembly, OrbitCameraRig, VorunEngine::MonoBehaviour, "Demo", "OrbitCameraRig",
             kTorvicTypePublic)
{
    using T = OrbitCameraRig;
    // The private, unserialized entries hold run-time state that the script sets for itself; those
    // without flags are its settings.
    Field("cameraTransform", &T::cameraTransform, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("panAnchor", &T::panAnchor, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("target", &T::target);
    Field("followDistance", &T::followDistance);
    Field("maxFollowDistance", &T::maxFollowDistance);
    Field("minFollowDistance", &T::minFollowDistance);
    Field("elevation", &T::elevation);
    Field("maxElevation", &T::maxElevation);
    Field("minElevation", &T::minElevation);
    Field("orbitAngle", &T::orbitAngle);
    Field("followMode", &T::followMode);
    Field("smoothMovement", &T::smoothMovement);
    Field("smoothRotation", &T::smoothRotation);
    Field("savedSmoothMovement", &T::savedSmoothMovement, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("movementSmoothing", &T::movementSmoothing);
    Field("rotationSmoothing", &T::rotationSmoothing);
    Field("inputSensitivity", &T::inputSensitivity);
    Field("velocity", &T::velocity, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("desiredPosition", &T::desiredPosition, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("pointerY", &T::pointerY, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("pointerX", &T::pointerX, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("panVector", &T::panVector, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("wheel", &T::wheel, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&T::Construct>();
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
    Method<&T::ReadInput>("ReadInput", kTorvicMethodPrivate);
    Method<&T::TurnOrbit>("TurnOrbit", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, DemoMotion, VorunEngine::MonoBehaviour, "Demo", "DemoMotion", kTorvicTypePublic)
{
    using T = DemoMotion;
    Field("speed", &T::speed);
    Field("range", &T::range);
    Field("ownTransform", &T::ownTransform, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("phase", &T::phase, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("restEuler", &T::restEuler, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("restPosition", &T::restPosition, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("motion", &T::motion);
    Constructor<&T::Construct>();
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
