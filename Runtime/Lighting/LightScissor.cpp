/*
 * Turns a light's normalised screen rectangle into pixels and sets it as the device scissor.
 * Without single-pass stereo one eye's rectangle is used; with it, both eyes get the union of the
 * two, moved sideways for the second eye in mode 1.
 */
#include "Runtime/Lighting/LightScissor.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>

namespace
{
bool IsEmpty(const RectInt& rect) { return rect.width < 1 || rect.height < 1; }

RectInt Union(const RectInt& a, const RectInt& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    // Works on edges, not sizes: (10, 20, 20, 20) and (20, 10, 30, 20) reach right 50 and top 40,
    // giving (10, 10, 40, 30).
    const int32_t x = std::min(a.x, b.x);
    const int32_t y = std::min(a.y, b.y);
    const int32_t right = std::max(a.x + a.width, b.x + b.width);
    const int32_t top = std::max(a.y + a.height, b.y + b.height);
    return RectInt(x, y, right - x, top - y);
}
} // namespace

RectInt LightScissorRectToPixels(const Rectf& normalized, const Rectf& viewport, bool addOffset)
{
    Rectf pixels(normalized.x * viewport.width, normalized.y * viewport.height, normalized.width * viewport.width,
                 normalized.height * viewport.height);
    if (addOffset)
    {
        pixels.x += viewport.x;
        pixels.y += viewport.y;
    }
    return RectfToRectInt(pixels);
}

void SetLightScissorRect(const Rectf* rects, uint8_t hasTwoRects, const Rectf& viewport, bool addOffset,
                         int32_t targetWidth, int32_t targetHeight, GfxDevice& device)
{
    const int32_t stereoMode = device.GetSinglePassStereo();
    if (stereoMode == 0)
    {
        // The second rectangle may be read only when hasTwoRects is set.
        const int32_t eye = hasTwoRects != 0 && device.GetActiveStereoEye() == 1 ? 1 : 0;
        device.SetScissorRect(LightScissorRectToPixels(rects[eye], viewport, addOffset));
        return;
    }
    const RectInt first = LightScissorRectToPixels(rects[0], viewport, addOffset);
    const RectInt second = hasTwoRects != 0 ? LightScissorRectToPixels(rects[1], viewport, addOffset) : first;
    RectInt pair[2] = {Union(first, second), Union(first, second)};
    // The second eye starts at half the target width: 1920 shifts x by 960, while a width of 0 is
    // raised to 1 and shifts by 0.
    if (stereoMode == 1)
        pair[1].x += std::max(targetWidth, 1) / 2;
    device.SetStereoScissorRects(pair);
}

void RestoreScissor(bool wasEnabled, const RectInt& saved, GfxDevice& device)
{
    if (wasEnabled)
        device.SetScissorRect(saved);
    else
        device.DisableScissor();
}
