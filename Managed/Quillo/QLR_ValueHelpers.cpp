/*
 * Compares and combines colours and vectors without keeping state, and turns a zero-ended
 * character array into a string. The exact comparisons use float equality, so a NaN component
 * never matches, while those at an accuracy scale both sides first and compare the whole parts.
 * The colour arithmetic goes channel by channel through single-precision floats and truncates back
 * to a byte. The block at the end registers each function with the scripting runtime under its own
 * name.
 */
#include "Managed/Quillo/QLR_ValueHelpers.h"

#include "Managed/Quillo/QuilloAssembly.h"

#include <algorithm>
#include <cmath>

namespace Managed::Quillo
{
namespace
{
bool SameWithin(float scale, float a, float b)
{
    // Truncated as floats: a product beyond the integer range has no integer part to convert.
    return std::trunc(a * scale) == std::trunc(b * scale);
}
// Both factors are brought to 0..1 before they are multiplied, so 128 by 128 gives about 64.25 and
// is stored as 64.
uint8_t Product(uint8_t a, uint8_t b)
{
    return static_cast<uint8_t>(static_cast<float>(a) / 255.0f * (static_cast<float>(b) / 255.0f) * 255.0f);
}
// The clamp comes before the cast because converting a float outside the byte range is undefined;
// 200 at factor 2 gives 400 and is stored as 255.
uint8_t Tint(uint8_t c, float factor)
{
    const float scaled = static_cast<float>(c) / 255.0f * factor * 255.0f;
    // NaN clamps to 0 like a value below the range.
    return static_cast<uint8_t>(scaled > 0.0f ? std::min(scaled, 255.0f) : 0.0f);
}
} // namespace

bool QLR_ValueHelpers::SameColor32(Color32 a, Color32 b) { return SameColor32Rgb(a, b) && a.a == b.a; }

bool QLR_ValueHelpers::SameColor32Rgb(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

bool QLR_ValueHelpers::SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool QLR_ValueHelpers::SameVector3(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool QLR_ValueHelpers::SameVector3Within(int32_t accuracy, Vector3 a, Vector3 b)
{
    const float f = static_cast<float>(accuracy);
    return SameWithin(f, a.x, b.x) && SameWithin(f, a.y, b.y) && SameWithin(f, a.z, b.z);
}

bool QLR_ValueHelpers::SameQuaternionWithin(int32_t accuracy, Quaternion a, Quaternion b)
{
    const float f = static_cast<float>(accuracy);
    return SameWithin(f, a.x, b.x) && SameWithin(f, a.y, b.y) && SameWithin(f, a.z, b.z) && SameWithin(f, a.w, b.w);
}

VorunEngine::Color32 QLR_ValueHelpers::MultiplyColor32(Color32 a, Color32 b)
{
    return Color32{Product(a.r, b.r), Product(a.g, b.g), Product(a.b, b.b), Product(a.a, b.a)};
}

VorunEngine::Color32 QLR_ValueHelpers::TintColor32(Color32 c, float factor)
{
    return Color32{Tint(c.r, factor), Tint(c.g, factor), Tint(c.b, factor), Tint(c.a, factor)};
}

bool QLR_ValueHelpers::SetColorIfChanged(Color& target, Color value)
{
    // A NaN channel never equals itself, so such a colour is stored and reported as changed on
    // every call.
    if (SameColor(target, value))
        return false;
    target = value;
    return true;
}

TorvicString* QLR_ValueHelpers::CharsToString(TorvicArrayOf<char16_t>* chars)
{
    const int32_t length = TorvicArrayLength(chars);
    int32_t end = 0;
    while (end < length && TorvicArrayAt(chars, end) != 0)
        ++end;
    // An empty result takes a literal, because an array of length 0 has no element 0 whose address
    // could be passed.
    return torvic_string_new_utf16(end == 0 ? u"" : &TorvicArrayAt(chars, 0), end);
}

TORVIC_CLASS(kQuilloAssembly, QLR_ValueHelpers, System::Object, "Quillo", "QLR_ValueHelpers", kQuilloStaticClass)
{
    Method<&QLR_ValueHelpers::SameColor32>("SameColor32");
    Method<&QLR_ValueHelpers::SameColor32Rgb>("SameColor32Rgb");
    Method<&QLR_ValueHelpers::SameColor>("SameColor");
    Method<&QLR_ValueHelpers::SameVector3>("SameVector3");
    Method<&QLR_ValueHelpers::SameVector3Within>("SameVector3Within");
    Method<&QLR_ValueHelpers::SameQuaternionWithin>("SameQuaternionWithin");
    Method<&QLR_ValueHelpers::MultiplyColor32>("MultiplyColor32");
    Method<&QLR_ValueHelpers::TintColor32>("TintColor32");
    Method<&QLR_ValueHelpers::SetColorIfChanged>("SetColorIfChanged");
    Method<&QLR_ValueHelpers::CharsToString>("CharsToString");
}
} // namespace Managed::Quillo
