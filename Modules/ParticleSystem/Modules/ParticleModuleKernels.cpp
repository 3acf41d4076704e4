/*
 * Picks one evaluation kernel for a set of curves, and integrates a single curve for four lanes at
 * a time. Prepare comes before Evaluate, and again when the curve changes, since the scalars and
 * integrated forms are kept in the object. Evaluate works from those alone and blends the min and
 * max results by each lane's random value.
 */
#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"

namespace ParticleModuleKernels
{
CurveKernel ChooseCurveKernel(const MinMaxCurve* const* curves, int count)
{
    // Read before the loop, so count must be at least 1.
    const uint16_t mode = curves[0]->GetMode();
    bool fast = true;
    for (int i = 0; i < count; ++i)
    {
        if (curves[i]->GetMode() != mode)
            return CurveKernel::Generic;
        // Matters to the curve modes only; the constant modes return before it is tested.
        fast = fast && curves[i]->IsOptimized();
    }
    if (mode == kMinMaxCurveConstant)
        return CurveKernel::Constant;
    if (mode == kMinMaxCurveTwoConstants)
        return CurveKernel::TwoConstants;
    if (!fast)
        return CurveKernel::Generic;
    return mode == kMinMaxCurveTwoCurves ? CurveKernel::TwoCurvesFast : CurveKernel::CurveFast;
}

void CurveIntegrals::Prepare(const MinMaxCurve& curve, bool alsoDouble)
{
    m_Mode = curve.GetMode();
    m_MinScalar = curve.minScalar;
    m_Scalar = curve.scalar;
    m_Double = alsoDouble;
    if (!curve.UsesMaxCurve())
        return;
    m_Polynomial = curve.IsOptimized();
    if (m_Polynomial)
    {
        m_Once.BuildFrom(curve);
        // Copied before Integrate changes m_Once, as the double integral has to start from the
        // plain curve.
        m_Twice = m_Once;
        m_Once.Integrate();
        if (alsoDouble)
            m_Twice.DoubleIntegrate();
    }
    else
    {
        m_SegmentsOnce.BuildFrom(curve);
        m_SegmentsTwice = m_SegmentsOnce;
        m_SegmentsOnce.Integrate();
        if (alsoDouble)
            m_SegmentsTwice.DoubleIntegrate();
    }
}

void CurveIntegrals::Evaluate(const float a[4], const float r[4], float once[4], float twice[4]) const
{
    // Stored modes past 3 read as the constant, as MinMaxCurve::Evaluate reads them.
    if (m_Mode != kMinMaxCurveCurve && m_Mode != kMinMaxCurveTwoCurves)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            // Min 1, max 3 and r 0.25 give k = 1.5; at a = 0.5 once is then 0.75 and twice 0.1875.
            const float k =
                m_Mode == kMinMaxCurveTwoConstants ? m_MinScalar + r[lane] * (m_Scalar - m_MinScalar) : m_Scalar;
            once[lane] = k * a[lane];
            twice[lane] = k * a[lane] * a[lane] * 0.5f;
        }
        return;
    }
    // Zeroed so that twice comes out as 0 for a curve when Prepare was not asked for the double
    // integral.
    float hi1[4], lo1[4], hi2[4] = {}, lo2[4] = {};
    if (m_Polynomial)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            hi1[lane] = m_Once.max.EvaluateIntegrated(a[lane]);
            lo1[lane] = m_Once.min.EvaluateIntegrated(a[lane]);
            if (m_Double)
            {
                hi2[lane] = m_Twice.max.EvaluateDoubleIntegrated(a[lane]);
                lo2[lane] = m_Twice.min.EvaluateDoubleIntegrated(a[lane]);
            }
        }
    }
    else
    {
        m_SegmentsOnce.max.EvaluateIntegrated(a, hi1);
        m_SegmentsOnce.min.EvaluateIntegrated(a, lo1);
        if (m_Double)
        {
            m_SegmentsTwice.max.EvaluateDoubleIntegrated(a, hi2);
            m_SegmentsTwice.min.EvaluateDoubleIntegrated(a, lo2);
        }
    }
    for (int lane = 0; lane < 4; ++lane)
    {
        // A lane's r does not vary with age, so blending the two integrals equals integrating the
        // blended curve.
        once[lane] = lo1[lane] + r[lane] * (hi1[lane] - lo1[lane]);
        twice[lane] = lo2[lane] + r[lane] * (hi2[lane] - lo2[lane]);
    }
}
} // namespace ParticleModuleKernels
