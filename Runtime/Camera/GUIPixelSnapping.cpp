/*
 * Rounds GUI points and rectangles to whole pixels as they appear after the GUI matrix.
 * SetGUIMatrix stores the matrix with its inverse and notes whether it is close to the identity.
 * The snapping functions then round directly, or go through the matrix, round and come back. The
 * caller supplies the inverse, which is not checked against the matrix.
 */
#include "Runtime/Camera/GUIPixelSnapping.h"

#include "Runtime/Primitives/VorunAssert.h"

#include <cmath>

namespace
{
Matrix4x4f g_GUIMatrix = Matrix4x4f::identity;
Matrix4x4f g_InverseGUIMatrix = Matrix4x4f::identity;
bool g_GUIMatrixIsIdentity = true;

// The point as (x, y, 1) through the first two rows: the translation column and the third column
// both count.
Vector2f TransformGUIPoint(const Matrix4x4f& m, const Vector2f& p)
{
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) + m.Get(0, 3),
                    m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) + m.Get(1, 3));
}

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2, where std::round would give
// -3.
Vector2f Round(const Vector2f& p) { return Vector2f(std::floor(p.x + 0.5f), std::floor(p.y + 0.5f)); }
} // namespace

void SetGUIMatrix(const Matrix4x4f& matrix, const Matrix4x4f& inverse)
{
    VORUN_ASSERT_MAIN_THREAD();
    g_GUIMatrix = matrix;
    g_InverseGUIMatrix = inverse;
    g_GUIMatrixIsIdentity = true;
    for (int i = 0; i < 16; ++i)
    {
        if (std::fabs(matrix[i] - Matrix4x4f::identity[i]) > 0.00001f)
            g_GUIMatrixIsIdentity = false;
    }
}

Vector2f SnapPointToPixel(const Vector2f& point)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_GUIMatrixIsIdentity)
        return Round(point);
    return TransformGUIPoint(g_InverseGUIMatrix, Round(TransformGUIPoint(g_GUIMatrix, point)));
}

Rectf SnapRectToPixels(const Rectf& rect)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_GUIMatrixIsIdentity)
    {
        const float x = std::floor(rect.x + 0.5f);
        const float y = std::floor(rect.y + 0.5f);
        // Rounds the far edge, not the size, so rectangles that share an edge still meet. With x
        // 0.4 and width 1.2 the edges 0.4 and 1.6 become 0 and 2, giving width 2.
        return Rectf(x, y, std::floor(rect.x + rect.width + 0.5f) - x, std::floor(rect.y + rect.height + 0.5f) - y);
    }
    const Vector2f low = SnapPointToPixel(Vector2f(rect.x, rect.y));
    const Vector2f high = SnapPointToPixel(Vector2f(rect.x + rect.width, rect.y + rect.height));
    return Rectf(low.x, low.y, high.x - low.x, high.y - low.y);
}
