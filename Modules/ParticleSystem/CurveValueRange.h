#pragma once
// Value ranges of curves, for bounds that must hold for every particle.
#include "Runtime/Math/AnimationCurve.h"

struct ValueRange
{
    float minimum;
    float maximum;
};

inline void ExpandRange(ValueRange& range, float value)
{
    range.minimum = value < range.minimum ? value : range.minimum;
    range.maximum = value > range.maximum ? value : range.maximum;
}

inline void MergeRange(ValueRange& range, const ValueRange& other)
{
    ExpandRange(range, other.minimum);
    ExpandRange(range, other.maximum);
}

// Widens range by every value the curve takes between its first and last key (no scalar).
void CalculateCurveValueRange(const AnimationCurve& curve, ValueRange& range);
