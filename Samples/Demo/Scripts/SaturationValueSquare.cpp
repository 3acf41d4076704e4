/*
 * Keeps a two-axis slider and a colour model in step, and paints the square behind the slider for
 * the model's hue. Slider moves go to the model through OnSliderMoved; model changes come back
 * through OnColourChanged, which repaints on a new hue and moves the slider. acceptSliderEvents
 * breaks the loop between the two. Awake must find the slider and image before the other methods
 * use them.
 */
#include "Samples/Demo/Scripts/SaturationValueSquare.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/UI/UIRawImage.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/BoxSlider.h"
#include "Samples/Demo/Scripts/ColorPickerSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/HsvMath.h"

namespace Managed::Demo
{
using VorunEngine::Color32;
using VorunEngine::AR::NotNull;

namespace
{
// Side of the texture in pixels, and also the divisor that turns a pixel position into a
// saturation or value.
constexpr int32_t kSquareSize = 100;
} // namespace

void SaturationValueSquare::Construct()
{
    // Hue is a fraction of the circle, so -1 matches no real hue and the first colour change
    // repaints.
    lastHue = -1.0f;
    acceptSliderEvents = true;
}

VorunEngine::RectTransform* SaturationValueSquare::get_rectTransform() { return AsRectTransform(get_transform()); }

void SaturationValueSquare::Awake()
{
    slider = GetComponent<BoxSlider>();
    image = GetComponent<VorunEngine::UI::RawImage>();
    // Comes after the image lookup, because the painting needs the image as its target.
    RegenerateTexture();
}

void SaturationValueSquare::OnEnable()
{
    // Without a model, or outside play mode, nothing is subscribed, and the square stays a plain
    // picture.
    if (!VorunEngine::Application::get_isPlaying() || colourModel == nullptr)
        return;
    Subscribe<&SaturationValueSquare::OnSliderMoved>(NotNull(slider)->get_valueChanged(), this);
    Subscribe<&SaturationValueSquare::OnColourChanged>(colourModel->HsvChanged, this);
}

void SaturationValueSquare::OnDisable()
{
    if (colourModel == nullptr)
        return;
    // Mirrors OnEnable with the same two handlers, so enabling the object again does not leave it
    // subscribed twice.
    Unsubscribe<&SaturationValueSquare::OnSliderMoved>(NotNull(slider)->get_valueChanged(), this);
    Unsubscribe<&SaturationValueSquare::OnColourChanged>(colourModel->HsvChanged, this);
}

void SaturationValueSquare::OnDestroy()
{
    // The shown texture was created by this class, so it is destroyed along with it.
    if (image != nullptr)
        DestroyShownTexture(image);
}

void SaturationValueSquare::OnSliderMoved(float x, float y)
{
    // A muted event is dropped and turns listening back on, so one muting swallows at most one
    // event.
    if (!acceptSliderEvents)
    {
        acceptSliderEvents = true;
        return;
    }
    NotNull(colourModel)->set_saturation(x);
    colourModel->set_brightness(y);
    acceptSliderEvents = true;
}

// Runs one slider write with OnSliderMoved muted, so a value that came from the model is not
// written back to it.
template <class Move> void SaturationValueSquare::MoveSliderFromModel(Move move)
{
    // The slider calls back while it moves; listening again right after keeps the user's next
    // move, also when the slider ends where it was.
    acceptSliderEvents = false;
    move();
    acceptSliderEvents = true;
}

void SaturationValueSquare::OnColourChanged(float hue, float saturation, float value)
{
    // The picture depends on hue alone, so changes of saturation or value skip the costly repaint.
    if (hue != lastHue)
    {
        lastHue = hue;
        RegenerateTexture();
    }
    BoxSlider* box = NotNull(slider);
    // Each axis is written only if it differs, which avoids needless slider callbacks.
    if (box->get_fractionX() != saturation)
        MoveSliderFromModel([&] { box->set_fractionX(saturation); });
    if (box->get_fractionY() != value)
        MoveSliderFromModel([&] { box->set_fractionY(value); });
}

void SaturationValueSquare::RegenerateTexture()
{
    // Turns the fraction into degrees: 0.5 becomes 180. Without a model the square is painted for
    // hue 0.
    const double hue = colourModel != nullptr ? static_cast<double>(colourModel->hue) * 360.0 : 0.0;
    VorunEngine::UI::RawImage* target = NotNull(image);
    // The old texture goes before its replacement is made; otherwise each new hue would leave one
    // behind.
    DestroyShownTexture(target);
    auto* texture = VorunEngine::AR::NewObject<VorunEngine::Texture2D>();
    texture->Construct(kSquareSize, kSquareSize, VorunEngine::TextureFormat(4), true);
    texture->set_hideFlags(VorunEngine::HideFlags::DontSave);
    // One buffer serves all columns: it is refilled for each x and written out before the next.
    TorvicArrayOf<Color32>* column = System::Collections::Generic::TorvicNewArrayOf<Color32>(kSquareSize);
    for (int32_t x = 0; x < kSquareSize; ++x)
    {
        // Saturation grows with x and value with y: pixel (25, 80) gets 0.25 and 0.8. The last
        // index, 99, gives 0.99, so neither reaches 1.
        for (int32_t y = 0; y < kSquareSize; ++y)
            TorvicArrayAt(column, y) = Color32::op_Implicit(HsvMath::HsvToRgb(
                hue, static_cast<double>(x) / kSquareSize, static_cast<double>(y) / kSquareSize, 1.0f));
        texture->SetPixels32(x, 0, 1, kSquareSize, column);
    }
    // Pixel writes reach the displayed texture only through Apply, so one call after the loop
    // covers all columns.
    texture->Apply();
    target->set_texture(texture);
}

TORVIC_CLASS(kDemoScriptAssembly, SaturationValueSquare, VorunEngine::MonoBehaviour, "Demo", "SaturationValueSquare",
             kTorvicTypePublic)
{
    using T = SaturationValueSquare;
    Field("colourModel", &T::colourModel);
    Field("slider", &T::slider, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("image", &T::image, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("lastHue", &T::lastHue, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("acceptSliderEvents", &T::acceptSliderEvents, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    // Registers Construct, which sets lastHue and acceptSliderEvents to their starting values.
    Constructor<&T::Construct>();
    Method<&T::get_rectTransform>("get_rectTransform");
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&T::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&T::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
    Method<&T::OnSliderMoved>("OnSliderMoved", kTorvicMethodPrivate);
    Method<&T::OnColourChanged>("OnColourChanged", kTorvicMethodPrivate);
    Method<&T::RegenerateTexture>("RegenerateTexture", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
