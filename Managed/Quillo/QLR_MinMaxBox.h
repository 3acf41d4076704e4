#pragma once
// Quillo.QLR_MinMaxBox: the box the layout widens over laid-out characters: the smallest and the
// largest corner seen. It keeps what it is given; a start box with min above max is valid.
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::Quillo
{
struct QLR_MinMaxBox
{
    VorunEngine::Vector2 min;
    VorunEngine::Vector2 max;

    void Construct(VorunEngine::Vector2 low, VorunEngine::Vector2 high);
};
} // namespace Managed::Quillo
