#pragma once
// Colour by the particles' speed: the render colours times a gradient taken at each particle's
// speed mapped through a speed range; after the colour module. Acts on the colours prepared for
// drawing, never on stored data.
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticleRecord;

class ColorBySpeedModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kRandomSalt = 1089181156u;

    explicit ColorBySpeedModule(MemLabelId label) : gradient(label) { ResetToDefaults(); }
    static const char* GetTypeString() { return "ColorBySpeedModule"; }

    // The defaults of a new component: one default (white) gradient over speeds 0 to 1.
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer("gradient", gradient);
        transfer.Transfer("range", range);
        if constexpr (!TransferFunction::IsBuildingTypeTree())
            ClampSpeedRange(range);
    }

    // colors[i] × the module's colour of particle i, for [first, end).
    void Update(const ParticleStore& store, ColorRGBA32* colors, size_t first, size_t end) const;
    // One colour × the module's colour for that particle.
    void ModulateParticleColor(const ParticleRecord& particle, ColorRGBA32& color) const;

    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f}; // the speeds mapped to times 0 and 1, both at least 0
};

class ColorBySpeedModulePropertyBindings final : public ModuleColorPropertyBindings
{
  public:
    ColorBySpeedModulePropertyBindings();

  private:
    ModuleColorProperties GetFields(ParticleSystem& system) const override;
};
