#pragma once
// Quillo.Extents: a box by its lower-left and upper-right corners.
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::Quillo
{
struct Extents
{
    VorunEngine::Vector2 min;
    VorunEngine::Vector2 max;
};
} // namespace Managed::Quillo
