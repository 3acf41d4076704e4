/*
 * Keeps a setting's curves, their polynomial forms and its scalars in step, and evaluates the
 * result. The scalar is baked into the polynomial forms, so Reset and the clamps rebuild them
 * after changing it. The flag left by that rebuild then decides whether evaluation reads a
 * polynomial or samples the keyed curve and multiplies by the scalar. Two free functions at the
 * end derive value ranges and the mapping of a range onto 0 to 1.
 */
#include "Modules/ParticleSystem/MinMaxCurve.h"

#include "Modules/ParticleSystem/ParticleValueClamp.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr float kFlatCurveThreshold = 1e-6f;
constexpr float kInverseLerpMinWidth = 1e-9f;
} // namespace

MinMaxCurve::MinMaxCurve(MemLabelId label)
    : m_Label(label), m_MinMaxState(kMinMaxCurveConstant), m_Flags(0), minScalar(1.0f), scalar(1.0f),
      m_MinCurve(nullptr), m_MaxCurve(nullptr)
{
}

MinMaxCurve::~MinMaxCurve()
{
    VORUN_DELETE(m_MinCurve, m_Label);
    VORUN_DELETE(m_MaxCurve, m_Label);
}

void MinMaxCurve::AssignFlat(AnimationCurve& curve, float value)
{
    // Size and sign stay in the scalar, which multiplies the curve later: -3 gives a flat 1, and
    // -3 × 1 reads -3 again.
    const float v = std::fabs(value) > kFlatCurveThreshold ? 1.0f : 0.0f;
    const Keyframe keys[2] = {Keyframe(0.0f, v), Keyframe(1.0f, v)};
    curve.Assign(keys, keys + 2);
}

// The record belongs to the setting and is freed in the destructor under the same label.
CurveRecord* MinMaxCurve::NewRecord(float value)
{
    CurveRecord* record = VORUN_NEW(CurveRecord, m_Label)(m_Label);
    AssignFlat(record->curve, value);
    return record;
}

CurveRecord& MinMaxCurve::GetOrCreateMaxCurve()
{
    // The scalar only seeds a new record; an existing one keeps its keys when the scalar changes.
    if (m_MaxCurve == nullptr)
        m_MaxCurve = NewRecord(scalar);
    return *m_MaxCurve;
}

CurveRecord& MinMaxCurve::GetOrCreateMinCurve()
{
    if (m_MinCurve == nullptr)
        m_MinCurve = NewRecord(minScalar);
    return *m_MinCurve;
}

