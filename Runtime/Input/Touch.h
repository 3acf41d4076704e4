#pragma once
// One touch of a frame as scripts read it (the managed VorunEngine.Touch, copied as one block),
// with its phases. The shell's touch table fills them; the input manager and the script API read
// them through the touch source (TouchSource.h).
#include <cstdint>

// TouchPhase: 0 Began, 1 Moved, 2 Stationary, 3 Ended, 4 Canceled (3 and 4 are finished).
inline constexpr int32_t kTouchBegan = 0;
inline constexpr int32_t kTouchMoved = 1;
inline constexpr int32_t kTouchStationary = 2;
inline constexpr int32_t kTouchEnded = 3;
inline constexpr int32_t kTouchCanceled = 4;

// Touch::type of a touch that does not land on the screen (a remote's touch surface).
inline constexpr int32_t kTouchTypeIndirect = 1;

struct TouchVector
{
    float x = 0.0f;
    float y = 0.0f;
};

// The managed VorunEngine.Touch, copied to scripts as one block.
struct Touch
{
    int32_t slotId = 0;
    TouchVector position;
    // As the location view reports it: points, origin at the top left.
    TouchVector viewPosition;
    TouchVector moveDelta;
    float elapsed = 0.0f;
    int32_t tapCount = 0;
    int32_t phase = kTouchCanceled;
    // 0 direct, 1 indirect (kTouchTypeIndirect), 2 stylus.
    int32_t type = 0;
    float pressure = 1.0f;
    float maxPressure = 1.0f;
    float radius = 0.0f;
    float radiusTolerance = 0.0f;
    float altitudeAngle = 0.0f;
    float azimuthAngle = 0.0f;
};
static_assert(sizeof(Touch) == 68);

// Bytes of the managed VorunEngine.Touch record that GetTouch copies.
inline constexpr uint32_t kManagedTouchSize = sizeof(Touch);
