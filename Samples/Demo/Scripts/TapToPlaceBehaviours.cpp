/*
 * Three independent behaviours for objects placed by touch. TapToPlaceSpawner and TapDragPlacer
 * read the first touch each frame and ask PlaneHitUnder for a point on a detected plane; the
 * spawner leaves a randomly tinted copy for each successful tap, while the placer keeps one
 * instance that follows the finger and goes when the touch ends. FallDestroyer removes its own
 * object once its height has changed too far from where it started.
 */
#include "Samples/Demo/Scripts/TapToPlaceBehaviours.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/PlaneHitQuery.h"

#include <cmath>
#include <optional>

namespace Managed::Demo
{
using VorunEngine::Quaternion;
using VorunEngine::Vector3;
using VorunEngine::AR::ArSessionInterface;
using VorunEngine::AR::NotNull;

namespace
{
constexpr char kTintProperty[] = "_Color";

// Ended and cancelled touches are not listed; TapDragPlacer handles them in its default branch.
enum TouchPhase : int32_t
{
    kBegan = 0,
    kMoved = 1,
    kStationary = 2,
};

// The first hit on a plane under the touch, in engine coordinates; nothing when none is hit.
std::optional<Vector3> PlaneHitUnder(const VorunEngine::Touch& touch)
{
    const VorunEngine::Vector2 screen = touch.position;
    // The hit test takes viewport coordinates: with a camera that fills the screen, x = 540 of
    // 1080 becomes 0.5.
    const Vector3 viewport =
        NotNull(VorunEngine::Camera::get_main())->ScreenToViewportPoint({screen.x, screen.y, 0.0f});
    const std::optional<VorunEngine::Matrix4x4> hit = FirstHitAt(viewport.x, viewport.y, kExistingPlaneWithinExtent);
    if (!hit)
        return std::nullopt;
    // The hit is a pose matrix from the AR session, and its position has to be converted before
    // the engine can use it.
    return ArSessionInterface::PositionFromPose(*hit);
}
} // namespace

// One property block is made up front and refilled for each spawn. NewObject is followed by an
// explicit Construct, and SpawnAt relies on both having run.
void TapToPlaceSpawner::Awake()
{
    propertyBlock = VorunEngine::AR::NewObject<VorunEngine::MaterialPropertyBlock>();
    propertyBlock->Construct();
}

void TapToPlaceSpawner::Update()
{
    if (VorunEngine::Input::get_touchCount() <= 0)
        return;
    const VorunEngine::Touch touch = VorunEngine::Input::GetTouch(0);
    // Spawning on the first frame of a touch alone gives one copy per tap, however long the finger
    // stays down.
    if (touch.phase != kBegan)
        return;
    // heightOffset lifts the copy along y; without a plane under the finger nothing is spawned.
    if (const std::optional<Vector3> hit = PlaneHitUnder(touch))
        SpawnAt(hit->x, hit->y + heightOffset, hit->z);
}

void TapToPlaceSpawner::SpawnAt(float x, float y, float z)
{
    auto* copy = reinterpret_cast<VorunEngine::GameObject*>(
        VorunEngine::Object::Instantiate(prefab, {x, y, z}, Quaternion::get_identity()));
    // Each channel is drawn separately, and alpha stays at 1.
    const float red = VorunEngine::Random::Range(0.0f, 1.0f);
    const float green = VorunEngine::Random::Range(0.0f, 1.0f);
    const float blue = VorunEngine::Random::Range(0.0f, 1.0f);
    NotNull(propertyBlock)->SetColor(VorunEngine::AR::ScriptText(kTintProperty), {red, green, blue, 1.0f});
    // The block tints this renderer without giving it a material of its own. The Renderer must sit
    // on the prefab's root object, as GetComponent does not search children.
    NotNull(NotNull(copy)->GetComponent<VorunEngine::Renderer>())->SetPropertyBlock(propertyBlock);
}

void TapDragPlacer::Update()
{
    if (VorunEngine::Input::get_touchCount() <= 0)
        return;
    const VorunEngine::Touch touch = VorunEngine::Input::GetTouch(0);
    switch (touch.phase)
    {
    case kBegan:
        // A touch that begins off any plane creates nothing, and placedInstance stays null for the
        // moves that follow.
        if (const std::optional<Vector3> hit = PlaneHitUnder(touch))
            SpawnAt(hit->x, hit->y, hit->z);
        return;
    case kMoved:
        if (placedInstance == nullptr)
            return;
        // When the finger leaves the plane, the instance waits at its last position.
        if (const std::optional<Vector3> hit = PlaneHitUnder(touch))
        {
            VorunEngine::Transform* moved = NotNull(placedInstance->get_transform());
            // Steps from the current position instead of jumping to the hit, so the instance
            // trails the finger.
            moved->set_position(Vector3::StepTowards(moved->get_position(), *hit, 0.05f));
        }
        return;
    // Needs its own case: in the default branch, a finger held still would destroy the instance.
    case kStationary: return;
    default:
        // The touch is over. Clearing the pointer keeps a later touch that misses the planes from
        // moving a destroyed object.
        VorunEngine::Object::Destroy(placedInstance);
        placedInstance = nullptr;
        return;
    }
}

void TapDragPlacer::SpawnAt(float x, float y, float z)
{
    placedInstance = reinterpret_cast<VorunEngine::GameObject*>(
        VorunEngine::Object::Instantiate(prefab, {x, y, z}, Quaternion::get_identity()));
}

void FallDestroyer::Start() { startHeight = NotNull(get_transform())->get_position().y; }

void FallDestroyer::Update()
{
    // The distance counts in both directions: with a start height of 1 and maxDrop of 2, the
    // object goes below -1 or above 3, while a change of exactly 2 keeps it.
    if (std::fabs(startHeight - NotNull(get_transform())->get_position().y) > maxDrop)
        VorunEngine::Object::Destroy(get_gameObject());
}

TORVIC_CLASS(kDemoScriptAssembly, TapToPlaceSpawner, VorunEngine::MonoBehaviour, "Demo", "TapToPlaceSpawner",
             kTorvicTypePublic)
{
    using T = TapToPlaceSpawner;
    Field("prefab", &T::prefab);
    Field("heightOffset", &T::heightOffset);
    // Created in Awake, so it is left out of serialization, unlike the two fields above that a
    // scene sets.
    Field("propertyBlock", &T::propertyBlock, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::SpawnAt>("SpawnAt");
}

TORVIC_CLASS(kDemoScriptAssembly, TapDragPlacer, VorunEngine::MonoBehaviour, "Demo", "TapDragPlacer", kTorvicTypePublic)
{
    using T = TapDragPlacer;
    Field("prefab", &T::prefab);
    Field("placedInstance", &T::placedInstance, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::SpawnAt>("SpawnAt");
}

TORVIC_CLASS(kDemoScriptAssembly, FallDestroyer, VorunEngine::MonoBehaviour, "Demo", "FallDestroyer", kTorvicTypePublic)
{
    using T = FallDestroyer;
    // The limit comes from the scene, while startHeight is measured in Start and not saved.
    Field("maxDrop", &T::maxDrop);
    Field("startHeight", &T::startHeight, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
