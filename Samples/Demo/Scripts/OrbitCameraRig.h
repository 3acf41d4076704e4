#pragma once
// Demo.OrbitCameraRig, on a camera: follows a target at followDistance, elevation degrees above it
// and orbitAngle degrees around it (kept within 0..360), in the target's frame (mode 0) or the
// world's (mode 1), damped or not. The scroll wheel changes the distance; with a shift key held or
// a touch on the screen, the right button or one moving touch turns, the left button picks a new
// target on the pickable layers, the middle button pans a stand-in target, and two touches pinch
// the distance. Demo.DemoMotion turns (0), swings (1) or circles (other) its object. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::Demo
{
struct OrbitCameraRig : VorunEngine::MonoBehaviour
{
    VorunEngine::Transform* cameraTransform;
    VorunEngine::Transform* panAnchor;
    VorunEngine::Transform* target;
    float followDistance;
    float maxFollowDistance;
    float minFollowDistance;
    float elevation;
    float maxElevation;
    float minElevation;
    float orbitAngle;
    int32_t followMode;
    bool smoothMovement;
    bool smoothRotation;
    bool savedSmoothMovement;
    float movementSmoothing;
    float rotationSmoothing;
    float inputSensitivity;
    VorunEngine::Vector3 velocity;
    VorunEngine::Vector3 desiredPosition;
    float pointerY;
    float pointerX;
    VorunEngine::Vector3 panVector;
    float wheel;

    void Construct();
    void Awake();
    void Start();
    void LateUpdate();
    void ReadInput();
    // Adds the degrees and brings the angle back within 0..360.
    void TurnOrbit(float degrees);

  private:
    void StartPanning();
    void PickTarget();
};

struct DemoMotion : VorunEngine::MonoBehaviour
{
    float speed;
    int32_t range;
    VorunEngine::Transform* ownTransform;
    float phase;
    VorunEngine::Vector3 restEuler;
    VorunEngine::Vector3 restPosition;
    int32_t motion;

    void Construct();
    void Awake();
    void Update();
};
} // namespace Managed::Demo
