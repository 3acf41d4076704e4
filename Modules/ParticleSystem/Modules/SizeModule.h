#pragma once
// Size over the particles' lifetime: the current sizes are the start sizes times a factor of
// each particle's normalised age, one curve for every axis or, with separateAxes, one per axis.
// Written by the size pass from the start sizes each time, so the factor never compounds.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticleRecord;

class SizeModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kRandomSalt = 2368504881u;

    explicit SizeModule(MemLabelId label) : curve(label), y(label), z(label) { ResetToDefaults(); }
    static const char* GetTypeString() { return "SizeModule"; }

    // The defaults of a new component: every factor the straight line from 0 to 1.
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Current size = start size × factor for [first, end), on the axes the store keeps.
    void Update(ParticleStore& store, size_t first, size_t end) const;
    // size × the factors of one particle: x alone, or every axis with allAxes.
    void ModulateParticleSize(const ParticleRecord& particle, bool allAxes, float size[3]) const;

    MinMaxCurve curve; // x, or every axis without separateAxes
    MinMaxCurve y;
    MinMaxCurve z;
    bool separateAxes = false;
};

template <typename TransferFunction> void SizeModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferCurve(transfer, "curve", curve);
    TransferCurve(transfer, "y", y);
    TransferCurve(transfer, "z", z);
    transfer.Transfer("separateAxes", separateAxes);
    transfer.Align();
}

class SizeModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    SizeModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
};
