#pragma once
// The two format lists that index the conversion tables: positions in them select table rows
// and columns.
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstdint>

inline constexpr int32_t kFloatFormatCount = 8;
inline constexpr TextureFormat kFloatFormatList[kFloatFormatCount] = {
    kTexFormatRFloat,    kTexFormatRGFloat, kTexFormatRGBFloat, kTexFormatRGBAFloat,
    kTexFormatARGBFloat, kTexFormatRHalf,   kTexFormatRGHalf,   kTexFormatRGBAHalf,
};

// Position 0 is a placeholder that matches no format.
inline constexpr int32_t kIntegerFormatCount = 15;
inline constexpr TextureFormat kIntegerFormatList[kIntegerFormatCount] = {
    TextureFormat(-1),  kTexFormatARGB32,   kTexFormatInternal8, kTexFormatAlpha8, kTexFormatRGB565,
    kTexFormatRGB24,    kTexFormatARGB1555, kTexFormatARGB4444,  kTexFormatBGR24,  kTexFormatABGR32,
    kTexFormatRGBA4444, kTexFormatBGRA32,   kTexFormatRGBA32,    kTexFormatR8,     kTexFormatRG16,
};

// -1 when the format is not in the list.
constexpr int32_t FindFormatInList(TextureFormat format, const TextureFormat* list, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == format && format >= 0)
            return i;
    return -1;
}

constexpr int32_t GetFloatFormatIndex(TextureFormat format)
{
    return FindFormatInList(format, kFloatFormatList, kFloatFormatCount);
}

constexpr int32_t GetIntegerFormatIndex(TextureFormat format)
{
    return FindFormatInList(format, kIntegerFormatList, kIntegerFormatCount);
}

constexpr bool IsFloatListFormat(TextureFormat format) { return GetFloatFormatIndex(format) >= 0; }
