#pragma once
// Demo.CentreHitPlacer keeps the model on the detected plane under the screen's centre, hit-tested
// every frame; while no plane is hit it shows a level placement indicator indicatorDistance in
// front of the camera, facing back toward it, and hides it while the camera does not look down at
// all. Demo.FaceCamera turns its object toward the main camera every frame. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Demo
{
enum class PlacementState : int32_t
{
    Initial = 0,
    Searching = 1,
    Placed = 2,
};

struct CentreHitPlacer : VorunEngine::MonoBehaviour
{
    VorunEngine::GameObject* indicator;
    VorunEngine::GameObject* model;
    // Kept in the scene's data; nothing reads it.
    float maxRayDistance;
    float indicatorDistance;
    int32_t state;
    bool indicatorEnabled;

    void Construct();
    void Start();
    void Update();
    int32_t get_State() { return state; }
    void SetState(int32_t s);
    // Places the model at the first hit of the result types at the viewport point.
    bool HitTestAt(float x, float y, int64_t resultType);
};

struct FaceCamera : VorunEngine::MonoBehaviour
{
    void Start() {}
    void Update();
};
} // namespace Managed::Demo
