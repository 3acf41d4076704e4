/*
 * Sets up the graphics device so that a repaint draws into the area of the top GUI clip. The
 * target size is found first; the clip's size, offsets and scroll and the GUI matrix then give one
 * combined projection, and the visible rectangle is set as the clip rectangle at the end. Nothing
 * is kept here between calls, so the setup has to be repeated when the clip stack or the target
 * changes. Without a device or with an empty target the device is left untouched.
 */
#include "Modules/IMGUI/Module/GUIRepaintSetup.h"

#include "Modules/IMGUI/Clip/GUIClipStack.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Module/GUITextureDrawing.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Input/GUIEvent.h"

#include <algorithm>
#include <cmath>

namespace
{
// The point as (x, y, 0, 1) through the matrix, divided by w; (0, 0) when w is about zero.
Vector2f MapPoint(const Matrix4x4f& m, const Vector2f& p)
{
    // The z column is skipped because z is 0. For an affine matrix w is 1 and the division changes
    // nothing.
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) > 0.0000001f)
        return Vector2f(x / w, y / w);
    return Vector2f(0.0f, 0.0f);
}

// The orthographic projection over the bounds (near -1, far 100) times the view matrix becomes the
// device's projection; the view matrix becomes the identity.
void LoadGUIPixelMatrix(GfxDevice& device, const Matrix4x4f& view, float left, float right, float bottom, float top)
{
    Matrix4x4f projection;
    projection.SetOrtho(left, right, bottom, top, -1.0f, 100.0f);
    projection *= view;
    device.SetProjectionMatrix(projection);
    // The view is already part of the projection; leaving one here would apply it twice.
    device.SetViewMatrix(Matrix4x4f::identity);
}

// Gives 0 by 0 when there is neither a render texture nor a screen size query, which the caller
// takes as nothing to draw on.
void TargetSize(float& width, float& height)
{
    if (const RenderTexture* target = RenderTexture::GetActive(0))
    {
        width = float(target->GetWidth());
        height = float(target->GetHeight());
        return;
    }
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    if (CameraScreenSizeQuery query = GetCameraScreenSizeQuery())
        query(screenWidth, screenHeight);
    width = float(screenWidth);
    height = float(screenHeight);
}
} // namespace

void PrepareGUIRepaintDrawing(const GUIClipStack& stack, const GUIEvent& event)
{
    if (!IsGfxDevice())
        return;
    float targetWidth = 0.0f;
    float targetHeight = 0.0f;
    TargetSize(targetWidth, targetHeight);
    // Must come before the scale, which divides by both sizes.
    if (targetWidth <= 0.0f || targetHeight <= 0.0f)
        return;
    const GUIClipEntry& top = stack.GetTopClip();
    const Matrix4x4f& effective = stack.GetEffectiveMatrix();
    const Vector2f origin(top.clipRect.x - top.globalOffset.x, top.clipRect.y - top.globalOffset.y);
    // The share of the target that the clip covers: 200 wide on a target of 800 gives 0.25. A
    // negative size counts as 0.
    const Vector3f scale(std::max(top.clipRect.width, 0.0f) / targetWidth,
                         std::max(top.clipRect.height, 0.0f) / targetHeight, 1.0f);
    const Vector2f mappedOrigin = MapPoint(effective, origin);
    Matrix4x4f placement;
    placement.SetScale(scale);
    placement.Get(0, 3) = scale.x * mappedOrigin.x;
    placement.Get(1, 3) = scale.y * mappedOrigin.y;

    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectfToRectInt(Rectf(0.0f, 0.0f, targetWidth, targetHeight)));
    const Vector2f scrolled = MapPoint(effective, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y));
    const DisplayGUIState* state = GetDisplayGUIState(event.displayIndex);
    // Falls back to 1 so that the divisions below never meet a zero.
    const float pixelsPerPoint = state != nullptr && state->pixelsPerPoint > 0.0f ? state->pixelsPerPoint : 1.0f;
    const float left = scale.x * scrolled.x;
    // In points: a clip 300 pixels wide at 2 pixels per point spans 150.
    const float right = left + top.clipRect.width / pixelsPerPoint;
    const float topEdge = scale.y * scrolled.y;
    const float bottom = topEdge + top.clipRect.height / pixelsPerPoint;
    // Points go through the GUI matrix first and the placement second.
    Matrix4x4f view = placement;
    view *= effective;
    LoadGUIPixelMatrix(device, view, left, right, bottom, topEdge);
    SetGUIClipRect(stack.GetVisibleRect());
}
