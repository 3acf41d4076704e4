#pragma once
// Demo.PlaneDetectionWatcher runs world tracking with horizontal plane detection, keeps the plane
// objects through a plane-anchor manager, and raises PlanesFound when the first plane shows up and
// PlanesLost when the last one goes: on transitions only, at most one a frame. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Samples/Demo/Scripts/ARPlaneAnchorManager.h"

namespace Managed::Demo
{
struct SurfacePlacer;

struct PlaneDetectionWatcher : VorunEngine::MonoBehaviour
{
    System::Action* PlanesFound;
    System::Action* PlanesLost;
    SurfacePlacer* placer;
    VorunEngine::GameObject* planePrefab;
    VorunEngine::AR::PlaneAnchorManager* planeManager;
    bool planesVisible;

    void add_PlanesFound(System::Action* value);
    void remove_PlanesFound(System::Action* value);
    void add_PlanesLost(System::Action* value);
    void remove_PlanesLost(System::Action* value);
    void Start();
    void RunSession();
    void OnDestroy();
    void Update();
};
} // namespace Managed::Demo
