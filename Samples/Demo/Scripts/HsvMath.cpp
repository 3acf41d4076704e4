/*
 * Converts colours between red, green, blue and hue, saturation, value, and registers both types
 * with the scripting runtime. Float channels are first cut to bytes and then share the integer
 * conversion, so HSV results move in steps of 1/255. The way back works in double precision and
 * narrows only the finished channels. Nothing is kept between calls.
 */
#include "Samples/Demo/Scripts/HsvMath.h"

#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/FormatString.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <algorithm>

namespace Managed::Demo
{
void HsvTriple::Construct(double inHue, double inSaturation, double inValue)
{
    hue = inHue;
    saturation = inSaturation;
    value = inValue;
}

float HsvTriple::get_NormalizedHue() { return static_cast<float>(hue) / 360.0f; }

// No wrapping takes place: a fraction of 1 is stored as 360 degrees, which HsvToRgb reads as 0.
void HsvTriple::set_NormalizedHue(float fraction) { hue = static_cast<double>(fraction) * 360.0; }

TorvicString* HsvTriple::ToString()
{
    const EngineString text = FormatString("HSV(%.3f, %.3f, %.3f)", hue, saturation, value);
    return torvic_string_new_utf8(text.c_str(), text.size());
}

HsvTriple HsvMath::RgbToHsvBytes(int32_t r, int32_t g, int32_t b)
{
    const int32_t max = std::max({r, g, b});
    const int32_t min = std::min({r, g, b});
    HsvTriple hsv{0.0, 0.0, max / 255.0};
    // Black leaves here because the saturation below divides by max. Greys leave at the next test,
    // before the hue divides by a delta of 0.
    if (max == 0)
        return hsv;
    hsv.saturation = static_cast<double>(max - min) / max;
    if (hsv.saturation == 0.0)
        return hsv;
    const double delta = max - min;
    // The order of the tests settles ties. Yellow, 255, 255, 0, takes red's rule: 60 * (255 - 0) /
    // 255 = 60.
    if (r == max)
        hsv.hue = 60.0 * (g - b) / delta;
    else if (b == max)
        hsv.hue = 240.0 + 60.0 * (r - g) / delta;
    else
        hsv.hue = 120.0 + 60.0 * (b - r) / delta;
    if (hsv.hue <= 0.0)
        hsv.hue += 360.0;
    // Pure red comes out of the step above as 360.
    if (hsv.hue >= 360.0)
        hsv.hue -= 360.0;
    return hsv;
}

HsvTriple HsvMath::RgbToHsv(float r, float g, float b)
{
    return RgbToHsvBytes(System::TruncateToInt32(r * 255.0f), System::TruncateToInt32(g * 255.0f),
                         System::TruncateToInt32(b * 255.0f));
}

VorunEngine::Color HsvMath::HsvToRgb(double hue, double s, double v, float a)
{
    if (s == 0.0)
        return {static_cast<float>(v), static_cast<float>(v), static_cast<float>(v), a};
    // Counts the hue in sectors of 60 degrees; the whole part picks the sector and f is the
    // position inside it. Hue 90 with s 0.5 and v 0.8 gives sector 1 and f 0.5, so p = 0.4 and q =
    // 0.6, and the colour is 0.6, 0.8, 0.4.
    const double h = hue == 360.0 ? 0.0 : hue / 60.0;
    const int32_t sector = System::TruncateToInt32(h);
    const double f = h - sector;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    double rgb[3];
    switch (sector)
    {
    case 0: rgb[0] = v, rgb[1] = t, rgb[2] = p; break;
    case 1: rgb[0] = q, rgb[1] = v, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = v, rgb[2] = t; break;
    case 3: rgb[0] = p, rgb[1] = q, rgb[2] = v; break;
    case 4: rgb[0] = t, rgb[1] = p, rgb[2] = v; break;
    // Sector 5, and also whatever number an out-of-range hue cuts to, so rgb is filled on every
    // path.
    default: rgb[0] = v, rgb[1] = p, rgb[2] = q; break;
    }
    return {static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]), a};
}

TORVIC_CLASS(kDemoScriptAssembly, HsvTriple, System::ValueType, "Demo", "HsvTriple",
             kTorvicTypePublic | kTorvicTypeSequentialLayout | kTorvicTypeSealed)
{
    using T = HsvTriple;
    Field("hue", &T::hue);
    Field("saturation", &T::saturation);
    Field("value", &T::value);
    Constructor<&T::Construct>();
    Method<&T::get_NormalizedHue>("get_NormalizedHue");
    Method<&T::set_NormalizedHue>("set_NormalizedHue");
    Method<&T::get_Saturation>("get_Saturation");
    Method<&T::set_Saturation>("set_Saturation");
    Method<&T::get_Value>("get_Value");
    Method<&T::set_Value>("set_Value");
    Virtual<&T::ToString>("ToString");
}

// Abstract and sealed together are how the runtime marks a static class.
TORVIC_CLASS(kDemoScriptAssembly, HsvMath, System::Object, "Demo", "HsvMath",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    using T = HsvMath;
    Method<&T::RgbToHsvBytes>("RgbToHsvBytes");
    Method<&T::RgbToHsv>("RgbToHsv");
    Method<&T::HsvToRgb>("HsvToRgb");
}
} // namespace Managed::Demo
