#pragma once
// Colour over the particles' lifetime: the render colours times a gradient taken at each
// particle's normalised age. Acts on the colours prepared for drawing, never on stored data.
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticleRecord;

class ColorModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kRandomSalt = 1494990940u;

    explicit ColorModule(MemLabelId label) : gradient(label) { ResetToDefaults(); }
    static const char* GetTypeString() { return "ColorModule"; }

    // The defaults of a new component: one default (white) gradient.
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer("gradient", gradient);
    }

    // colors[i] × the module's colour of particle i, for [first, end) (the caller has filled them
    // with the start colours).
    void Update(const ParticleStore& store, ColorRGBA32* colors, size_t first, size_t end) const;
    // One colour × the module's colour for that particle.
    void ModulateParticleColor(const ParticleRecord& particle, ColorRGBA32& color) const;

    MinMaxGradient gradient;
};

class ColorModulePropertyBindings final : public ModuleColorPropertyBindings
{
  public:
    ColorModulePropertyBindings();

  private:
    ModuleColorProperties GetFields(ParticleSystem& system) const override;
};
