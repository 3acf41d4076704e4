#pragma once
// The integrated forms of a MinMaxCurve's curves, as pairs (the max curve's first, then the min
// curve's, which repeats the max curve outside mode 2), for module code that integrates curves
// between ages and for bounds.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/PolynomialCurve.h"
#include "Modules/ParticleSystem/SegmentedCurve.h"

struct MinMaxPolynomialCurves
{
    PolynomialCurve max;
    PolynomialCurve min;

    // The caller has checked that the curve's polynomial flag is set.
    void BuildFrom(const MinMaxCurve& curve);
    void Integrate();
    void DoubleIntegrate();
};

struct MinMaxSegmentedCurves
{
    SegmentedCurve max;
    SegmentedCurve min;

    void BuildFrom(const MinMaxCurve& curve);
    void Integrate();
    void DoubleIntegrate();
};
