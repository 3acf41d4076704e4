#pragma once
// Limit velocity: moves the speed above a limit (on the magnitude, or per axis in local or world
// space) towards the limit by a damping factor independent of the frame rate, then slows the
// particles by drag. Changes only the stored velocity; the animated velocity counts in every
// speed it measures.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticlePlaybackState;
struct ParticleSystemMainSettings;

class ClampVelocityModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kLimitSalt = 0x13371337u;
    static constexpr uint32_t kDragSalt = 0xA6790296u;

    // Every limit starts as the constant 1; the reset keeps them.
    explicit ClampVelocityModule(MemLabelId label);
    static const char* GetTypeString() { return "ClampVelocityModule"; }

    // The defaults of a new component, but the four limits stay as they are.
    void ResetToDefaults();
    // Limits at least 0, drag in [0, 100000], dampen in [0, 1]; curves rebuilt.
    void ClampFields();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Limits then drags the velocity of [first, end) over the four time steps of a group, lane k
    // for the particles first + k, first + k + 4, ...
    void Update(const ParticleSystemMainSettings& settings, const ParticlePlaybackState& state, ParticleStore& store,
                size_t first, size_t end, const float timeStep[4]) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    MinMaxCurve drag;
    bool inWorldSpace = false;
    bool separateAxis = false;
    bool multiplyDragByParticleSize = true;
    bool multiplyDragByParticleVelocity = true;
    float dampen = 0.0f;
};

template <typename TransferFunction> void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferNonNegativeCurve(transfer, "x", x);
    TransferNonNegativeCurve(transfer, "y", y);
    TransferNonNegativeCurve(transfer, "z", z);
    TransferNonNegativeCurve(transfer, "magnitude", magnitude);
    transfer.Transfer("separateAxis", separateAxis);
    transfer.Transfer("inWorldSpace", inWorldSpace);
    transfer.Transfer("multiplyDragByParticleSize", multiplyDragByParticleSize);
    transfer.Transfer("multiplyDragByParticleVelocity", multiplyDragByParticleVelocity);
    transfer.Align();
    TransferUnitFloat(transfer, "dampen", dampen);
    TransferSizeCurve(transfer, "drag", drag);
}

class ClampVelocityModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    ClampVelocityModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
    float GetTailValue(ParticleSystem& system, uint32_t index) const override;
    void SetTailValue(ParticleSystem& system, uint32_t index, float value) const override;
    void AfterWrite(ParticleSystem& system) const override;
};
