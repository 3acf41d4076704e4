#pragma once
// 2D affine transforms as the drawing model keeps them: a point (x, y) becomes
// (a x + c y + tx, b x + d y + ty). Concatenating t1 with t2 applies t1 first. Any thread.
#include "Platform/CoreGraphics/CGGeometry.h"

struct CGAffineTransform
{
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;
};

inline constexpr CGAffineTransform CGAffineTransformIdentity{};

bool operator==(const CGAffineTransform& t1, const CGAffineTransform& t2);
// A rotation by angle radians, counterclockwise in a y-up space.
CGAffineTransform CGAffineTransformMakeRotation(double angle);
CGAffineTransform CGAffineTransformMakeTranslation(double tx, double ty);
// t1 then t2.
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2);
// The transform itself when it cannot be inverted (determinant 0).
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t);
bool CGAffineTransformIsIdentity(const CGAffineTransform& t);
CGPoint CGPointApplyAffineTransform(const CGPoint& point, const CGAffineTransform& t);
CGSize CGSizeApplyAffineTransform(const CGSize& size, const CGAffineTransform& t);
