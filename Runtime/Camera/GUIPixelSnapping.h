#pragma once
// Snapping of GUI rectangles and points to whole screen pixels through the GUI matrix (identity
// until the immediate-mode GUI sets another). Process-wide.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// Copies both; the matrix counts as the identity when every element is within 0.00001 of it.
void SetGUIMatrix(const Matrix4x4f& matrix, const Matrix4x4f& inverse);
Vector2f SnapPointToPixel(const Vector2f& point);
Rectf SnapRectToPixels(const Rectf& rect);
