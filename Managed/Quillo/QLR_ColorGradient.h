#pragma once
// Quillo.QLR_ColorGradient: the package's colour-gradient preset asset. The material-reference
// registry only stores and returns references to it.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Quillo
{
struct QLR_ColorGradient : VorunEngine::ScriptableObject
{
    void Construct() { ScriptableObject::Construct(); }
};
} // namespace Managed::Quillo
