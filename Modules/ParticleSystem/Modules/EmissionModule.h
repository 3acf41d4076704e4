#pragma once
// How many particles are spawned: a rate over time, a rate over distance and up to eight bursts.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>
#include <type_traits>

struct ParticleEmissionState;

// One burst slot: count particles at time within the cycle, cycleCount times (0: without end)
// every repeatInterval seconds.
struct ParticleSystemEmissionBurst
{
    explicit ParticleSystemEmissionBurst(MemLabelId label) : countCurve(label) {}
    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }

    // Every kind clamps each field right after it; checked reads convert the count pair of
    // version 1.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    float time = 0.0f;
    MinMaxCurve countCurve;
    int32_t cycleCount = 1;
    float repeatInterval = 0.01f;
};

class EmissionModule : public ParticleSystemModule
{
  public:
    static constexpr int kMaxBursts = 8;

    explicit EmissionModule(MemLabelId label);
    static const char* GetTypeString() { return "EmissionModule"; }

    // The defaults of a new component: enabled, 10 per second, none over distance, no bursts.
    void ResetToDefaults();

    // Every kind clamps each field right after it; checked reads convert the older layouts.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    // Burst times within the cycle and repeats at least 0.01 s apart, for every slot.
    void CheckConsistency(float lengthInSec);

    // Particles of one step from previousTime to newTime of a cycle of `duration` seconds (a wrap
    // when newTime < previousTime): the rate over time plus the bursts that fire in the window.
    // rateCount gets the rate's share; the state's interval, remainder and generator advance.
    uint64_t EmitOverTime(ParticleEmissionState& state, uint64_t& rateCount, float previousTime, float newTime,
                          float duration) const;
    // Particles for an emitter moving at velocity over a step of `scale` seconds, the rate read
    // at `time` of the cycle. A rate of exactly 0 leaves the state untouched.
    uint64_t EmitOverDistance(ParticleEmissionState& state, const Vector3f& velocity, float time, float scale,
                              float duration) const;

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    int32_t m_BurstCount = 0;
    // Slots past m_BurstCount keep their values.
    ParticleSystemEmissionBurst m_Bursts[kMaxBursts];

  private:
    // "m_Bursts": the first m_BurstCount slots are written; reads fill the slots in order and
    // skip stored entries past the eighth.
    template <typename TransferFunction> void TransferBursts(TransferFunction& transfer);
    // Stored versions up to 3 kept four bursts as separate count and time fields.
    void ConvertFourBursts(TypeTreeCheckedRead& transfer);
};

class EmissionModulePropertyBindings final : public IParticleSystemModulePropertyBindings
{
  public:
    void GenerateBindings(ParticlePropertyBindingList& list) const override;
    float GetFloatValue(ParticleSystem& system, int32_t index) const override;
    void SetFloatValue(ParticleSystem& system, int32_t index, float value) const override;
};

// The clamps every transfer applies.
void ClampNonNegativeCurve(MinMaxCurve& curve);

// A burst's count: a constant truncated, two constants a whole number between them (both ends
// included), a curve at normalizedTime with a draw from the state's generator; never below 0.
uint64_t EvaluateBurstCount(ParticleEmissionState& state, const MinMaxCurve& count, float normalizedTime);

template <typename TransferFunction> void ParticleSystemEmissionBurst::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer("time", time);
    transfer.Transfer("countCurve", countCurve);
    transfer.Transfer("cycleCount", cycleCount);
    transfer.Transfer("repeatInterval", repeatInterval);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
    {
        // Version 1 gave a constant count or a random one between two.
        if (transfer.StoredVersionAtMost(1))
        {
            uint32_t minCount = 0, maxCount = 0;
            transfer.Transfer("minCount", minCount);
            transfer.Transfer("maxCount", maxCount);
            countCurve.Reset(minCount == maxCount ? kMinMaxCurveConstant : kMinMaxCurveTwoConstants,
                             static_cast<float>(maxCount));
            countCurve.minScalar = static_cast<float>(minCount);
        }
    }
    if constexpr (!TransferFunction::IsBuildingTypeTree())
    {
        time = ClampParticleFloat(time, 0.0f);
        ClampNonNegativeCurve(countCurve);
        cycleCount = ClampParticleInt(cycleCount, 0);
        repeatInterval = ClampParticleFloat(repeatInterval, 0.0001f);
    }
}

template <typename TransferFunction> void EmissionModule::TransferBursts(TransferFunction& transfer)
{
    int32_t count = m_BurstCount;
    if (!transfer.BeginArray("m_Bursts", CommonStringTable::Name("vector"), count, 0, 4))
        return;
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        transfer.Transfer("data", m_Bursts[0]);
    }
    else
    {
        ParticleSystemEmissionBurst skipped(rateOverTime.GetMemoryLabel());
        for (int32_t i = 0; i < count; ++i)
            transfer.Transfer("data", i < kMaxBursts ? m_Bursts[i] : skipped);
    }
    transfer.EndArray();
}

template <typename TransferFunction> void EmissionModule::Transfer(TransferFunction& transfer)
{
    constexpr bool kClamps = !TransferFunction::IsBuildingTypeTree();
    transfer.SetVersion(4);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer("rateOverTime", rateOverTime);
    if constexpr (kClamps)
        ClampNonNegativeCurve(rateOverTime);
    transfer.Transfer("rateOverDistance", rateOverDistance);
    if constexpr (kClamps)
        ClampNonNegativeCurve(rateOverDistance);
    transfer.Transfer("m_BurstCount", m_BurstCount);
    if constexpr (kClamps)
        m_BurstCount = ClampParticleInt(m_BurstCount, 0, kMaxBursts);
    transfer.Align();
    TransferBursts(transfer);
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
    {
        // Up to version 2 one rate curve served either time or distance, by m_Type.
        if (transfer.StoredVersionAtMost(2))
        {
            int32_t storedType = 0;
            transfer.Transfer("m_Type", storedType);
            MinMaxCurve& rate = storedType != 0 ? rateOverDistance : rateOverTime;
            transfer.Transfer("rate", rate);
            ClampNonNegativeCurve(rate);
            (storedType != 0 ? rateOverTime : rateOverDistance).Reset(kMinMaxCurveConstant, 0.0f);
            if (storedType != 0)
                m_BurstCount = 0;
        }
        if (transfer.StoredVersionAtMost(3))
            ConvertFourBursts(transfer);
    }
}
