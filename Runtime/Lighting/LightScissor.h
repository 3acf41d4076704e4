#pragma once
// The device scissor of one point or spot light's pass: the light's normalised screen rectangle
// (or, in single-pass stereo, the union of both eyes') in pixels, and the restore afterwards.
// Main thread.
#include "Runtime/Math/Rect.h"

#include <cstdint>

class GfxDevice;

RectInt LightScissorRectToPixels(const Rectf& normalized, const Rectf& viewport, bool addOffset);
// `rects` holds one rectangle, or two (left eye, right eye) when `hasTwoRects` is set.
void SetLightScissorRect(const Rectf* rects, uint8_t hasTwoRects, const Rectf& viewport, bool addOffset,
                         int32_t targetWidth, int32_t targetHeight, GfxDevice& device);
void RestoreScissor(bool wasEnabled, const RectInt& saved, GfxDevice& device);
