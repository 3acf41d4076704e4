#pragma once
// High-quality resampling of one image onto another's size (mode 3 of CopyImagePixels): stb's
// resizer for the 8-bit layouts, and for floating-point reductions a resampler of our own with
// the non-negative Mitchell kernel. Other formats convert through an intermediate layout. A
// resize that no layout serves leaves the destination unchanged. Any thread.
#include "Runtime/Image/ImageReference.h"

void ScaleImage(const ImageReference& source, const ImageReference& destination, bool sRGB);

// The intermediate format of a resize between two formats; 0 when none serves.
TextureFormat ChooseScaleIntermediateFormat(TextureFormat source, TextureFormat destination);

// The seventh filter: the Mitchell-Netravali kernel (B = C = 1/3) raised to be non-negative and
// rescaled to unit area; support 2.
float NonNegativeMitchellKernel(float x);
float CubicBSplineKernel(float x);
