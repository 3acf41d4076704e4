#pragma once
// Rotation by the particles' speed: an angular velocity in radians per second taken at each
// particle's speed mapped through a speed range, about z or, with separateAxes, about each axis.
// Runs last but one in each pass, on the velocity the earlier modules left.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;

class RotationBySpeedModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kMagnitudeSalt = 3737431713u;

    explicit RotationBySpeedModule(MemLabelId label) : x(label), y(label), curve(label) { ResetToDefaults(); }
    static const char* GetTypeString() { return "RotationBySpeedModule"; }

    // The defaults of a new component: π/4 per second about z over the range (0, 1).
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Adds the angular velocity of [first, end), turning backwards where the particle's direction
    // value is at most directionChance. Nothing without angular velocity streams.
    void Update(ParticleStore& store, size_t first, size_t end, float directionChance) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;          // about z
    Vector2f range{0.0f, 1.0f}; // the speeds mapped to times 0 and 1, both at least 0
    bool separateAxes = false;
};

template <typename TransferFunction> void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferCurve(transfer, "x", x);
    TransferCurve(transfer, "y", y);
    TransferCurve(transfer, "curve", curve);
    transfer.Transfer("separateAxes", separateAxes);
    transfer.Align();
    transfer.Transfer("range", range);
    if constexpr (!TransferFunction::IsBuildingTypeTree())
        ClampSpeedRange(range);
}

class RotationBySpeedModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    RotationBySpeedModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
};
