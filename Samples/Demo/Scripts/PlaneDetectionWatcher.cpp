/*
 * Turns the manager's plane count, polled every frame, into a pair of events by comparing it with
 * one remembered flag, planesVisible. Start has to run first, because it starts the session and
 * creates the manager that Update and OnDestroy both use. Subscribers are held in two delegate
 * fields that the add and remove methods edit.
 */
#include "Samples/Demo/Scripts/PlaneDetectionWatcher.h"

#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARPlaneObjectFactory.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/SurfacePlacer.h"

namespace Managed::Demo
{
using VorunEngine::AR::ArSessionInterface;
using VorunEngine::AR::PlaneAnchorManager;
using VorunEngine::AR::PlaneDetection;
using VorunEngine::AR::PlaneObjectFactory;
using VorunEngine::AR::RunOptions;
using VorunEngine::AR::WorldAlignment;
using VorunEngine::AR::WorldTrackingConfig;

void PlaneDetectionWatcher::add_PlanesFound(System::Action* value)
{
    VorunEngine::CombineIntoDelegateField(PlanesFound, value);
}
void PlaneDetectionWatcher::remove_PlanesFound(System::Action* value)
{
    VorunEngine::RemoveFromDelegateField(PlanesFound, value);
}
void PlaneDetectionWatcher::add_PlanesLost(System::Action* value)
{
    VorunEngine::CombineIntoDelegateField(PlanesLost, value);
}
void PlaneDetectionWatcher::remove_PlanesLost(System::Action* value)
{
    VorunEngine::RemoveFromDelegateField(PlanesLost, value);
}

void PlaneDetectionWatcher::Start()
{
    // Starting from "not visible" makes the first frame with a plane count as a transition.
    planesVisible = false;
    RunSession();
    planeManager = NewObject<PlaneAnchorManager>();
    // NewObject and Construct are separate steps, so the manager must be constructed before Update
    // asks it for planes.
    planeManager->Construct();
    PlaneObjectFactory::SetPlanePrefab(planePrefab);
}

// Reads no fields and is registered as public, so a caller can run the session again with this
// same configuration.
void PlaneDetectionWatcher::RunSession()
{
    const WorldTrackingConfig config{WorldAlignment::Gravity, PlaneDetection::Horizontal, false, false};
    NotNull(ArSessionInterface::get_Instance())->RunWorldTrackingWithOptions(config, static_cast<RunOptions>(3));
}

// Relies on Start having created the manager; without it NotNull raises a null reference.
void PlaneDetectionWatcher::OnDestroy() { NotNull(planeManager)->Destroy(); }

// With counts of 0, 2, 3 and 0 on four frames, PlanesFound is raised on the second, nothing on the
// third and PlanesLost on the fourth.
void PlaneDetectionWatcher::Update()
{
    const int32_t planes = NotNull(NotNull(planeManager)->CurrentPlanes())->get_Count();
    if (planes <= 0 && planesVisible)
    {
        // The flag changes before the handlers run, so a handler that fails does not cause the
        // same event again next frame.
        planesVisible = false;
        if (System::Action* handlers = PlanesLost; handlers != nullptr)
            System::TorvicInvokeDelegate(handlers);
    }
    else if (planes > 0 && !planesVisible)
    {
        // Set even when nobody listens, so whoever subscribes later is not told about planes that
        // are already visible and should read the state separately.
        planesVisible = true;
        if (System::Action* handlers = PlanesFound; handlers != nullptr)
            System::TorvicInvokeDelegate(handlers);
    }
}

TORVIC_CLASS(kDemoScriptAssembly, PlaneDetectionWatcher, VorunEngine::MonoBehaviour, "Demo", "PlaneDetectionWatcher",
             kTorvicTypePublic)
{
    using T = PlaneDetectionWatcher;
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    // Both delegates, the manager and the flag are runtime state and marked as not serialized;
    // placer and planePrefab are not.
    Field("PlanesFound", &T::PlanesFound, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("PlanesLost", &T::PlanesLost, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("placer", &T::placer);
    Field("planePrefab", &T::planePrefab);
    Field("planeManager", &T::planeManager, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("planesVisible", &T::planesVisible, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::add_PlanesFound>("add_PlanesFound", kAccessor);
    Method<&T::remove_PlanesFound>("remove_PlanesFound", kAccessor);
    Method<&T::add_PlanesLost>("add_PlanesLost", kAccessor);
    Method<&T::remove_PlanesLost>("remove_PlanesLost", kAccessor);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::RunSession>("RunSession");
    Method<&T::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
