#pragma once
// Axis-aligned rectangles as position (the minimum corner) and size, serialized as "x", "y",
// "width", "height". Rectf is the float form (type name "Rectf"), RectInt the integer form
// (type name "RectInt"). A negative width or height is kept as given; nothing here normalises.
#include <cstddef>
#include <cstdint>

template <typename T> struct RectT
{
    T x, y, width, height;

    RectT() = default;
    constexpr RectT(T inX, T inY, T inWidth, T inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    // Component-wise updates read best one to a line.
    // clang-format off
    constexpr void Set(T inX, T inY, T inWidth, T inHeight) { x = inX; y = inY; width = inWidth; height = inHeight; }
    // clang-format on

    constexpr T GetXMin() const { return x; }
    constexpr T GetYMin() const { return y; }
    constexpr T GetXMax() const { return x + width; }
    constexpr T GetYMax() const { return y + height; }

    constexpr bool operator==(const RectT& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const RectT& o) const { return !(*this == o); }
};

using Rectf = RectT<float>;
using RectInt = RectT<int32_t>;

static_assert(sizeof(Rectf) == 16 && sizeof(RectInt) == 16);
static_assert(offsetof(Rectf, y) == 4 && offsetof(Rectf, width) == 8 && offsetof(Rectf, height) == 12);
static_assert(offsetof(RectInt, y) == 4 && offsetof(RectInt, width) == 8 && offsetof(RectInt, height) == 12);
