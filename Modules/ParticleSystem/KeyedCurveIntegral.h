#pragma once
// The integral from 0 of a curve times a scale, built from the keys themselves: one cubic per key
// interval and the end values held outside the keys, for curves of any number of keys (the
// segmented form holds eight segments). Built once per pass; evaluation allocates nothing.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/AnimationCurve.h"

#include <array>

class KeyedCurveIntegral
{
  public:
    explicit KeyedCurveIntegral(MemLabelId label);
    // No keys read as the constant scale.
    void Build(const AnimationCurve& curve, float scale);
    // ∫ from 0 to t of the scaled curve.
    float Evaluate(float t) const;

  private:
    float Antiderivative(float t) const;

    dynamic_array<float> m_Starts;                  // segment start times, increasing
    dynamic_array<std::array<float, 4>> m_Segments; // p3, p2, p1, p0, x from the segment's start
    dynamic_array<float> m_Integrals;               // ∫ from the first start to each start
    float m_AtZero = 0.0f;
};
