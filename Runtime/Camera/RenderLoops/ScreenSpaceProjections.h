#pragma once
// Projections for drawing in normalised or pixel screen space. Main thread (the device's).
#include "Runtime/Math/Rect.h"

#include <cstdint>

class GfxDevice;

// Orthographic (0..1 in x and y, near..far) with an identity view.
void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane);
// Orthographic over the rectangle (depth -1..100); the view becomes identity when asked.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView);
// The display's pixel rectangle as viewport and pixel matrix. One display exists: every index
// is the screen.
void SetupPixelCoordinatesForDisplay(int32_t displayIndex);
// The device viewport becomes the rectangle, rounded with RectfToRectInt.
void SetViewportFromRect(const Rectf& rect);
