#pragma once
// VorunEngine.RectTransformUtility: geometry between screens, cameras and rect transforms. Three
// members forward to the canvas module; the rest are computed here, each rect transform value
// read and written through its own accessor. A null camera stands for a screen-space overlay
// canvas, whose world coordinates are screen pixels. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct RectTransformUtility : System::Object
{
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam);
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
    // Without a live camera: from (x, y, -100) along +z.
    static Ray RayFromScreenPoint(Camera* cam, Vector2 screenPos);
    // False with the zero point for a ray along the rect's plane or one hitting it at or behind
    // its origin. A null rect raises System.NullReferenceException after the point was zeroed.
    static bool ScreenPointToRectPlanePoint(RectTransform* rect, Vector2 screenPoint, Camera* cam, Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                   Vector2& localPoint);
    // Children first, never keeping their placement; children that are not rect transforms are
    // skipped with what lies below them. A null or destroyed rect changes nothing; an axis other
    // than 0 or 1 raises System.IndexOutOfRangeException before anything changes.
    static void MirrorLayoutAlongAxis(RectTransform* rect, int32_t axis, bool keepPlacement, bool recursive);
    static void SwapLayoutAxes(RectTransform* rect, bool keepPlacement, bool recursive);
    static Vector2 SwapComponents(Vector2 v) { return {v.y, v.x}; }
};
} // namespace Managed::VorunEngine
