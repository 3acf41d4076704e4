/*
 * Ties UI objects to one channel of a shared colour model through the model's ColorChanged and
 * HsvChanged events. The components add their handlers in OnEnable and remove the same ones in
 * OnDisable. Only the slider binding writes back: a user's move runs through OnSliderMoved into
 * the model's AssignValue, while a move that came from the model is marked by the `listen` flag
 * and stops there. The text reformats on both events, and the gradient builds a new texture only
 * when its picture depends on the current colour. The registrations at the end give the managed
 * runtime the names of the fields and hooks.
 */
#include "Samples/Demo/Scripts/ColorChannelViews.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/UI/UIRawImage.h"
#include "Managed/UI/UISlider.h"
#include "Managed/UI/UIText.h"
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ColorPickerSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/HsvMath.h"

#include <cmath>
#include <string>

namespace Managed::Demo
{
using VorunEngine::Color;
using VorunEngine::Color32;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

// The picker must be set before the component is enabled; unlike the text and the gradient, there
// is no early return for a null one. The slider is looked up on the same object at each enable.
void ChannelSliderBinding::OnEnable()
{
    slider = GetComponent<VorunEngine::UI::Slider>();
    Subscribe<&ChannelSliderBinding::OnModelColor>(NotNull(picker)->ColorChanged, this);
    Subscribe<&ChannelSliderBinding::OnModelHsv>(picker->HsvChanged, this);
    Subscribe<&ChannelSliderBinding::OnSliderMoved>(NotNull(slider)->get_onValueChanged(), this);
}

// Works on the slider that OnEnable stored, so the handlers are taken off the same event objects
// they were added to.
void ChannelSliderBinding::OnDisable()
{
    Unsubscribe<&ChannelSliderBinding::OnModelColor>(NotNull(picker)->ColorChanged, this);
    Unsubscribe<&ChannelSliderBinding::OnModelHsv>(picker->HsvChanged, this);
    Unsubscribe<&ChannelSliderBinding::OnSliderMoved>(NotNull(slider)->get_onValueChanged(), this);
}

// The one way in which the model's handlers move the slider. Were the flag not cleared first,
// OnSliderMoved would take the move for the user's and assign the fraction to the model again.
void ChannelSliderBinding::MoveSliderFromModel(float fraction)
{
    // The slider calls back while it moves; that call is the model's own change and is not heard.
    // Listening again right after keeps the user's next move, also when the slider did not move.
    listen = false;
    NotNull(slider)->set_fraction(fraction);
    listen = true;
}

// Serves the four colour channels. The enum value is used as the index, so red, green, blue and
// alpha have to be numbered 0 to 3 in this order; the cast to unsigned also turns a negative value
// into a large one that fails the check.
void ChannelSliderBinding::OnModelColor(Color color)
{
    const float channels[] = {color.r, color.g, color.b, color.a};
    const auto index = static_cast<uint32_t>(channel);
    if (index < 4)
        MoveSliderFromModel(channels[index]);
}

// Serves the three remaining channels; for a colour channel none of the branches match and the
// slider stays, as OnModelColor has moved it.
void ChannelSliderBinding::OnModelHsv(float h, float s, float v)
{
    if (channel == ColorChannel::Hue)
        MoveSliderFromModel(h);
    else if (channel == ColorChannel::Saturation)
        MoveSliderFromModel(s);
    else if (channel == ColorChannel::Value)
        MoveSliderFromModel(v);
}

// Leaves the argument unused and reads the slider's fraction instead, the same measure that
// MoveSliderFromModel sets, so the slider's own range plays no part.
void ChannelSliderBinding::OnSliderMoved(float)
{
    // The callback of a model-driven move: it is dropped, and the flag goes back on for the next
    // one.
    if (!listen)
    {
        listen = true;
        return;
    }
    // The model raises its events from here, and they can come back into MoveSliderFromModel
    // before the call returns. The flag is on when the handler ends either way.
    NotNull(picker)->AssignValue(channel, NotNull(slider)->get_fraction());
    listen = true;
}

// With minValue at 0, the upper end of 255 makes a channel of 1.0 read as 255.
void ChannelValueText::Construct()
{
    prefix = ScriptText("");
    maxValue = 255.0f;
}

// Found before OnEnable subscribes, since each model event leads to Refresh, which needs the
// label.
void ChannelValueText::Awake() { label = GetComponent<VorunEngine::UI::Text>(); }

// Subscribes only while playing and with a picker. It does not refresh, so the label keeps its
// text until the model's next event.
void ChannelValueText::OnEnable()
{
    if (!VorunEngine::Application::get_isPlaying() || picker == nullptr)
        return;
    Subscribe<&ChannelValueText::OnModelColor>(picker->ColorChanged, this);
    Subscribe<&ChannelValueText::OnModelHsv>(picker->HsvChanged, this);
}

void ChannelValueText::OnDisable()
{
    if (picker == nullptr)
        return;
    Unsubscribe<&ChannelValueText::OnModelColor>(picker->ColorChanged, this);
    Unsubscribe<&ChannelValueText::OnModelHsv>(picker->HsvChanged, this);
}

// Builds the whole text anew: the prefix, then the number, or "-" in its place when there is no
// picker.
void ChannelValueText::Refresh()
{
    std::string shown = "-";
    if (picker != nullptr)
    {
        // Spreads the channel's 0 to 1 over the range: 0.5 in 0 to 255 is 127.5, printed as 127
        // with no decimals and as 127.50 with two. In 10 to 20 it is 15.
        const float x = minValue + picker->GetValue(channel) * (maxValue - minValue);
        // The floor through the number format, so a value past the integers still prints.
        shown = decimals <= 0 ? System::FormatFloating(std::floor(x), true, "F0").value_or("")
                              : System::FormatFloating(x, true, "F" + std::to_string(decimals)).value_or("");
    }
    std::u16string text;
    if (prefix != nullptr)
        text.assign(prefix->chars, prefix->chars + prefix->length);
    // Widens byte by byte, which is right for the ASCII that a formatted number such as "127.50"
    // consists of.
    text.append(shown.begin(), shown.end());
    NotNull(label)->set_text(torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size())));
}

