#pragma once
// Demo.HsvTriple and Demo.HsvMath: hue (degrees), saturation and value in double precision, and
// the conversions between them and red, green and blue that the colour picker shares. Any thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"

namespace Managed::Demo
{
struct HsvTriple
{
    double hue;
    double saturation;
    double value;

    void Construct(double inHue, double inSaturation, double inValue);
    // Hue as a fraction of a full turn.
    float get_NormalizedHue();
    void set_NormalizedHue(float fraction);
    float get_Saturation() { return static_cast<float>(saturation); }
    void set_Saturation(float inSaturation) { saturation = inSaturation; }
    float get_Value() { return static_cast<float>(value); }
    void set_Value(float inValue) { value = inValue; }
    TorvicString* ToString();
};

struct HsvMath : System::Object
{
    // Channels 0..255; the hue lies in [0, 360), 0 when the saturation is 0.
    static HsvTriple RgbToHsvBytes(int32_t r, int32_t g, int32_t b);
    // Channels 0..1, each scaled by 255 and truncated.
    static HsvTriple RgbToHsv(float r, float g, float b);
    // Hue in degrees (360 reads as 0), saturation and value 0..1; alpha passed through.
    static VorunEngine::Color HsvToRgb(double hue, double s, double v, float a);
};
} // namespace Managed::Demo
