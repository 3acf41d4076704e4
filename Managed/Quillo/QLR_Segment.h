#pragma once
// Quillo.QLR_Segment: a line segment between two points.
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::Quillo
{
struct QLR_Segment
{
    VorunEngine::Vector3 start;
    VorunEngine::Vector3 end;

    void Construct(VorunEngine::Vector3 from, VorunEngine::Vector3 to)
    {
        start = from;
        end = to;
    }
};
} // namespace Managed::Quillo