VorunEngine::RectTransform* ChannelGradientImage::get_rectTransform() { return AsRectTransform(get_transform()); }

// The image has to be found first, because Regenerate ends by putting its texture there. Neither
// the play state nor the picker is checked, so a gradient also appears outside play mode or
// without a model.
void ChannelGradientImage::Awake()
{
    rawImage = GetComponent<VorunEngine::UI::RawImage>();
    Regenerate();
}

// Follows the model only while playing; the picture made in Awake stands until an event asks for
// another.
void ChannelGradientImage::OnEnable()
{
    if (picker == nullptr || !VorunEngine::Application::get_isPlaying())
        return;
    Subscribe<&ChannelGradientImage::OnModelColor>(picker->ColorChanged, this);
    Subscribe<&ChannelGradientImage::OnModelHsv>(picker->HsvChanged, this);
}

void ChannelGradientImage::OnDisable()
{
    if (picker == nullptr)
        return;
    Unsubscribe<&ChannelGradientImage::OnModelColor>(picker->ColorChanged, this);
    Unsubscribe<&ChannelGradientImage::OnModelHsv>(picker->HsvChanged, this);
}

// Regenerate destroys the previous texture when it makes the next, so the last one is left for
// this hook. The image is null when Awake found none.
void ChannelGradientImage::OnDestroy()
{
    if (rawImage != nullptr)
        DestroyShownTexture(rawImage);
}

void ChannelGradientImage::RegenerateIfColorDependent()
{
    // One bit for each channel number: 0, 1, 2, 5 and 6 are set, 3 and 4 are not. Those two draw
    // the same picture for any colour and keep their texture. The mask depends on the numbering of
    // ColorChannel and has to change with it.
    constexpr uint32_t kColorDependentChannels = 0x67;
    if ((kColorDependentChannels >> static_cast<uint32_t>(channel)) & 1u)
        Regenerate();
}

// Draws the channel from its low to its high end into a strip one texel thick, with the other
// channels held at the current colour. Without a picker the colour counts as all zeros.
void ChannelGradientImage::Regenerate()
{
    const Color32 c = picker != nullptr ? Color32::op_Implicit(picker->get_Color()) : Color32{0, 0, 0, 0};
    // The model keeps the hue as a fraction of the circle and HsvToRgb takes degrees: 0.5 becomes
    // 180.
    const double h = picker != nullptr ? static_cast<double>(picker->hue) * 360.0 : 0.0;
    const double s = picker != nullptr ? picker->saturation : 0.0;
    const double v = picker != nullptr ? picker->brightness : 0.0;
    const bool horizontal =
        direction == GradientDirection::Horizontal || direction == GradientDirection::HorizontalReversed;
    const bool reversed =
        direction == GradientDirection::HorizontalReversed || direction == GradientDirection::VerticalReversed;

    int32_t n = 0;
    // One texel a step, so the loop index is itself the channel's value: bytes 0 to 254, whole
    // degrees 0 to 359, or hundredths 0.00 to 0.99.
    switch (channel)
    {
    case ColorChannel::Red:
    case ColorChannel::Green:
    case ColorChannel::Blue:
    case ColorChannel::Alpha: n = 255; break;
    case ColorChannel::Hue: n = 360; break;
    case ColorChannel::Saturation:
    case ColorChannel::Value: n = 100; break;
    // An unknown channel throws here, before a texture has been made or the shown one touched.
    default: TorvicThrow(TorvicClassOf<System::NotImplementedException>(), nullptr);
    }

    auto* texture = VorunEngine::AR::NewObject<VorunEngine::Texture2D>();
    texture->Construct(horizontal ? n : 1, horizontal ? 1 : n, VorunEngine::TextureFormat(4), false);
    texture->set_hideFlags(VorunEngine::HideFlags::DontSave);
    TorvicArrayOf<Color32>* texels = System::Collections::Generic::TorvicNewArrayOf<Color32>(n);
    for (int32_t i = 0; i < n; ++i)
    {
        // Meant for the colour channels, whose index stays below 255. For a hue the index can pass
        // 255 and wrap, 300 to 44, but the hue case reads `i` and not this byte.
        const auto byte = static_cast<uint8_t>(i);
        Color32 texel{};
        switch (channel)
        {
        case ColorChannel::Red: texel = {byte, c.g, c.b, 255}; break;
        case ColorChannel::Green: texel = {c.r, byte, c.b, 255}; break;
        case ColorChannel::Blue: texel = {c.r, c.g, byte, 255}; break;
        // Alpha is drawn as an opaque grey ramp from black upwards, without using the current
        // colour.
        case ColorChannel::Alpha: texel = {byte, byte, byte, 255}; break;
        // Full saturation and value whatever the colour is, which is why a hue strip need not be
        // redrawn when the colour changes.
        case ColorChannel::Hue: texel = Color32::op_Implicit(HsvMath::HsvToRgb(i, 1.0, 1.0, 1.0f)); break;
        case ColorChannel::Saturation:
            texel = Color32::op_Implicit(HsvMath::HsvToRgb(h, static_cast<double>(i) / n, v, 1.0f));
            break;
        // Only Value can arrive here, since the switch above has thrown for anything unknown.
        default: texel = Color32::op_Implicit(HsvMath::HsvToRgb(h, s, static_cast<double>(i) / n, 1.0f)); break;
        }
        // Reversal changes only where a texel is stored: with 360 hues, degree 359 goes to index 0
        // and degree 0 to index 359.
        TorvicArrayAt(texels, reversed ? n - 1 - i : i) = texel;
    }
    texture->SetPixels32(texels);
    texture->Apply();

    VorunEngine::UI::RawImage* image = NotNull(rawImage);
    // The old texture must go before the new one is set: DestroyShownTexture takes whatever the
    // image holds at that moment and would otherwise destroy the new strip.
    DestroyShownTexture(image);
    image->set_texture(texture);
    // Along the gradient the region runs from 0 to 1, so the strip shows once. Across it there is
    // a single texel, so a span of 2 brings in no other colour.
    image->set_uvRegion(horizontal ? VorunEngine::Rect{0.0f, 0.0f, 1.0f, 2.0f}
                                   : VorunEngine::Rect{0.0f, 0.0f, 2.0f, 1.0f});
}

