#pragma once
// The animatable fields of the shape module: 33 properties named by the fields' stored keys, each
// write clamped as the module's own transfer clamps that field.
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"

#include <cstdint>

class ShapeModulePropertyBindings final : public ModulePropertyTable
{
  public:
    ShapeModulePropertyBindings();

  private:
    float ReadValue(ParticleSystem& system, uint32_t index) const override;
    void WriteValue(ParticleSystem& system, uint32_t index, float value) const override;
};
