#pragma once
// Quillo.QLR_ColorGradient: the colour-gradient preset asset: one colour per quad corner, which the
// vertex writers multiply into the corner vertices. The material-reference registry stores and
// returns references to it.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Quillo
{
struct QLR_ColorGradient : VorunEngine::ScriptableObject
{
    using Color = VorunEngine::Color;

    Color topLeft;
    Color topRight;
    Color bottomLeft;
    Color bottomRight;

    // White; the colour of every corner of a gradient made without colours.
    static inline Color s_DefaultColor{};
    static void StaticConstruct();

    void Construct();
    void Construct(Color color);
    void Construct(Color topLeftColor, Color topRightColor, Color bottomLeftColor, Color bottomRightColor);
};
} // namespace Managed::Quillo
