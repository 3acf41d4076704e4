#pragma once
// The four-time gradient kernels behind Gradient::EvaluateBlend4, EvaluateFixed4 and
// EvaluateColor32x4. The SSE2 and scalar paths perform the same float operations in the same
// order and give bit-identical results; the Gradient methods take SSE2 where the target has it.
#include "Runtime/Math/Gradient.h"

#if defined(__SSE2__)
#define VORUN_GRADIENT_HAS_SSE2 1
#else
#define VORUN_GRADIENT_HAS_SSE2 0
#endif

namespace GradientKernels
{
void Evaluate4Scalar(const Gradient& gradient, const float times[4], GradientMode mode, GradientChannels4& out);
void ToColor32Scalar(const GradientChannels4& channels, ColorRGBA32 out[4]);

#if VORUN_GRADIENT_HAS_SSE2
void Evaluate4SSE2(const Gradient& gradient, const float times[4], GradientMode mode, GradientChannels4& out);
void ToColor32SSE2(const GradientChannels4& channels, ColorRGBA32 out[4]);
#endif
} // namespace GradientKernels
