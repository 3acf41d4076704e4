#pragma once
// Quillo.QLR_MinMaxArea: a record of the same form as the layout's box, a type of its own that
// nothing builds through its constructor.
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::Quillo
{
struct QLR_MinMaxArea
{
    VorunEngine::Vector2 min;
    VorunEngine::Vector2 max;

    void Construct(VorunEngine::Vector2 low, VorunEngine::Vector2 high)
    {
        min = low;
        max = high;
    }
};
} // namespace Managed::Quillo
