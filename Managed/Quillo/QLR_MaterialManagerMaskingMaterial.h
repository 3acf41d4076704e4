#pragma once
// Quillo.QLR_MaterialManager.MaskingMaterial: one shared stencil copy of a base material for one
// stencil reference, with its number of users.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"

namespace Managed::Quillo
{
struct QLR_MaterialManagerMaskingMaterial : System::Object
{
    VorunEngine::Material* baseMaterial;
    VorunEngine::Material* stencilMaterial;
    int32_t count;
    int32_t stencilId;

    void Construct() {}
};
} // namespace Managed::Quillo
