#pragma once
// Curve sampling for four particles at once, in both four-lane backends (see FloatX4.h): the
// curve time of a group and the constant, two-constant, polynomial and generic samplers the
// module kernels share. Pure, apart from reading the curves.
#include "Modules/ParticleSystem/FloatX4.h"
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/PolynomialCurve.h"

namespace FloatX4Plain
{
#include "Modules/ParticleSystem/ParticleCurveSamplingLanes.inl"
} // namespace FloatX4Plain

#if VORUN_FLOATX4_HAS_SSE2
namespace FloatX4SSE2
{
#include "Modules/ParticleSystem/ParticleCurveSamplingLanes.inl"
} // namespace FloatX4SSE2
#endif
