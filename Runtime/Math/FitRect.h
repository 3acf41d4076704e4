#pragma once
// Aspect-fit of a source size into a destination, centred (letterboxing or pillarboxing).
#include "Runtime/Math/Rect.h"

#include <cstdint>

// The largest rectangle of the source's aspect inside dw x dh, centred. Signed 32-bit arithmetic,
// divisions truncate toward zero, and a division by 0 gives 0.
RectT<int32_t> FitRectInto(int32_t sourceWidth, int32_t sourceHeight, int32_t destWidth, int32_t destHeight);
