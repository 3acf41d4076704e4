#pragma once
// Size by the particles' speed: the current sizes times a factor of each particle's speed mapped
// through a speed range, one curve for every axis or, with separateAxes, one per axis. Runs in
// the size pass after the size module, on its sizes when it ran, else on the start sizes.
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
struct ParticleRecord;

class SizeBySpeedModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kRandomSalt = 4085612399u;

    explicit SizeBySpeedModule(MemLabelId label) : curve(label), y(label), z(label) { ResetToDefaults(); }
    static const char* GetTypeString() { return "SizeBySpeedModule"; }

    // The defaults of a new component: every factor the straight line from 0 to 1 over (0, 1).
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Current size = source × factor for [first, end); the source is the current size when the
    // size module wrote it in this pass (sizeModuleWrote), else the start size.
    void Update(ParticleStore& store, size_t first, size_t end, bool sizeModuleWrote) const;
    // size × the factors of one particle: x alone, or every axis with allAxes.
    void ModulateParticleSize(const ParticleRecord& particle, bool allAxes, float size[3]) const;

    MinMaxCurve curve; // x, or every axis without separateAxes
    MinMaxCurve y;
    MinMaxCurve z;
    Vector2f range{0.0f, 1.0f}; // the speeds mapped to times 0 and 1, both at least 0
    bool separateAxes = false;
};

template <typename TransferFunction> void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferCurve(transfer, "curve", curve);
    TransferCurve(transfer, "y", y);
    TransferCurve(transfer, "z", z);
    transfer.Transfer("range", range);
    if constexpr (!TransferFunction::IsBuildingTypeTree())
        ClampSpeedRange(range);
    transfer.Transfer("separateAxes", separateAxes);
    transfer.Align();
}

class SizeBySpeedModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    SizeBySpeedModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
};
