#pragma once
// Quillo.QLR_MaterialManager.FallbackMaterial: one shared copy of a text material that samples a
// fallback font's atlas, under its key, with its number of users.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"

namespace Managed::Quillo
{
struct QLR_MaterialManagerFallbackMaterial : System::Object
{
    int32_t baseId;
    VorunEngine::Material* baseMaterial;
    int64_t fallbackKey;
    VorunEngine::Material* fallbackMaterial;
    int32_t count;

    void Construct() {}
};
} // namespace Managed::Quillo
