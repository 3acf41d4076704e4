// Included by ParticleCurveSampling.h once per four-lane backend. Every product and sum is
// rounded by itself, in the order written, so the backends and every kernel that samples the
// same curve agree bit for bit.

// Normalised age from the curve-time value (age as a percentage of the lifetime), unclamped.
inline FloatX4 CurveTime(FloatX4 agePercent) { return agePercent * Splat(0.01f); }

inline FloatX4 SampleConstant(const MinMaxCurve& curve) { return Splat(curve.scalar); }

// minScalar + r × (scalar − minScalar); nothing is swapped or clamped.
inline FloatX4 SampleTwoConstants(const MinMaxCurve& curve, FloatX4 r)
{
    return Splat(curve.minScalar) + r * Splat(curve.scalar - curve.minScalar);
}

// Both cubics by Horner's rule from the cubic coefficient, the second at t − split; the second
// where t is strictly beyond the split (a NaN t takes the first).
inline FloatX4 SamplePolynomialCurve(const PolynomialCurve& form, FloatX4 t)
{
    const auto segment = [](const PolynomialCurve::Segment& s, FloatX4 x)
    {
        FloatX4 p = x * Splat(s.coeff[0]);
        p = Splat(s.coeff[1]) + p;
        p = x * p;
        p = Splat(s.coeff[2]) + p;
        p = x * p;
        return Splat(s.coeff[3]) + p;
    };
    const FloatX4 split = Splat(form.timeValue);
    const FloatX4 s0 = segment(form.segments[0], t);
    const FloatX4 s1 = segment(form.segments[1], t - split);
    return Select(Less(split, t), s1, s0);
}

// min + r × (max − min) of two polynomial forms, each choosing its segment by its own split.
inline FloatX4 SampleTwoPolynomialCurves(const PolynomialCurve& min, const PolynomialCurve& max, FloatX4 t, FloatX4 r)
{
    const FloatX4 a = SamplePolynomialCurve(min, t);
    const FloatX4 b = SamplePolynomialCurve(max, t);
    return a + r * (b - a);
}

// The exact curves, lane by lane: max × scalar, blended with min × scalar in mode 2, each the
// curve's full evaluation. The segment caches are this call's own, so the curves stay read-only
// for concurrent jobs. A curve without a max record (never a curve) samples its own constant
// mode; a mode-2 curve without its min record takes the max for both ends. No record that does
// not exist is read.
inline FloatX4 SampleGenericCurve(const MinMaxCurve& curve, FloatX4 t, FloatX4 r)
{
    const CurveRecord* maxRecord = curve.GetMaxCurve();
    if (maxRecord == nullptr)
        return curve.GetMode() == kMinMaxCurveTwoConstants ? SampleTwoConstants(curve, r) : SampleConstant(curve);
    float times[4], hi[4];
    Store(times, t);
    AnimationCurve::Cache maxCache;
    for (int lane = 0; lane < 4; ++lane)
        hi[lane] = maxRecord->curve.Evaluate(times[lane], &maxCache) * curve.scalar;
    const CurveRecord* minRecord = curve.GetMinCurve();
    if (curve.GetMode() != kMinMaxCurveTwoCurves || minRecord == nullptr)
        return Load(hi);
    float lo[4];
    AnimationCurve::Cache minCache;
    for (int lane = 0; lane < 4; ++lane)
        lo[lane] = minRecord->curve.Evaluate(times[lane], &minCache) * curve.scalar;
    const FloatX4 a = Load(lo);
    return a + r * (Load(hi) - a);
}
