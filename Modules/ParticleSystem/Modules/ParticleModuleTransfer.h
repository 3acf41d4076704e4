#pragma once
// The field transfers of module values with a range: each transfers the field, then clamps the
// value held in memory. The clamp runs in every kind: after a write (the stream keeps the value
// as it was) and in a reference remap, which transfers no plain value. Curves get their
// evaluation forms and polynomial flag rebuilt after every transfer, the type-tree builder's
// included, and after a field the stored data lacks.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"

#include <cstdint>
#include <limits>
#include <type_traits>

inline constexpr float kParticleCurveLimit = 100000.0f;
// The largest frame position short of a whole pass through a sheet (0x3f7ff972).
inline constexpr float kParticleBelowOne = 0.9999f;

// The range clamps of module curves (MinMaxCurve::ClampToRange): NaN is kept, the flag is
// rebuilt every time. Each returns the new polynomial flag.
inline bool ClampMinMaxCurveSigned(MinMaxCurve& curve)
{
    return curve.ClampToRange(-kParticleCurveLimit, kParticleCurveLimit);
}
inline bool ClampMinMaxCurveNonNegative(MinMaxCurve& curve) { return curve.ClampToRange(0.0f, kParticleCurveLimit); }
inline bool ClampMinMaxCurveUnit(MinMaxCurve& curve) { return curve.ClampToRange(0.0f, 1.0f); }
inline bool ClampMinMaxCurveToTwo(MinMaxCurve& curve) { return curve.ClampToRange(0.0f, 2.0f); }
inline bool ClampMinMaxCurveBelowOne(MinMaxCurve& curve) { return curve.ClampToRange(0.0f, kParticleBelowOne); }

namespace ParticleModuleTransferDetail
{
template <typename TransferFunction, typename Clamp>
void TransferCurveThen(TransferFunction& transfer, const char* name, MinMaxCurve& curve, Clamp clamp)
{
    transfer.Transfer(name, curve);
    clamp(curve);
}

// A float or an int32 into [lo, hi], NaN to lo.
template <typename TransferFunction, typename T>
void TransferValueThen(TransferFunction& transfer, const char* name, T& value, T lo,
                       T hi = std::numeric_limits<T>::max())
{
    transfer.Transfer(name, value);
    if constexpr (TransferFunction::IsBuildingTypeTree())
        return;
    else if constexpr (std::is_same_v<T, float>)
        value = ClampParticleFloat(value, lo, hi);
    else
        value = ClampParticleInt(value, lo, hi);
}
} // namespace ParticleModuleTransferDetail

template <typename TransferFunction>
void TransferCurve(TransferFunction& transfer, const char* name, MinMaxCurve& curve)
{
    ParticleModuleTransferDetail::TransferCurveThen(transfer, name, curve,
                                                    [](MinMaxCurve& c) { c.UpdatePolynomialFlag(); });
}
// Both scalars at least 0.
template <typename TransferFunction>
void TransferNonNegativeCurve(TransferFunction& transfer, const char* name, MinMaxCurve& curve)
{
    ParticleModuleTransferDetail::TransferCurveThen(transfer, name, curve,
                                                    [](MinMaxCurve& c)
                                                    {
                                                        c.UpdatePolynomialFlag();
                                                        c.ClampScalars(0.0f, std::numeric_limits<float>::infinity());
                                                    });
}
template <typename TransferFunction>
void TransferSignedCurve(TransferFunction& transfer, const char* name, MinMaxCurve& curve)
{
    ParticleModuleTransferDetail::TransferCurveThen(transfer, name, curve, ClampMinMaxCurveSigned);
}
template <typename TransferFunction>
void TransferSizeCurve(TransferFunction& transfer, const char* name, MinMaxCurve& curve)
{
    ParticleModuleTransferDetail::TransferCurveThen(transfer, name, curve, ClampMinMaxCurveNonNegative);
}

template <typename TransferFunction>
void TransferNonNegativeFloat(TransferFunction& transfer, const char* name, float& value)
{
    ParticleModuleTransferDetail::TransferValueThen(transfer, name, value, 0.0f,
                                                    std::numeric_limits<float>::infinity());
}
template <typename TransferFunction> void TransferUnitFloat(TransferFunction& transfer, const char* name, float& value)
{
    ParticleModuleTransferDetail::TransferValueThen(transfer, name, value, 0.0f, 1.0f);
}
template <typename TransferFunction>
void TransferFloatAtLeastEpsilon(TransferFunction& transfer, const char* name, float& value)
{
    ParticleModuleTransferDetail::TransferValueThen(transfer, name, value, 0.0001f,
                                                    std::numeric_limits<float>::infinity());
}
template <typename TransferFunction>
void TransferDurationFloat(TransferFunction& transfer, const char* name, float& value)
{
    ParticleModuleTransferDetail::TransferValueThen(transfer, name, value, 0.0001f, kParticleCurveLimit);
}
template <typename TransferFunction>
void TransferNonNegativeInt(TransferFunction& transfer, const char* name, int32_t& value)
{
    ParticleModuleTransferDetail::TransferValueThen(transfer, name, value, 0);
}
template <typename TransferFunction>
void TransferIntZeroToTwo(TransferFunction& transfer, const char* name, int32_t& value)
{
    ParticleModuleTransferDetail::TransferValueThen(transfer, name, value, 0, 2);
}
template <typename TransferFunction>
void TransferIntOneToFour(TransferFunction& transfer, const char* name, int32_t& value)
{
    ParticleModuleTransferDetail::TransferValueThen(transfer, name, value, 1, 4);
}
template <typename TransferFunction>
void TransferPositiveInt(TransferFunction& transfer, const char* name, int32_t& value)
{
    ParticleModuleTransferDetail::TransferValueThen(transfer, name, value, 1);
}
