/*
 * Sets the device's projection, view and viewport so that drawing code can place vertices directly
 * in 0..1 or pixel coordinates.
 */
#include "Runtime/Camera/RenderLoops/ScreenSpaceProjections.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView)
{
    Matrix4x4f projection;
    // Edges come from corner plus size: x 100 with width 200 spans 100 to 300.
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    if (setView)
        device.SetViewMatrix(Matrix4x4f::identity);
}

void SetupPixelCoordinatesForDisplay(int32_t)
{
    int32_t width = 0;
    int32_t height = 0;
    if (CameraScreenSizeQuery query = GetCameraScreenSizeQuery())
        query(width, height);
    const Rectf rect(0.0f, 0.0f, float(width), float(height));
    GfxDevice& device = GetGfxDevice();
    // Viewport and matrix are built from the same rectangle, so one unit is one pixel.
    device.SetViewport(RectfToRectInt(rect));
    LoadPixelMatrix(rect, device, true);
}

void SetViewportFromRect(const Rectf& rect) { GetGfxDevice().SetViewport(RectfToRectInt(rect)); }
