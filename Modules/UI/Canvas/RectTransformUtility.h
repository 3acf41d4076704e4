#pragma once
// The rect-transform utilities the managed UI calls: whether a screen point falls on an element's
// rectangle, and the snapping of points and rectangles to the pixels of a pixel-perfect canvas.
// Main thread.
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class RectTransform;
class Transform;

namespace UI
{
class Canvas;

// Through the camera's ray, or in the rectangle's world x and y without a camera; a point on an
// edge is inside.
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera);
// 0 inside the quadrilateral (even-odd), else the distance to its nearest edge.
float DistancePointToPolygon(const Vector2f (&corners)[4], const Vector2f& point);
float DistancePointToSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b);
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas);
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);
} // namespace UI
