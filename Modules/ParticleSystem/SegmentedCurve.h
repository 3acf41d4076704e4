#pragma once
// A float curve over normalised time as up to eight cubics with the owning record's scalar
// folded in, for integrals and ranges of curves the two-segment polynomial form cannot hold.
// Keys that start after 0 or end before 1 get constant segments; the last segment ends at 1.01
// so that t = 1 always falls inside it.
#include "Modules/ParticleSystem/CurveValueRange.h"
#include "Runtime/Math/AnimationCurve.h"

#include <cstdint>

enum SegmentedCurveSupport : int32_t
{
    kSegmentedCurveSupported = 0,
    kSegmentedCurveRepeatsBefore = 1, // first key after 0 with a looping or ping-pong pre-wrap
    kSegmentedCurveRepeatsAfter = 2,  // last key before 1 with a looping or ping-pong post-wrap
    kSegmentedCurveTooManySegments = 3,
};

struct SegmentedCurve
{
    static constexpr int32_t kMaxSegments = 8;

    // p3, p2, p1, p0 per segment, x measured from the segment's start.
    float segments[kMaxSegments][4];
    float integrals[kMaxSegments];       // ∫ from 0 to each segment's start
    float doubleIntegrals[kMaxSegments]; // the double integral there
    float times[kMaxSegments];           // segment end times, increasing
    int32_t segmentCount;                // 1 to kMaxSegments

    static SegmentedCurveSupport IsSupported(const AnimationCurve& curve);
    // A curve that needs more than kMaxSegments segments keeps its first ones (IsSupported says
    // so beforehand). No keys read as the constant scale.
    bool Build(const AnimationCurve& curve, float scale);
    void Integrate();
    void DoubleIntegrate();
    void EvaluateIntegrated(const float t[4], float out[4]) const;
    void EvaluateDoubleIntegrated(const float t[4], float out[4]) const;
    ValueRange FindIntegratedRange() const;
    ValueRange FindDoubleIntegratedRange() const;

  private:
    void ComputeIntegrals();
    void ComputeDoubleIntegrals();
    float SegmentStart(int32_t i) const { return i > 0 ? times[i - 1] : 0.0f; }
    template <bool Double> void Evaluate4(const float t[4], float out[4]) const;
};
