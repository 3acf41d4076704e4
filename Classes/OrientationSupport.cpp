/*
 * Reads the screen's orientation from where its origin lands, and turns orientation numbers into
 * rotations and rotations back into numbers. OrientViewForOrientation joins the two, giving a view
 * the rotation from the screen's orientation to the target. No state is kept between calls.
 */
#include "Classes/OrientationSupport.h"

#include "Platform/Foundation/Assertions/NSAssertionHandler.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
// An absolute tolerance of about 1.2e-7, so rounding in the conversion doesn't hide a zero
// coordinate.
constexpr double kZero = 1.0 / 8388608.0;

bool IsZero(double value) { return std::fabs(value) < kZero; }
} // namespace

int32_t ClampScreenOrientation(int32_t orientation) { return orientation > 4 ? 1 : orientation; }

int32_t ComputeViewControllerOrientation(const UIScreen& screen)
{
    const CGPoint origin = screen.ConvertPointToFixedCoordinateSpace({0.0, 0.0});
    const bool xZero = IsZero(origin.x);
    const bool yZero = IsZero(origin.y);
    // Tested first, since either single-axis test below would also match this origin. On a 320 by
    // 480 screen, (320, 480) matches none and gives 2.
    if (xZero && yZero)
        return 1;
    if (xZero)
        return 4;
    if (yZero)
        return 3;
    return 2;
}

int32_t ViewControllerOrientation(const UIScreen& screen)
{
    return ClampScreenOrientation(ComputeViewControllerOrientation(screen));
}

CGAffineTransform TransformForOrientation(int32_t orientation)
{
    switch (orientation)
    {
    case 2: return CGAffineTransformMakeRotation(std::numbers::pi);
    case 3: return CGAffineTransformMakeRotation(std::numbers::pi / 2.0);
    case 4: return CGAffineTransformMakeRotation(-std::numbers::pi / 2.0);
    default: return CGAffineTransformIdentity;
    }
}

CGAffineTransform TransformBetweenOrientations(int32_t from, int32_t to)
{
    // Undoes `from`, then applies `to`: 3 to 4 is -90 and another -90 degrees, a half turn.
    return CGAffineTransformConcat(CGAffineTransformInvert(TransformForOrientation(from)), TransformForOrientation(to));
}

int32_t OrientationAfterTransform(int32_t orientation, const CGAffineTransform& transform)
{
    const float angle = std::atan2(static_cast<float>(transform.b), static_cast<float>(transform.a));
    const int32_t rotDeg = static_cast<int32_t>(std::lround(angle * 57.29577951308232));
    if (rotDeg == 0)
        return orientation;
    if (rotDeg != 90 && rotDeg != -90 && rotDeg != 180 && rotDeg != -180)
        HandleAssertionFailure("OrientationAfterTransform", __FILE__, __LINE__,
                               "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    // Rows: 90, -90, 180 degrees; columns: orientations 1-4.
    static constexpr int32_t kAfter[3][4] = {{3, 4, 2, 1}, {4, 3, 1, 2}, {2, 1, 4, 3}};
    // -180 and 180 share the last row, as atan2 may give either for a half turn.
    const int32_t row = rotDeg == 90 ? 0 : rotDeg == -90 ? 1 : 2;
    return kAfter[row][orientation - 1];
}

void OrientViewForOrientation(const UIScreen& screen, UIView& view, int32_t target)
{
    const CGAffineTransform transform = TransformBetweenOrientations(ViewControllerOrientation(screen), target);
    // Only the turn still missing from the view's old transform, so it must be read before
    // SetTransform. From identity to a quarter turn, 320 by 480 becomes 480 by 320; repeating the
    // call changes nothing.
    const CGAffineTransform r = CGAffineTransformConcat(CGAffineTransformInvert(view.GetTransform()), transform);
    const double w = view.GetBounds().size.width;
    const double h = view.GetBounds().size.height;
    view.SetTransform(transform);
    view.SetBounds(CGRectMake(0.0, 0.0, std::fabs(w * r.a + h * r.c), std::fabs(w * r.b + h * r.d)));
}
