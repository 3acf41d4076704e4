#pragma once
// A scalar particle setting: a constant, a curve over normalised age times a scalar, a random
// choice between two such curves, or between two constants. Each curve in use keeps its
// polynomial form; bit 0 of the flags says whether those forms are valid.
//
// Threads: written on the main thread once the owning system's update job has completed; read
// by that system's jobs while no writer runs. Curve records are created only by writers.
#include "Modules/ParticleSystem/CurveValueRange.h"
#include "Modules/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/Transfer/TransferKindList.h"

#include <cstdint>
#include <type_traits>

enum MinMaxCurveState : uint16_t
{
    kMinMaxCurveConstant = 0,
    kMinMaxCurveCurve = 1,
    kMinMaxCurveTwoCurves = 2,
    kMinMaxCurveTwoConstants = 3,
};

// A curve and its polynomial form, allocated under the owning record's label.
struct alignas(16) CurveRecord
{
    explicit CurveRecord(MemLabelId label) : curve(label) {}
    AnimationCurve curve;
    PolynomialCurve polynomial;
};

class MinMaxCurve
{
  public:
    static constexpr uint8_t kPolynomialValid = 1;

    explicit MinMaxCurve(MemLabelId label);
    ~MinMaxCurve();
    MinMaxCurve(const MinMaxCurve&) = delete;
    MinMaxCurve& operator=(const MinMaxCurve&) = delete;

    // Mode and both constants; modes 1 and 2 get ramps from 0 to 1, so the property reads value·t.
    // Returns the new polynomial flag.
    bool Reset(uint16_t mode, float value);
    CurveRecord& GetOrCreateMaxCurve();
    CurveRecord& GetOrCreateMinCurve();
    const CurveRecord* GetMaxCurve() const { return m_MaxCurve; }
    const CurveRecord* GetMinCurve() const { return m_MinCurve; }
    // The caller keeps the result in the flags (UpdatePolynomialFlag does both).
    bool RebuildEvaluationCurves();
    void UpdatePolynomialFlag()
    {
        const bool built = RebuildEvaluationCurves();
        m_Flags = static_cast<uint8_t>((m_Flags & ~kPolynomialValid) | (built ? kPolynomialValid : 0));
    }
    bool IsOptimized() const { return (m_Flags & kPolynomialValid) != 0; }
    // Both constants into [lo, hi] (NaN to lo); the polynomial forms are rebuilt when one moved.
    void ClampScalars(float lo, float hi);
    // A module curve's range clamp: scalar into [lo, hi], the evaluation forms rebuilt from it and
    // the flag set from the rebuild, then minScalar into the range (ClampParticleRange, NaN kept).
    // Returns the flag.
    bool ClampToRange(float lo, float hi);

    // Constant modes, or every curve in use fits a SegmentedCurve (MinMaxCurveIntegrals.cpp).
    bool SupportsProcedural() const;
    // Ranges over t in [0, 1] of the first and second integral from 0 to t, over every curve of
    // the mode (MinMaxCurveIntegrals.cpp). Curves that do not SupportsProcedural are sampled.
    ValueRange GetIntegratedRange() const;
    ValueRange GetDoubleIntegratedRange() const;

    // The value at normalised age t with random number r in [0, 1].
    float Evaluate(float t, float r) const;

    uint16_t GetMode() const { return m_MinMaxState; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    bool UsesMaxCurve() const { return m_MinMaxState == kMinMaxCurveCurve || m_MinMaxState == kMinMaxCurveTwoCurves; }
    bool UsesMinCurve() const { return m_MinMaxState == kMinMaxCurveTwoCurves; }

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

  private:
    // Two flat keys at times 0 and 1: 1.0 when |scalar| > 1e-6, else 0.0.
    static void AssignFlat(AnimationCurve& curve, float scalar);
    CurveRecord* NewRecord(float scalar);
    float EvaluateCurve(const CurveRecord& record, float t) const;
    template <typename TransferFunction> void TransferCurves(TransferFunction& transfer);

    MemLabelId m_Label;

  public:
    uint16_t m_MinMaxState;

  private:
    uint8_t m_Flags;

  public:
    float minScalar;
    float scalar;

  private:
    CurveRecord* m_MinCurve;
    CurveRecord* m_MaxCurve;
};

// The values a curve can take: constants with 0 included, curves scaled by the scalar.
ValueRange GetMinMax(const MinMaxCurve& curve);

// The offset and scale that map a range's min to 0 and max to 1; a range of (nearly) no width
// gives scale min and offset -(min·min).
struct InverseLerpOffsetScale
{
    float scale;
    float offset;
};
InverseLerpOffsetScale CalculateInverseLerpOffsetScale(float min, float max);

// The setting `name` on the enclosing node; stored versions up to `lastFloatVersion` kept it as
// one float, which a checked read takes as a constant as it is (0 when absent). True when the
// value came from such a float.
template <typename TransferFunction>
bool TransferCurveOrOldFloat(TransferFunction& transfer, int32_t lastFloatVersion, const char* name, MinMaxCurve& curve)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
    {
        if (transfer.StoredVersionAtMost(lastFloatVersion))
        {
            float value = 0.0f;
            transfer.Transfer(name, value);
            curve.Reset(kMinMaxCurveConstant, value);
            return true;
        }
    }
    transfer.Transfer(name, curve);
    return false;
}

template <typename TransferFunction> void MinMaxCurve::TransferCurves(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        AnimationCurve unused(m_Label);
        transfer.Transfer("maxCurve", UsesMaxCurve() ? GetOrCreateMaxCurve().curve : unused);
        AnimationCurve unusedMin(m_Label);
        transfer.Transfer("minCurve", UsesMinCurve() ? GetOrCreateMinCurve().curve : unusedMin);
    }
    else
    {
        AnimationCurve empty(m_Label);
        transfer.Transfer("maxCurve", UsesMaxCurve() && m_MaxCurve != nullptr ? m_MaxCurve->curve : empty);
        transfer.Transfer("minCurve", UsesMinCurve() && m_MinCurve != nullptr ? m_MinCurve->curve : empty);
    }
}

template <typename TransferFunction> void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapping())
    {
        // Curves hold no references; the records the mode uses are made to exist.
        if (UsesMaxCurve())
            GetOrCreateMaxCurve();
        if (UsesMinCurve())
            GetOrCreateMinCurve();
        return;
    }
    else
    {
        transfer.Transfer("minMaxState", m_MinMaxState);
        transfer.Align();
        transfer.Transfer("scalar", scalar);
        transfer.Transfer("minScalar", minScalar);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            // Version 1 stored the two constants of mode 3 as the first keys of the curves.
            if (transfer.StoredVersionAtMost(1) && m_MinMaxState == kMinMaxCurveTwoConstants)
            {
                const float oldScalar = scalar;
                AnimationCurve stored(m_Label);
                if (transfer.Transfer("minCurve", stored))
                    minScalar = stored.GetKeyCount() > 0 ? stored.GetKey(0).value * oldScalar : 0.0f;
                AnimationCurve storedMax(m_Label);
                if (transfer.Transfer("maxCurve", storedMax))
                    scalar = storedMax.GetKeyCount() > 0 ? storedMax.GetKey(0).value * oldScalar : 0.0f;
            }
        }
        TransferCurves(transfer);
        if constexpr (TransferFunction::IsReading())
            UpdatePolynomialFlag();
    }
}
