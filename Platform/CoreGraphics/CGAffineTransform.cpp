#include "Platform/CoreGraphics/CGAffineTransform.h"

#include <cmath>

bool operator==(const CGAffineTransform& t1, const CGAffineTransform& t2)
{
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

CGAffineTransform CGAffineTransformMakeRotation(double angle)
{
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    return {cosine, sine, -sine, cosine, 0.0, 0.0};
}

CGAffineTransform CGAffineTransformMakeTranslation(double tx, double ty) { return {1.0, 0.0, 0.0, 1.0, tx, ty}; }

CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2)
{
    return {t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,           t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t)
{
    const double determinant = t.a * t.d - t.b * t.c;
    if (determinant == 0.0)
        return t;
    const double inverse = 1.0 / determinant;
    return {t.d * inverse,
            -t.b * inverse,
            -t.c * inverse,
            t.a * inverse,
            (t.c * t.ty - t.d * t.tx) * inverse,
            (t.b * t.tx - t.a * t.ty) * inverse};
}

bool CGAffineTransformIsIdentity(const CGAffineTransform& t) { return t == CGAffineTransformIdentity; }

CGPoint CGPointApplyAffineTransform(const CGPoint& point, const CGAffineTransform& t)
{
    return {t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty};
}

CGSize CGSizeApplyAffineTransform(const CGSize& size, const CGAffineTransform& t)
{
    return {t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height};
}
