#pragma once
// Four-lane float and uint arithmetic for the per-particle kernels, which work on groups of four
// particles. FloatX4Plain is the portable form, FloatX4SSE2 the SSE2 one where the target has
// it; both compute the same operations in the same order, estimates included, so they agree bit
// for bit. Kernels use the namespace FloatX4Lanes, the best form for the target.
#include "Modules/ParticleSystem/FloatX4Estimates.h"
#include "Runtime/Math/Random.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VORUN_FLOATX4_HAS_SSE2 1
#else
#define VORUN_FLOATX4_HAS_SSE2 0
#endif

namespace FloatX4Plain
{
#define VORUN_FLOATX4_SSE2 0
#include "Modules/ParticleSystem/FloatX4Lanes.inl"
#include "Modules/ParticleSystem/ParticleRandomLanes.inl"
#undef VORUN_FLOATX4_SSE2
} // namespace FloatX4Plain

#if VORUN_FLOATX4_HAS_SSE2
namespace FloatX4SSE2
{
#define VORUN_FLOATX4_SSE2 1
#include "Modules/ParticleSystem/FloatX4Lanes.inl"
#include "Modules/ParticleSystem/ParticleRandomLanes.inl"
#undef VORUN_FLOATX4_SSE2
} // namespace FloatX4SSE2
namespace FloatX4Lanes = FloatX4SSE2;
#else
namespace FloatX4Lanes = FloatX4Plain;
#endif
