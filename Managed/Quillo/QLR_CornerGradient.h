/*
 * A plain value of four colours whose two Construct overloads serve as the managed constructors.
 */
#pragma once
// Quillo.QLR_CornerGradient: four corner colours of a text's quads.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"

namespace Managed::Quillo
{
struct QLR_CornerGradient
{
    VorunEngine::Color topLeft;
    VorunEngine::Color topRight;
    VorunEngine::Color bottomLeft;
    VorunEngine::Color bottomRight;

    // Forwards to the four-colour overload, so one red argument gives four red corners and the
    // assignments stay in one place.
    void Construct(VorunEngine::Color color) { Construct(color, color, color, color); }
    void Construct(VorunEngine::Color topLeftColor, VorunEngine::Color topRightColor,
                   VorunEngine::Color bottomLeftColor, VorunEngine::Color bottomRightColor)
    {
        topLeft = topLeftColor;
        topRight = topRightColor;
        bottomLeft = bottomLeftColor;
        bottomRight = bottomRightColor;
    }
};
} // namespace Managed::Quillo
