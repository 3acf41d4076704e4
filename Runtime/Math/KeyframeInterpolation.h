#pragma once
// Evaluation of one float curve segment between two keys, without caching. Times outside the
// segment extrapolate its cubic; callers wrap or clamp first.
#include "Runtime/Math/Keyframe.h"

// Cubic Hermite through the two keys with lhs.outSlope and rhs.inSlope. A zero-length segment
// gives lhs.value.
float HermiteInterpolate(float time, const Keyframe& lhs, const Keyframe& rhs);

// Cubic Bezier whose handles are the keys' slopes stretched by their weights (1/3 for a side
// whose weightedMode bit is clear). A zero-length segment gives lhs.value.
float BezierInterpolate(float time, const Keyframe& lhs, const Keyframe& rhs);

// The curve parameter u in [0, 1] at which the Bezier time polynomial
// x(u) = 3*w1*u*(1-u)^2 + 3*w2*u^2*(1-u) + u^3 reaches t, with w1 and w2 the two handle
// positions as fractions of the segment. Without a root in [0, 1] it answers 0 for t < 0.5 and
// 1 otherwise (also for NaN).
float BezierExtractU(float t, float w1, float w2);
