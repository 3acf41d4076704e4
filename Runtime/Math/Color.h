#pragma once
// The engine's two colour records. ColorRGBAf holds four floats (linear or gamma, as the owner
// says; values above 1 are allowed for HDR). ColorRGBA32 holds four bytes r, g, b, a in memory
// order, the layout of vertex colours, textures and serialized "rgba" words.
#include <cstddef>
#include <cstdint>

struct ColorRGBA32;

struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}
    // Each byte / 255.
    inline constexpr explicit ColorRGBAf(const ColorRGBA32& c);

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    // Component-wise updates read best one to a line.
    // clang-format off
    constexpr void Set(float inR, float inG, float inB, float inA) { r = inR; g = inG; b = inB; a = inA; }

    constexpr ColorRGBAf& operator+=(const ColorRGBAf& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    constexpr ColorRGBAf& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }
    // clang-format on

    constexpr bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    constexpr bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBAf) == 16);
static_assert(offsetof(ColorRGBAf, g) == 4 && offsetof(ColorRGBAf, b) == 8 && offsetof(ColorRGBAf, a) == 12);

constexpr ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}
constexpr ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
}
constexpr ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
}
constexpr ColorRGBAf operator*(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }
constexpr ColorRGBAf operator*(float s, const ColorRGBAf& c) { return c * s; }
constexpr ColorRGBAf Lerp(const ColorRGBAf& from, const ColorRGBAf& to, float t) { return from + (to - from) * t; }

// Clamps to [0, 1], scales by 255, adds 0.5 and truncates. NaN gives 0, so the float-to-integer
// conversion never sees a value it cannot represent.
constexpr uint8_t NormalizedFloatToByte(float v)
{
    float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<uint8_t>(static_cast<int>(clamped * 255.0f + 0.5f));
}

struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA = 255) : r(inR), g(inG), b(inB), a(inA) {}
    // Each channel through NormalizedFloatToByte.
    constexpr explicit ColorRGBA32(const ColorRGBAf& c)
        : r(NormalizedFloatToByte(c.r)), g(NormalizedFloatToByte(c.g)), b(NormalizedFloatToByte(c.b)),
          a(NormalizedFloatToByte(c.a))
    {
    }

    uint8_t& operator[](int i) { return (&r)[i]; }
    const uint8_t& operator[](int i) const { return (&r)[i]; }
    // Component-wise updates read best one to a line.
    // clang-format off
    constexpr void Set(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) { r = inR; g = inG; b = inB; a = inA; }
    // clang-format on

    constexpr bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    constexpr bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBA32) == 4);
static_assert(offsetof(ColorRGBA32, g) == 1 && offsetof(ColorRGBA32, b) == 2 && offsetof(ColorRGBA32, a) == 3);

inline constexpr ColorRGBAf::ColorRGBAf(const ColorRGBA32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f)
{
}