bool MinMaxCurve::Reset(uint16_t mode, float value)
{
    m_MinMaxState = mode;
    m_Flags = 0;
    minScalar = scalar = value;
    // Existing records are flattened even if the new mode ignores them, so no old keys survive the
    // reset.
    if (m_MinCurve != nullptr)
        AssignFlat(m_MinCurve->curve, minScalar);
    if (m_MaxCurve != nullptr)
        AssignFlat(m_MaxCurve->curve, scalar);
    if (UsesMaxCurve())
    {
        Keyframe ramp[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
        // A slope of 1 at both ends matches the rise from 0 to 1, so the segment is straight:
        // value 4 reads 1 at t = 0.25.
        ramp[0].outSlope = 1.0f;
        ramp[1].inSlope = 1.0f;
        GetOrCreateMaxCurve().curve.Assign(ramp, ramp + 2);
        if (UsesMinCurve())
            GetOrCreateMinCurve().curve.Assign(ramp, ramp + 2);
    }
    UpdatePolynomialFlag();
    return IsOptimized();
}

bool MinMaxCurve::RebuildEvaluationCurves()
{
    if (!UsesMaxCurve())
        return false;
    CurveRecord& max = GetOrCreateMaxCurve();
    const bool maxBuilt = max.polynomial.Build(max.curve, scalar);
    if (!UsesMinCurve())
        return maxBuilt;
    CurveRecord& min = GetOrCreateMinCurve();
    // One flag covers both curves, so a failure of either form sends both back to the keyed
    // curves.
    if (!maxBuilt)
        return false;
    // The lower curve is scaled by scalar as well, as in EvaluateCurve; minScalar is not its
    // factor.
    return min.polynomial.Build(min.curve, scalar);
}

void MinMaxCurve::ClampScalars(float lo, float hi)
{
    const float clampedMax = ClampParticleFloat(scalar, lo, hi);
    const float clampedMin = ClampParticleFloat(minScalar, lo, hi);
    // Unchanged scalars leave the forms valid and skip the rebuild. NaN compares unequal even to
    // itself, so it gets past this test and is replaced.
    if (clampedMax == scalar && clampedMin == minScalar)
        return;
    scalar = clampedMax;
    minScalar = clampedMin;
    UpdatePolynomialFlag();
}

bool MinMaxCurve::ClampToRange(float lo, float hi)
{
    scalar = ClampParticleRange(scalar, lo, hi);
    UpdatePolynomialFlag();
    minScalar = ClampParticleRange(minScalar, lo, hi);
    return IsOptimized();
}

float MinMaxCurve::EvaluateCurve(const CurveRecord& record, float t) const
{
    // The polynomial already contains the scalar; multiplying here too would apply it twice.
    if (IsOptimized())
        return record.polynomial.Evaluate(t);
    // A cache of the call's own keeps the record read-only for concurrent readers.
    AnimationCurve::Cache cache;
    return record.curve.Evaluate(t, &cache) * scalar;
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (m_MinMaxState)
    {
    case kMinMaxCurveCurve: return m_MaxCurve != nullptr ? EvaluateCurve(*m_MaxCurve, t) : scalar;
    case kMinMaxCurveTwoCurves:
    {
        // A mode set without its records falls back to the scalar.
        if (m_MaxCurve == nullptr || m_MinCurve == nullptr)
            return scalar;
        const float lo = EvaluateCurve(*m_MinCurve, t);
        const float hi = EvaluateCurve(*m_MaxCurve, t);
        return lo + r * (hi - lo);
    }
    // r = 0 gives minScalar and r = 1 gives scalar; for 2 and 6, r = 0.25 gives 3.
    case kMinMaxCurveTwoConstants: return minScalar + r * (scalar - minScalar);
    default: return scalar;
    }
}

InverseLerpOffsetScale CalculateInverseLerpOffsetScale(float min, float max)
{
    if (std::fabs(max - min) > kInverseLerpMinWidth)
    {
        // Used as x × scale + offset: for 2 to 6 the pair is 0.25 and -0.5, which takes 4 to 0.5.
        const float scale = 1.0f / (max - min);
        return {scale, -(min * scale)};
    }
    // Avoids dividing by almost zero; for 3 to 3 the pair is 3 and -9, which still takes 3 to 0.
    return {min, -(min * min)};
}

ValueRange GetMinMax(const MinMaxCurve& curve)
{
    switch (curve.GetMode())
    {
    case kMinMaxCurveConstant: return {std::min(0.0f, curve.scalar), std::max(0.0f, curve.scalar)};
    case kMinMaxCurveTwoConstants:
        return {std::min(curve.minScalar, curve.scalar), std::max(curve.minScalar, curve.scalar)};
    default: break;
    }
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Starts inverted so that the first value sets both ends; if it is still inverted afterwards,
    // there was nothing to measure.
    ValueRange range{kInf, -kInf};
    for (const CurveRecord* record : {curve.GetMaxCurve(), curve.UsesMinCurve() ? curve.GetMinCurve() : nullptr})
        if (record != nullptr)
            CalculateCurveValueRange(record->curve, range);
    if (range.minimum > range.maximum)
        return {0.0f, 0.0f};
    ValueRange scaled{range.minimum * curve.scalar, range.maximum * curve.scalar};
    // A negative scalar turns the range round: 0 to 1 times -2 becomes -2 to 0.
    if (scaled.minimum > scaled.maximum)
        std::swap(scaled.minimum, scaled.maximum);
    return scaled;
}
