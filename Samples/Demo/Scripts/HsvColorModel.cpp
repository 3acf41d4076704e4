/*
 * Holds one colour twice, as red, green, blue and as hue, saturation, brightness, and keeps the
 * two in step. A setter returns early when nothing changes; otherwise it stores the value, derives
 * the other triple through HsvMath where needed and calls Notify, which raises both events. The
 * early return also ends the cycle when a listener writes the same value back. Alpha belongs to
 * neither triple.
 */
#include "Samples/Demo/Scripts/HsvColorModel.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/HsvMath.h"

namespace Managed::Demo
{
using VorunEngine::AR::NewObject;
using VorunEngine::AR::NotNull;

// Only alpha needs a value for the model to start as opaque black. Both events have to exist
// before the first change, as Notify puts them through NotNull.
void HsvColorModel::Construct()
{
    alpha = 1.0f;
    ColorChanged = NewObject<ColorChangedEvent>();
    ColorChanged->Construct();
    HsvChanged = NewObject<HsvChangedEvent>();
    HsvChanged->Construct();
}

VorunEngine::Color HsvColorModel::get_Color() { return {red, green, blue, alpha}; }

void HsvColorModel::set_Color(VorunEngine::Color value)
{
    if (VorunEngine::Color::op_Equality(value, get_Color()))
        return;
    red = value.r;
    green = value.g;
    blue = value.b;
    alpha = value.a;
    // All four parts are stored before the conversion and the events, so listeners see one
    // complete colour, and a full change raises each event once instead of once per part.
    UpdateHsvFromRgb();
    Notify();
}

// stored refers to one of the model's own fields, so it is written before the conversion that
// reads it. From hue 0, saturation 1 and brightness 1, set_hue(0.5) converts 180 degrees and turns
// red into cyan, RGB (0, 1, 1).
void HsvColorModel::SetHsvPart(float& stored, float value)
{
    if (stored == value)
        return;
    stored = value;
    // Only RGB is derived here, so the hue survives a saturation of 0: grey has no hue of its own,
    // yet raising the saturation again brings the old one back.
    UpdateRgbFromHsv();
    Notify();
}

void HsvColorModel::SetRgbPart(float& stored, float value)
{
    if (stored == value)
        return;
    stored = value;
    UpdateHsvFromRgb();
    Notify();
}

void HsvColorModel::set_hue(float value) { SetHsvPart(hue, value); }
void HsvColorModel::set_saturation(float value) { SetHsvPart(saturation, value); }
void HsvColorModel::set_brightness(float value) { SetHsvPart(brightness, value); }
void HsvColorModel::set_red(float value) { SetRgbPart(red, value); }
void HsvColorModel::set_green(float value) { SetRgbPart(green, value); }
void HsvColorModel::set_blue(float value) { SetRgbPart(blue, value); }

void HsvColorModel::set_alpha(float value)
{
    if (alpha == value)
        return;
    alpha = value;
    Notify();
}

// A channel outside the enum changes nothing here, while GetValue throws for it.
void HsvColorModel::AssignValue(ColorChannel channel, float value)
{
    switch (channel)
    {
    case ColorChannel::Red: set_red(value); break;
    case ColorChannel::Green: set_green(value); break;
    case ColorChannel::Blue: set_blue(value); break;
    case ColorChannel::Alpha: set_alpha(value); break;
    case ColorChannel::Hue: set_hue(value); break;
    case ColorChannel::Saturation: set_saturation(value); break;
    case ColorChannel::Value: set_brightness(value); break;
    }
}

float HsvColorModel::GetValue(ColorChannel channel)
{
    switch (channel)
    {
    case ColorChannel::Red: return red;
    case ColorChannel::Green: return green;
    case ColorChannel::Blue: return blue;
    case ColorChannel::Alpha: return alpha;
    case ColorChannel::Hue: return hue;
    case ColorChannel::Saturation: return saturation;
    case ColorChannel::Value: return brightness;
    }
    TorvicThrow(TorvicClassOf<System::NotImplementedException>(), nullptr);
}

// The second event's arguments are read after the first returns. If a ColorChanged listener sets
// the model again, that nested call raises both events first, and the outer HsvChanged then
// carries the newest values.
void HsvColorModel::Notify()
{
    NotNull(ColorChanged)->Invoke(get_Color());
    NotNull(HsvChanged)->Invoke(hue, saturation, brightness);
}

void HsvColorModel::UpdateHsvFromRgb()
{
    const HsvTriple hsv = HsvMath::RgbToHsv(red, green, blue);
    // HsvMath works in degrees and the model in fractions of a turn: 90 degrees is stored as 0.25.
    hue = static_cast<float>(hsv.hue / 360.0);
    saturation = static_cast<float>(hsv.saturation);
    brightness = static_cast<float>(hsv.value);
}

void HsvColorModel::UpdateRgbFromHsv()
{
    // alpha only completes the colour passed back; it is not copied from the result, so the
    // model's own value stands.
    const VorunEngine::Color c = HsvMath::HsvToRgb(static_cast<double>(hue) * 360.0, saturation, brightness, alpha);
    red = c.r;
    green = c.g;
    blue = c.b;
}

TORVIC_CLASS(kDemoScriptAssembly, ColorChannel, System::Enum, "Demo", "ColorChannel",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("Red", ColorChannel::Red);
    Value("Green", ColorChannel::Green);
    Value("Blue", ColorChannel::Blue);
    Value("Alpha", ColorChannel::Alpha);
    Value("Hue", ColorChannel::Hue);
    Value("Saturation", ColorChannel::Saturation);
    Value("Value", ColorChannel::Value);
}

TORVIC_CLASS(kDemoScriptAssembly, ColorChangedEvent, VorunEngine::Events::VorunEventOf<VorunEngine::Color>, "Demo",
             "ColorChangedEvent", kTorvicSerializableClass)
{
    Constructor<&ColorChangedEvent::Construct>();
}

using HsvChangedEventBase = VorunEngine::Events::VorunEventOf<float, float, float>;
// The alias above keeps the commas between the three type arguments out of the macro call, where
// the preprocessor would split the arguments at them.
TORVIC_CLASS(kDemoScriptAssembly, HsvChangedEvent, HsvChangedEventBase, "Demo", "HsvChangedEvent",
             kTorvicSerializableClass)
{
    Constructor<&HsvChangedEvent::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, HsvColorModel, VorunEngine::MonoBehaviour, "Demo", "HsvColorModel", kTorvicTypePublic)
{
    using T = HsvColorModel;
    Field("hue", &T::hue, kTorvicFieldPrivate);
    Field("saturation", &T::saturation, kTorvicFieldPrivate);
    Field("brightness", &T::brightness, kTorvicFieldPrivate);
    Field("red", &T::red, kTorvicFieldPrivate);
    Field("green", &T::green, kTorvicFieldPrivate);
    Field("blue", &T::blue, kTorvicFieldPrivate);
    Field("alpha", &T::alpha, kTorvicFieldPrivate);
    Field("ColorChanged", &T::ColorChanged);
    Field("HsvChanged", &T::HsvChanged);
    Constructor<&T::Construct>();
    Method<&T::get_Color>("get_Color");
    Method<&T::set_Color>("set_Color");
    Method<&T::get_hue>("get_hue");
    Method<&T::set_hue>("set_hue");
    Method<&T::get_saturation>("get_saturation");
    Method<&T::set_saturation>("set_saturation");
    Method<&T::get_brightness>("get_brightness");
    Method<&T::set_brightness>("set_brightness");
    Method<&T::get_red>("get_red");
    Method<&T::set_red>("set_red");
    Method<&T::get_green>("get_green");
    Method<&T::set_green>("set_green");
    Method<&T::get_blue>("get_blue");
    Method<&T::set_blue>("set_blue");
    Method<&T::get_alpha>("get_alpha");
    Method<&T::set_alpha>("set_alpha");
    Method<&T::AssignValue>("AssignValue");
    Method<&T::GetValue>("GetValue");
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Notify>("Notify");
}
} // namespace Managed::Demo
