#pragma once
// Points, sizes and rectangles of the 2D drawing model, in points (doubles). A rectangle contains
// the points of its half-open extent, so an empty rectangle contains none. Any thread.

struct CGPoint
{
    double x = 0.0;
    double y = 0.0;
};

struct CGSize
{
    double width = 0.0;
    double height = 0.0;
};

struct CGRect
{
    CGPoint origin;
    CGSize size;
};

inline bool operator==(const CGPoint& a, const CGPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const CGSize& a, const CGSize& b) { return a.width == b.width && a.height == b.height; }
inline bool operator==(const CGRect& a, const CGRect& b) { return a.origin == b.origin && a.size == b.size; }

inline CGRect CGRectMake(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }

inline bool CGRectContainsPoint(const CGRect& rect, const CGPoint& point)
{
    return rect.size.width > 0.0 && rect.size.height > 0.0 && point.x >= rect.origin.x && point.y >= rect.origin.y &&
           point.x < rect.origin.x + rect.size.width && point.y < rect.origin.y + rect.size.height;
}

inline double CGRectGetMaxY(const CGRect& rect) { return rect.origin.y + rect.size.height; }

// The smallest rectangle holding both; an empty rectangle (zero width or height) adds nothing.
inline CGRect CGRectUnion(const CGRect& a, const CGRect& b)
{
    const auto empty = [](const CGRect& r) { return r.size.width <= 0.0 || r.size.height <= 0.0; };
    if (empty(a))
        return b;
    if (empty(b))
        return a;
    const double x = a.origin.x < b.origin.x ? a.origin.x : b.origin.x;
    const double y = a.origin.y < b.origin.y ? a.origin.y : b.origin.y;
    const double right =
        a.origin.x + a.size.width > b.origin.x + b.size.width ? a.origin.x + a.size.width : b.origin.x + b.size.width;
    const double bottom = CGRectGetMaxY(a) > CGRectGetMaxY(b) ? CGRectGetMaxY(a) : CGRectGetMaxY(b);
    return {{x, y}, {right - x, bottom - y}};
}