TORVIC_CLASS(kDemoScriptAssembly, ChannelSliderBinding, VorunEngine::MonoBehaviour, "Demo", "ChannelSliderBinding",
             kTorvicTypePublic)
{
    using T = ChannelSliderBinding;
    Field("picker", &T::picker);
    Field("channel", &T::channel);
    // Not serialized, as OnEnable finds the slider again each time.
    Field("slider", &T::slider, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("listen", &T::listen, kTorvicFieldPrivate);
    // Construct sets `listen` to true. With the flag off, OnSliderMoved would drop the user's
    // first move and merely switch the flag on.
    Constructor<&T::Construct>();
    Method<&T::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&T::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&T::OnModelColor>("OnModelColor", kTorvicMethodPrivate);
    Method<&T::OnModelHsv>("OnModelHsv", kTorvicMethodPrivate);
    Method<&T::OnSliderMoved>("OnSliderMoved", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, ChannelValueText, VorunEngine::MonoBehaviour, "Demo", "ChannelValueText",
             kTorvicTypePublic)
{
    using T = ChannelValueText;
    Field("picker", &T::picker);
    Field("channel", &T::channel);
    Field("prefix", &T::prefix);
    Field("minValue", &T::minValue);
    Field("maxValue", &T::maxValue);
    Field("decimals", &T::decimals);
    Field("label", &T::label, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    // Sets the prefix and the upper end of the range before the hooks below can run.
    Constructor<&T::Construct>();
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&T::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&T::Refresh>("Refresh", kTorvicMethodPrivate);
    Method<&T::OnModelColor>("OnModelColor", kTorvicMethodPrivate);
    Method<&T::OnModelHsv>("OnModelHsv", kTorvicMethodPrivate);
}

// Registered with its names so that the `direction` field of the gradient has a managed enum type
// behind it.
TORVIC_CLASS(kDemoScriptAssembly, GradientDirection, System::Enum, "Demo", "GradientDirection",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("Horizontal", GradientDirection::Horizontal);
    Value("HorizontalReversed", GradientDirection::HorizontalReversed);
    Value("Vertical", GradientDirection::Vertical);
    Value("VerticalReversed", GradientDirection::VerticalReversed);
}

TORVIC_CLASS(kDemoScriptAssembly, ChannelGradientImage, VorunEngine::MonoBehaviour, "Demo", "ChannelGradientImage",
             kTorvicTypePublic)
{
    using T = ChannelGradientImage;
    Field("picker", &T::picker);
    Field("channel", &T::channel);
    Field("direction", &T::direction);
    Field("rawImage", &T::rawImage, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::get_rectTransform>("get_rectTransform");
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&T::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&T::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
    Method<&T::OnModelColor>("OnModelColor", kTorvicMethodPrivate);
    Method<&T::OnModelHsv>("OnModelHsv", kTorvicMethodPrivate);
    Method<&T::Regenerate>("Regenerate");
}
} // namespace Managed::Demo
