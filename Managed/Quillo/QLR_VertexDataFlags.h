#pragma once
// Quillo.QLR_VertexDataFlags: the mesh-info arrays a vertex upload copies; 8 and the higher bits
// select nothing, and 255 selects all.
#include <cstdint>

namespace Managed::Quillo
{
enum class QLR_VertexDataFlags : int32_t
{
    None = 0,
    Positions = 1,
    Uvs0 = 2,
    Uvs2 = 4,
    Colors = 16,
    All = 255,
};
} // namespace Managed::Quillo
