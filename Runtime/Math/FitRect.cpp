/*
 * Compares the aspects by cross-multiplying, fills one destination dimension and centres the
 * other.
 */
#include "Runtime/Math/FitRect.h"

namespace
{
// 32-bit products and quotients that wrap as the hardware does instead of overflowing.
int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<int64_t>(a) * b); }
// The 64-bit quotient also keeps INT32_MIN / -1 from trapping.
int32_t Div(int32_t a, int32_t b) { return b == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(a) / b); }
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<int64_t>(a) - b); }
} // namespace

RectT<int32_t> FitRectInto(int32_t sourceWidth, int32_t sourceHeight, int32_t destWidth, int32_t destHeight)
{
    // True when the source is relatively narrower: 1080x1920 into 1024x768 gives 829440 < 1966080,
    // so width 432 at x = 296.
    if (Mul(sourceWidth, destHeight) < Mul(sourceHeight, destWidth))
    {
        const int32_t width = Div(Mul(sourceWidth, destHeight), sourceHeight);
        return RectT<int32_t>(Div(Sub(destWidth, width), 2), 0, width, destHeight);
    }
    const int32_t height = Div(Mul(sourceHeight, destWidth), sourceWidth);
    return RectT<int32_t>(0, Div(Sub(destHeight, height), 2), destWidth, height);
}
