#pragma once
// Conversions between gamma (sRGB-encoded) and linear colour values, and the project's active
// colour space. The sRGB curve applies on [0, 1]; above 1 the plain powers 2.2 and 1/2.2 take
// over so that HDR values survive a round trip. Alpha is never converted. All arithmetic is
// single precision.
#include "Runtime/Math/Color.h"

#include <cstdint>

enum ColorSpace : int32_t
{
    kUninitializedColorSpace = -1, // no player settings loaded
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
ColorRGBAf GammaToLinearSpace(const ColorRGBAf& color);
ColorRGBAf LinearToGammaSpace(const ColorRGBAf& color);

// The player settings' active colour space (kLinearColorSpace or kGammaColorSpace), or
// kUninitializedColorSpace while no player settings exist. Any thread may ask.
int32_t GetActiveColorSpace();

// Called by the player settings when they are loaded (with their stored colour space) and when
// they go away (with kUninitializedColorSpace). Core code cannot reach the settings object, so
// the settings publish the value here.
void SetActiveColorSpace(int32_t colorSpace);
