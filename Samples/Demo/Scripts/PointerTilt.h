#pragma once
// Demo.PointerTilt turns its object a little toward the pointer: up to tiltRange.x degrees of yaw
// and tiltRange.y of pitch at the screen's edges, eased toward the pointer at five times the frame
// time, about the rotation it had at start. Demo.DefaultOnFlag holds one flag, on by default, and
// Demo.PlainRecord nothing; no code reads either. Every frame, main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"

namespace Managed::Demo
{
struct PointerTilt : VorunEngine::MonoBehaviour
{
    VorunEngine::Vector2 tiltRange;
    VorunEngine::Transform* target;
    VorunEngine::Quaternion restRotation;
    VorunEngine::Vector2 smoothedPointer;

    void Construct() { tiltRange = {5.0f, 3.0f}; }
    void Start();
    void Update();
};

struct DefaultOnFlag : VorunEngine::MonoBehaviour
{
    bool enabledByDefault;

    void Construct() { enabledByDefault = true; }
};

struct PlainRecord : System::Object
{
};
} // namespace Managed::Demo
