#pragma once
// Component layout of the floating-point formats: how many 32-bit or 16-bit components a pixel
// has and which component holds red, green, blue and alpha (-1: absent).
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Image/HalfToFloat.h"
#include "Runtime/Math/FloatConversion.h"

#include <cstdint>
#include <cstring>

struct FloatPixelLayout
{
    int32_t components;
    bool isHalf;
    // Red, green, blue, alpha.
    int8_t channel[4];

    constexpr int32_t BytesPerPixel() const { return components * (isHalf ? 2 : 4); }
};

constexpr FloatPixelLayout GetFloatPixelLayout(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatRFloat: return {1, false, {0, -1, -1, -1}};
    case kTexFormatRGFloat: return {2, false, {0, 1, -1, -1}};
    case kTexFormatRGBFloat: return {3, false, {0, 1, 2, -1}};
    case kTexFormatRGBAFloat: return {4, false, {0, 1, 2, 3}};
    case kTexFormatARGBFloat: return {4, false, {1, 2, 3, 0}};
    case kTexFormatRHalf: return {1, true, {0, -1, -1, -1}};
    case kTexFormatRGHalf: return {2, true, {0, 1, -1, -1}};
    case kTexFormatRGBAHalf: return {4, true, {0, 1, 2, 3}};
    default: return {0, false, {-1, -1, -1, -1}};
    }
}

// Component i of a pixel as a float.
template <bool IsHalf> inline float LoadFloatComponent(const uint8_t* pixel, int32_t i)
{
    if constexpr (IsHalf)
    {
        uint16_t h;
        std::memcpy(&h, pixel + i * 2, 2);
        return HalfToFloat(h);
    }
    else
    {
        float f;
        std::memcpy(&f, pixel + i * 4, 4);
        return f;
    }
}

template <bool IsHalf> inline void StoreFloatComponent(uint8_t* pixel, int32_t i, float value)
{
    if constexpr (IsHalf)
    {
        uint16_t h = FloatToHalf(value);
        std::memcpy(pixel + i * 2, &h, 2);
    }
    else
    {
        std::memcpy(pixel + i * 4, &value, 4);
    }
}
