#pragma once
// Quillo.QLR_Asset: the header that font and sprite assets share, through which the material
// registry handles both alike: the asset's name hash, its default material and that material's
// name hash.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_Asset : VorunEngine::ScriptableObject
{
    int32_t hashCode;
    VorunEngine::Material* material;
    int32_t materialHashCode;

    void Construct() { ScriptableObject::Construct(); }
};
} // namespace Managed::Quillo
