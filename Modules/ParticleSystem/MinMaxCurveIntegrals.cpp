/*
 * Finds the range that a setting's first or second integral covers over normalised age. Constants
 * are answered directly. Curves go through the polynomial forms when those are valid, otherwise
 * through segmented forms when the keys fit them, and otherwise through sampling. The first two
 * ways work on a pair of curves that is copied or built from the setting, integrated in place and
 * then searched for its extremes.
 */
#include "Modules/ParticleSystem/MinMaxCurveIntegrals.h"

#include <algorithm>

namespace
{
// Steps of the sampled range of curves the segmented form cannot hold.
constexpr int kSampledRangeSteps = 256;

// The curve (times scalar) integrated once or twice by the trapezoid rule over [0, 1], with
// every step's value in the range. Follows the curve's own wrap settings.
void ExpandSampledIntegralRange(const AnimationCurve& curve, float scalar, bool twice, ValueRange& range)
{
    const float step = 1.0f / static_cast<float>(kSampledRangeSteps);
    float previous = curve.EvaluateWithoutCache(0.0f) * scalar;
    float integral = 0.0f;
    float doubleIntegral = 0.0f;
    for (int i = 1; i <= kSampledRangeSteps; ++i)
    {
        const float value = curve.EvaluateWithoutCache(static_cast<float>(i) * step) * scalar;
        // The area of one trapezoid between neighbouring samples. For a curve that stays at 2, the
        // integral ends at 2 and the double integral at 1.
        const float nextIntegral = integral + 0.5f * (previous + value) * step;
        // Needs the integral at both ends of the step, so it has to run before integral is
        // overwritten.
        doubleIntegral += 0.5f * (integral + nextIntegral) * step;
        integral = nextIntegral;
        previous = value;
        ExpandRange(range, twice ? doubleIntegral : integral);
    }
}

bool SegmentedFits(const CurveRecord* record)
{
    // A missing record counts as not fitting, which leads to SampledRange, where null records are
    // skipped.
    return record != nullptr && SegmentedCurve::IsSupported(record->curve) == kSegmentedCurveSupported;
}

ValueRange SampledRange(const MinMaxCurve& curve, bool twice)
{
    // Both integrals are 0 at t = 0, and the sampling loop only adds values from its first step
    // on.
    ValueRange range{0.0f, 0.0f};
    if (curve.GetMaxCurve() != nullptr)
        ExpandSampledIntegralRange(curve.GetMaxCurve()->curve, curve.scalar, twice, range);
    if (curve.UsesMinCurve() && curve.GetMinCurve() != nullptr)
        ExpandSampledIntegralRange(curve.GetMinCurve()->curve, curve.scalar, twice, range);
    return range;
}

ValueRange OrderedRange(float a, float b) { return {std::min(a, b), std::max(a, b)}; }
} // namespace

void MinMaxPolynomialCurves::BuildFrom(const MinMaxCurve& curve)
{
    // Expects valid polynomial forms and the records of the mode; CurveIntegralRange ensures the
    // former by testing IsOptimized first. The forms are copied, so integrating them leaves the
    // setting's own untouched.
    max = curve.GetMaxCurve()->polynomial;
    min = curve.UsesMinCurve() ? curve.GetMinCurve()->polynomial : max;
}

// Replaces the curves by their integrals, so a pair has to be built again before another use.
void MinMaxPolynomialCurves::Integrate()
{
    max.Integrate();
    min.Integrate();
}

void MinMaxPolynomialCurves::DoubleIntegrate()
{
    max.DoubleIntegrate();
    min.DoubleIntegrate();
}

void MinMaxSegmentedCurves::BuildFrom(const MinMaxCurve& curve)
{
    // Stands in for a record that does not exist, so Build has a curve to work on.
    const AnimationCurve empty(curve.GetMemoryLabel());
    max.Build(curve.GetMaxCurve() != nullptr ? curve.GetMaxCurve()->curve : empty, curve.scalar);
    if (curve.UsesMinCurve())
        min.Build(curve.GetMinCurve() != nullptr ? curve.GetMinCurve()->curve : empty, curve.scalar);
    else
        min = max;
}

void MinMaxSegmentedCurves::Integrate()
{
    max.Integrate();
    min.Integrate();
}

void MinMaxSegmentedCurves::DoubleIntegrate()
{
    max.DoubleIntegrate();
    min.DoubleIntegrate();
}

bool MinMaxCurve::SupportsProcedural() const
{
    // Constants need no segmented form.
    if (!UsesMaxCurve())
        return true;
    return SegmentedFits(m_MaxCurve) && (!UsesMinCurve() || SegmentedFits(m_MinCurve));
}

namespace
{
// The range of the curves in use of a curve mode, integrated once or twice.
template <bool Twice> ValueRange CurveIntegralRange(const MinMaxCurve& curve)
{
    // Both forms: build the pair, integrate it and merge the two curves' ranges.
    const auto rangeOf = [&curve](auto curves)
    {
        curves.BuildFrom(curve);
        ValueRange range;
        if constexpr (Twice)
        {
            curves.DoubleIntegrate();
            range = curves.max.FindDoubleIntegratedRange();
            // With a single curve min is a copy of max, so the merge changes nothing and needs no
            // special case.
            MergeRange(range, curves.min.FindDoubleIntegratedRange());
        }
        else
        {
            curves.Integrate();
            range = curves.max.FindIntegratedRange();
            MergeRange(range, curves.min.FindIntegratedRange());
        }
        return range;
    };
    // Tried first because these forms are already built and need only a copy.
    if (curve.IsOptimized())
        return rangeOf(MinMaxPolynomialCurves{});
    if (curve.SupportsProcedural())
        return rangeOf(MinMaxSegmentedCurves{});
    return SampledRange(curve, Twice);
}
} // namespace

ValueRange MinMaxCurve::GetIntegratedRange() const
{
    if (m_MinMaxState == kMinMaxCurveTwoConstants)
        return OrderedRange(minScalar, scalar);
    // A constant c integrates to c × t, which runs from 0 to c: -3 gives -3 to 0. A curve mode
    // without its record is treated as a constant, as in Evaluate.
    if (!UsesMaxCurve() || m_MaxCurve == nullptr)
        return OrderedRange(0.0f, scalar);
    return CurveIntegralRange<false>(*this);
}

ValueRange MinMaxCurve::GetDoubleIntegratedRange() const
{
    if (m_MinMaxState == kMinMaxCurveTwoConstants)
    {
        // Halved, ordered by the unhalved values.
        return minScalar <= scalar ? ValueRange{minScalar * 0.5f, scalar * 0.5f}
                                   : ValueRange{scalar * 0.5f, minScalar * 0.5f};
    }
    // The second integral of a constant c is c × t² / 2, so 4 gives 0 to 2.
    if (!UsesMaxCurve() || m_MaxCurve == nullptr)
        return OrderedRange(0.0f, scalar * 0.5f);
    return CurveIntegralRange<true>(*this);
}
