#pragma once
// The integer vectors, rectangle and box of the core module. Their layouts are the engine's
// integer records (RectInt: minimum corner, then size), so script fields of these types are
// stored and read as packed int32 values.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Vector2Int
{
    int32_t x;
    int32_t y;
};

struct Vector3Int
{
    int32_t x;
    int32_t y;
    int32_t z;
};

// A negative width or height is kept as given.
struct RectInt
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// The minimum corner and the size on each axis.
struct BoundsInt
{
    Vector3Int m_Position;
    Vector3Int m_Size;
};
} // namespace Managed::VorunEngine
