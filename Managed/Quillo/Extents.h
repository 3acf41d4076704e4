#pragma once
// Quillo.Extents: a box by its lower-left and upper-right corners.
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/TorvicString.h"

namespace Managed::Quillo
{
struct Extents
{
    VorunEngine::Vector2 min;
    VorunEngine::Vector2 max;

    // "Min (x, y)   Max (x, y)", each number with two decimals.
    TorvicString* ToString();
};
} // namespace Managed::Quillo
