#pragma once
// Demo.HsvColorModel: the colour picker's one colour, held as red, green, blue and alpha and as
// hue (a fraction of a turn), saturation and value, kept in step. Every setter that changes
// something ends in one Notify: ColorChanged with the colour, then HsvChanged with the three HSV
// values. Demo.ColorChannel names the seven channels the views bind to. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"

namespace Managed::Demo
{
enum class ColorChannel : int32_t
{
    Red = 0,
    Green = 1,
    Blue = 2,
    Alpha = 3,
    Hue = 4,
    Saturation = 5,
    Value = 6,
};

struct ColorChangedEvent : VorunEngine::Events::VorunEventOf<VorunEngine::Color>
{
    void Construct() { VorunEngine::Events::VorunEventOf<VorunEngine::Color>::Construct(); }
};

struct HsvChangedEvent : VorunEngine::Events::VorunEventOf<float, float, float>
{
    void Construct() { VorunEngine::Events::VorunEventOf<float, float, float>::Construct(); }
};

struct HsvColorModel : VorunEngine::MonoBehaviour
{
    float hue;
    float saturation;
    float brightness;
    float red;
    float green;
    float blue;
    float alpha;
    ColorChangedEvent* ColorChanged;
    HsvChangedEvent* HsvChanged;

    void Construct();
    VorunEngine::Color get_Color();
    void set_Color(VorunEngine::Color value);
    float get_hue() { return hue; }
    void set_hue(float value);
    float get_saturation() { return saturation; }
    void set_saturation(float value);
    float get_brightness() { return brightness; }
    void set_brightness(float value);
    float get_red() { return red; }
    void set_red(float value);
    float get_green() { return green; }
    void set_green(float value);
    float get_blue() { return blue; }
    void set_blue(float value);
    float get_alpha() { return alpha; }
    void set_alpha(float value);
    // The setter of the channel; a value outside 0-6 is ignored.
    void AssignValue(ColorChannel channel, float value);
    // System.NotImplementedException for a value outside 0-6.
    float GetValue(ColorChannel channel);
    void Start() { Notify(); }
    void Notify();

  private:
    void SetHsvPart(float& stored, float value);
    void SetRgbPart(float& stored, float value);
    void UpdateHsvFromRgb();
    void UpdateRgbFromHsv();
};
} // namespace Managed::Demo
