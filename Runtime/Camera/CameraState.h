#pragma once
// What render targets and the temporary pool ask of the camera that is rendering: its pixel size,
// whether it is inside its render call, its screen viewport and the viewport of each stereo eye.
// The render manager holds the current one; the camera class implements it. Main thread.
#include "Runtime/Math/Rect.h"

#include <cstdint>

class CameraState
{
  public:
    virtual ~CameraState() = default;

    virtual int32_t GetPixelWidth() const = 0;
    virtual int32_t GetPixelHeight() const = 0;
    // Set while the camera renders; render targets then take its viewports.
    virtual bool IsRendering() const = 0;
    // In screen pixels.
    virtual Rectf GetScreenViewportRect() const = 0;
    // Normalised (0 to 1) for eye 0 or 1, scaled by callers to their target's size.
    virtual Rectf GetEyeViewportRect(int32_t eye) const = 0;
};
