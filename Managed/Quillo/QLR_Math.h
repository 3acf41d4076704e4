#pragma once
// Quillo.QLR_Math: the starting corners of the layout's bounds searches and its width comparison.
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::Quillo
{
struct QLR_Math : System::Object
{
    static inline VorunEngine::Vector2 MaxExtent = {32767.0f, 32767.0f};
    static inline VorunEngine::Vector2 MinExtent = {-32767.0f, -32767.0f};

    // b - 0.0001 < a < b + 0.0001 in 32-bit arithmetic, both bounds open.
    static bool NearlyEqual(float a, float b);
};
} // namespace Managed::Quillo
