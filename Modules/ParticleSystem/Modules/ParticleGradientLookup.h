#pragma once
// Four-lane evaluation of a gradient's lookup table (Gradient::BuildOptimized): blended between
// neighbouring entries in 8-bit fixed point, or stepped to the first entry above each time. Pure.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"

// Blend mode. Lanes past every entry keep the last blend; with no entry to blend all channels 255.
void EvaluateLookupBlend4(const OptimizedGradient& table, const float t[4], ColorRGBA32 out[4]);
// Fixed mode: each lane the colour of the first entry whose time is above its t.
void EvaluateLookupFixed4(const OptimizedGradient& table, const float t[4], ColorRGBA32 out[4]);
// a towards b by an 8-bit weight: a + (((b − a) × w + 128) >> 8) per channel.
ColorRGBA32 BlendColorsByWeight(ColorRGBA32 a, ColorRGBA32 b, int32_t weight);
