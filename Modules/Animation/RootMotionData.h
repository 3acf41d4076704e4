#pragma once
// The record the animator sends with "OnAnimatorMoveBuiltin" to the components of its game object:
// the root's motion for the frame, which the receiver that carries it out (a rigid body) marks
// consumed, so that no other receiver moves the object again.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct RootMotionData
{
    Vector3f deltaPosition{0.0f, 0.0f, 0.0f};
    Quaternionf targetRotation{0.0f, 0.0f, 0.0f, 1.0f};
    // 1 keeps the body's own vertical speed and gravity, 0 takes the animation's.
    float gravityWeight = 0.0f;
    bool consumed = false;
};
