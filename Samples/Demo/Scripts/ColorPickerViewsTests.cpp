// The colour picker's views and controls on real UI objects under an overlay canvas: a slider and
// a label bound to one channel, the channel gradients, the swatch shelf, the hex field and the
// two-axis box slider with its presses and drags.
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/BoxSlider.h"
#include "Samples/Demo/Scripts/ColorChannelViews.h"
#include "Samples/Demo/Scripts/ColorTintViews.h"
#include "Samples/Demo/Scripts/HexColourInput.h"
#include "Samples/Demo/Scripts/HsvColorModel.h"
#include "Samples/Demo/Scripts/SaturationValueSquare.h"
#include "Samples/Demo/Scripts/ScrollbarFollower.h"

#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UIRawImage.h"
#include "Managed/UI/UIScrollbar.h"
#include "Managed/UI/UISelectableTestFixture.h"
#include "Managed/UI/UISlider.h"
#include "Managed/UI/UIText.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Managed::ColorPickerViewsTests
{
// The recorded events of all tests in one list. The callback is static and cannot reach a fixture,
// so the list lives outside of them, and SetUp or MakeBox empties it before use.
std::vector<std::pair<float, float>>& Pairs()
{
    static std::vector<std::pair<float, float>> s_Pairs;
    return s_Pairs;
}

// Receiver of a two-value event. It is a managed class because a listener delegate needs a managed
// method to point to.
struct PairRecorder : System::Object
{
    static void Changed(float x, float y) { Pairs().emplace_back(x, y); }
};

TORVIC_CLASS("ColorPickerViewsTests.dll", PairRecorder, System::Object, "ColorPickerViewsTests", "PairRecorder",
             kTorvicTypePublic)
{
    // Registration is what lets TorvicMethodOf in MakeBox find the method.
    Method<&PairRecorder::Changed>("Changed");
}
} // namespace Managed::ColorPickerViewsTests

namespace
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Demo;
using Api::Color;
using Api::Color32;
using Managed::ColorPickerViewsTests::PairRecorder;
using Managed::ColorPickerViewsTests::Pairs;

// Cuts each UTF-16 unit down to one char, which is right only for ASCII, such as the labels and
// hex texts compared here. A null string gives an empty one.
std::string Utf8(const TorvicString* text)
{
    std::string out;
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
        out.push_back(static_cast<char>(text->chars[i]));
    return out;
}

// Fixture with a colour model on an object of its own and helpers that wire a view to it. The
// views are added to the object of the control they serve, because they look that control up with
// GetComponent.
class ColorPickerViewsTest : public SelectableTest
{
  protected:
    void SetUp() override
    {
        SelectableTest::SetUp();
        // The list outlives a test, so pairs from an earlier one are dropped.
        Pairs().clear();
        m_ModelObject = &MakeObject("model");
        m_Model = AddScript<HsvColorModel>(*m_ModelObject);
    }
    // A behaviour of T added to the object while it is inactive, so the fields set by `wire` are
    // there before its Awake and OnEnable run.
    template <class T, class Wire> T* AddWired(GameObject& object, Wire wire)
    {
        Api::GameObject* managed = WrapperOf<Api::GameObject>(object);
        managed->SetActive(false);
        T* script = AddScript<T>(object);
        wire(script);
        // The hooks run inside this call, so the script comes back already subscribed.
        managed->SetActive(true);
        return script;
    }
    // A slider with a binding for one channel on the same object. The slider is returned and not
    // the binding, as the tests move and read the slider.
    Api::UI::Slider* MakeBoundSlider(ColorChannel channel)
    {
        auto* slider = MakeControl<Api::UI::Slider>({0.0f, 0.0f}, nullptr, Vector2f(100.0f, 10.0f));
        AddWired<ChannelSliderBinding>(ObjectOf(slider),
                                       [&](ChannelSliderBinding* binding)
                                       {
                                           binding->picker = m_Model;
                                           binding->channel = channel;
                                       });
        return slider;
    }
    // Awake draws the first texture during the wiring, so the result can be read at once and shows
    // the colour the model has at that time.
    ChannelGradientImage* MakeGradient(ColorChannel channel, GradientDirection direction)
    {
        auto* image = static_cast<Api::UI::RawImage*>(
            MakeGraphicOf(TorvicClassOf<Api::UI::RawImage>(), "gradient", nullptr, Vector2f(100.0f, 10.0f)));
        return AddWired<ChannelGradientImage>(ObjectOf(image),
                                              [&](ChannelGradientImage* gradient)
                                              {
                                                  gradient->picker = m_Model;
                                                  gradient->channel = channel;
                                                  gradient->direction = direction;
                                              });
    }
    // The cast holds because Regenerate puts nothing but a Texture2D into the image.
    static Api::Texture2D* TextureOf(ChannelGradientImage* gradient)
    {
        return reinterpret_cast<Api::Texture2D*>(gradient->rawImage->get_texture());
    }
    // Reads a pixel back as bytes, the form in which the gradient wrote it.
    static Color32 Texel(ChannelGradientImage* gradient, int32_t x, int32_t y)
    {
        return Color32::op_Implicit(TextureOf(gradient)->GetPixel(x, y));
    }

    GameObject* m_ModelObject = nullptr;
    HsvColorModel* m_Model = nullptr;
};

// Two sliders on one model, so that a move of one also shows as a change in the other.
TEST_F(ColorPickerViewsTest, ASliderFollowsItsChannelWithoutEchoingAndMovesTheModel)
{
    Api::UI::Slider* red = MakeBoundSlider(ColorChannel::Red);
    Api::UI::Slider* hue = MakeBoundSlider(ColorChannel::Hue);

    m_Model->set_Color({0.25f, 0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(red->get_fraction(), 0.25f);
    EXPECT_FLOAT_EQ(hue->get_fraction(), 0.0f);
    // Compared exactly: the model must hold the very value that was set, not one that went through
    // the slider and back.
    EXPECT_EQ(m_Model->red, 0.25f) << "the slider's own callback is swallowed";

    // Set from outside MoveSliderFromModel, so the binding takes it for a user's move.
    red->set_fraction(0.75f);
    EXPECT_FLOAT_EQ(m_Model->red, 0.75f) << "a user's move reaches the model";
    // Hue 0.5 is 180 degrees, a cyan without red. The value of 0.75 gives 0.75 * 255 = 191.25, cut
    // to 191 for green, and the red slider drops to 0.
    hue->set_fraction(0.5f);
    EXPECT_FLOAT_EQ(m_Model->hue, 0.5f);
    EXPECT_NEAR(m_Model->green, 191.0f / 255.0f, 1e-6f) << "hue 180 at the value of red 0.75 in bytes";
    EXPECT_FLOAT_EQ(red->get_fraction(), 0.0f) << "and the red slider followed the new colour";

    // Deactivating the object runs OnDisable, which removes the handlers, so the next change of
    // red leaves the slider at 0.
    WrapperOf<Api::GameObject>(ObjectOf(red))->SetActive(false);
    m_Model->set_red(0.5f);
    EXPECT_FLOAT_EQ(red->get_fraction(), 0.0f) << "a disabled binding hears nothing";
}

// Each case gets a label of its own, and red at 0.5 is mapped into that label's range.
TEST_F(ColorPickerViewsTest, ALabelShowsItsChannelInItsRange)
{
    const struct
    {
        int32_t decimals;
        float minValue, maxValue;
        const char* shown;
    } cases[] = {
        {0, 0.0f, 255.0f, "R 127"},  {-1, 0.0f, 255.0f, "R 127"}, {2, 0.0f, 255.0f, "R 127.50"},
        {1, 0.0f, 100.0f, "R 50.0"}, {0, 10.0f, 20.0f, "R 15"},
    };
    for (const auto& c : cases)
    {
        auto* text = static_cast<Api::UI::Text*>(
            MakeGraphicOf(TorvicClassOf<Api::UI::Text>(), "label", nullptr, Vector2f(100.0f, 20.0f)));
        TrackTexts(text->get_gameObject());
        auto* label = AddWired<ChannelValueText>(ObjectOf(text),
                                                 [&](ChannelValueText* value)
                                                 {
                                                     value->picker = m_Model;
                                                     value->channel = ColorChannel::Red;
                                                     value->prefix = Api::AR::ScriptText("R ");
                                                     value->decimals = c.decimals;
                                                     value->minValue = c.minValue;
                                                     value->maxValue = c.maxValue;
                                                 });
        // From the second case on, red is already 0.5. Going through 0 makes the next line a
        // change of value that the new label hears.
        m_Model->set_red(0.0f);
        m_Model->set_red(0.5f);
        EXPECT_EQ(Utf8(text->get_text()), c.shown) << c.decimals;
        // Without a picker the number gives way to "-" while the prefix stays. Refresh is called
        // by hand because the point is the label's own branch, not an event.
        label->picker = nullptr;
        label->Refresh();
        EXPECT_EQ(Utf8(text->get_text()), "R -");
        // Put back so that OnDisable can find the model and unsubscribe; with a null picker it
        // returns early and the handlers stay on the events.
        label->picker = m_Model;
    }
}

// Covers a plain, a reversed horizontal and a reversed vertical strip, then which of them are
// redrawn when the colour changes.
TEST_F(ColorPickerViewsTest, GradientsFillTheirTexelsForTheCurrentColourAndDirection)
{
    // In bytes 51, 102 and 153. Set before the strips are made, as each draws itself for the
    // colour it finds.
    m_Model->set_Color({0.2f, 0.4f, 0.6f, 1.0f});
    ChannelGradientImage* red = MakeGradient(ColorChannel::Red, GradientDirection::Horizontal);
    ChannelGradientImage* hue = MakeGradient(ColorChannel::Hue, GradientDirection::HorizontalReversed);
    ChannelGradientImage* alpha = MakeGradient(ColorChannel::Alpha, GradientDirection::VerticalReversed);

    EXPECT_EQ(TextureOf(red)->get_width(), 255);
    EXPECT_EQ(TextureOf(red)->get_height(), 1);
    // In a red strip the index is the red byte, hence 100, while green and blue come from the
    // model: 102 and 153.
    const Color32 redAt100 = Texel(red, 100, 0);
    EXPECT_EQ(redAt100.r, 100);
    EXPECT_EQ(redAt100.g, 102);
    EXPECT_EQ(redAt100.b, 153);
    EXPECT_EQ(red->rawImage->get_uvRegion().height, 2.0f);

    EXPECT_EQ(TextureOf(hue)->get_width(), 360);
    // Hue 359 lies one degree short of red: blue is 1/60 of 255, or 4.25, cut to 4.
    const Color32 left = Texel(hue, 0, 0);
    EXPECT_EQ(left.r, 255) << "the reversed hue starts at 359 on the left";
    EXPECT_EQ(left.g, 0);
    EXPECT_EQ(left.b, 4);

    EXPECT_EQ(TextureOf(alpha)->get_height(), 255);
    // Reversed over 255 texels: y 0 holds the last step, 254, and y 254 holds the first, 0.
    EXPECT_EQ(Texel(alpha, 0, 0).r, 254);
    EXPECT_EQ(Texel(alpha, 0, 254).r, 0);
    EXPECT_EQ(alpha->rawImage->get_uvRegion().width, 2.0f);

    // Red depends on the colour and is made anew; hue and alpha gradients stay.
    Api::Texture2D* redBefore = TextureOf(red);
    Api::Texture2D* hueBefore = TextureOf(hue);
    // Comparing texture pointers shows whether a strip was drawn again, even where its picture
    // would look the same.
    m_Model->set_green(1.0f);
    EXPECT_NE(TextureOf(red), redBefore);
    EXPECT_EQ(TextureOf(hue), hueBefore);
    EXPECT_EQ(Texel(red, 0, 0).g, 255);
}

// Two swatches and three colours: the third has nowhere to go and must not replace an earlier one.
TEST_F(ColorPickerViewsTest, TheShelfFillsItsFirstFreeSwatchAndAFullShelfTakesNoMore)
{
    std::vector<Api::UI::Image*> images;
    auto* swatches = Managed::System::Collections::Generic::TorvicNewArrayOf<Api::GameObject*>(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* image = static_cast<Api::UI::Image*>(
            MakeGraphicOf(TorvicClassOf<Api::UI::Image>(), "swatch", nullptr, Vector2f(10.0f, 10.0f)));
        // An inactive swatch counts as free. AddSwatch activates the one it fills, which the
        // assertions below check.
        image->get_gameObject()->SetActive(false);
        TorvicArrayAt(swatches, i) = image->get_gameObject();
        images.push_back(image);
    }
    auto* current = static_cast<Api::UI::Image*>(
        MakeGraphicOf(TorvicClassOf<Api::UI::Image>(), "current", nullptr, Vector2f(10.0f, 10.0f)));
    auto* shelf = AddWired<SwatchShelf>(MakeObject("shelf"),
                                        [&](SwatchShelf* s)
                                        {
                                            s->picker = m_Model;
                                            s->swatches = swatches;
                                            s->newSwatchImage = current;
                                        });

    m_Model->set_Color({1.0f, 0.0f, 0.0f, 1.0f});
    // The preview image takes the new colour from the model's event, before AddSwatch is called.
    EXPECT_EQ(current->get_color().r, 1.0f);
    shelf->AddSwatch();
    m_Model->set_Color({0.0f, 1.0f, 0.0f, 1.0f});
    shelf->AddSwatch();
    m_Model->set_Color({0.0f, 0.0f, 1.0f, 1.0f});
    // Blue arrives with both swatches taken; the second one must keep its green.
    shelf->AddSwatch();
    EXPECT_TRUE(images[0]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(images[0]->get_color().r, 1.0f);
    EXPECT_EQ(images[1]->get_color().g, 1.0f);
    EXPECT_EQ(images[1]->get_color().b, 0.0f) << "the full shelf ignored the third";

    // Selecting works in the other direction: the swatch's red goes into the model, which held
    // blue until now.
    shelf->SelectSwatch(images[0]);
    EXPECT_EQ(m_Model->red, 1.0f);
    EXPECT_EQ(m_Model->blue, 0.0f);
}

// Goes through both directions, model to text and text to model, and then a text that is refused.
TEST_F(ColorPickerViewsTest, TheHexFieldShowsTheModelAndReadsFinishedTextsBack)
{
    auto* field = MakeControl<Api::UI::InputField>({0.0f, 0.0f}, nullptr, Vector2f(100.0f, 20.0f));
    auto* hex = AddWired<HexColourInput>(ObjectOf(field), [&](HexColourInput* input) { input->picker = m_Model; });

    m_Model->set_Color({1.0f, 0.5f, 0.0f, 1.0f});
    // 0.5 * 255 is 127.5 and is cut to 127, hence 7F and not 80.
    EXPECT_EQ(Utf8(field->get_text()), "#FF7F00");

    // Short form without '#': each digit is doubled, so f0a8 reads as FF 00 AA 88. The last pair
    // is the alpha, 0x88 = 136, which the model takes but the field's text leaves out.
    field->get_onEditEnded()->Invoke(Api::AR::ScriptText("f0a8"));
    EXPECT_EQ(Utf8(field->get_text()), "#FF00AA") << "the model's change came back as text";
    EXPECT_FLOAT_EQ(m_Model->alpha, 136.0f / 255.0f);

    {
        LogCapture log;
        // Five digits make no colour. The hook is called directly, and the model must still hold
        // the FF 00 AA of the text before.
        hex->OnEndEdit(Api::AR::ScriptText("#12345"));
        EXPECT_TRUE(log.Contains("HexColourInput: not a hexadecimal colour"));
    }
    EXPECT_EQ(m_Model->red, 1.0f) << "a refused text leaves the model";
    EXPECT_EQ(m_Model->blue, 170.0f / 255.0f);
}

// Fixture for the box slider, with its event recorded through PairRecorder and pointer events
// placed by fractions of the box.
class BoxSliderTest : public SelectableTest
{
  protected:
    // A 100 x 100 box slider whose 10 x 10 handle moves in an area stretched over the slider.
    BoxSlider* MakeBox()
    {
        auto* box = MakeControl<BoxSlider>({0.0f, 0.0f}, nullptr, Vector2f(100.0f, 100.0f));
        GameObject& area = MakeObject("area", &ObjectOf(box));
        // Anchors at both corners with no extra size make the area as large as the slider, so a
        // fraction of the area is the same fraction of the 100 x 100 box.
        RectOf(area).SetAnchorMin(Vector2f(0.0f, 0.0f));
        RectOf(area).SetAnchorMax(Vector2f(1.0f, 1.0f));
        RectOf(area).SetSizeDelta(Vector2f(0.0f, 0.0f));
        GameObject& handle = MakeObject("handle", &area);
        RectOf(handle).SetSizeDelta(Vector2f(10.0f, 10.0f));
        box->set_handle(WrapperOf<Api::RectTransform>(RectOf(handle)));
        auto* callback = Api::AR::NewObject<Api::Events::ListenerDelegateOf<float, float>>();
        // Only the method is set and no target, as Changed is static.
        callback->method = TorvicMethodOf<&PairRecorder::Changed>();
        box->get_valueChanged()->AddListener(callback);
        // Last step of the setup, so that a test sees only the events it causes itself.
        Pairs().clear();
        return box;
    }
    // The screen point at the fractions of the box's rectangle.
    static Api::Vector2 ScreenAt(BoxSlider* box, float x, float y)
    {
        // Goes from the rectangle's own coordinates to world ones, which serve as screen points
        // under an overlay canvas. Fractions outside 0 to 1 are allowed and give points beside the
        // box.
        const Api::Rect r = box->dragArea->get_rect();
        const Api::Vector3 world = box->dragArea->TransformPoint({r.x + r.width * x, r.y + r.height * y, 0.0f});
        return {world.x, world.y};
    }
    Api::UIEvents::PointerEventInfo* PointerAt(Api::Vector2 position)
    {
        Api::UIEvents::PointerEventInfo* info = Pointer();
        info->position = position;
        return info;
    }
};

// Checks how a value is stored in whole-number mode: rounded, held in the range, and reported only
// when it differs from the one before.
TEST_F(BoxSliderTest, WholeValuesRoundHalvesToEvenAndAnUnchangedValueRaisesNothing)
{
    BoxSlider* box = MakeBox();
    box->set_rangeMin(-10.0f);
    box->set_rangeMax(10.0f);
    box->set_integerValues(true);
    const struct
    {
        // 2.5 and 3.5 both go to the even neighbour, 2 and 4, and -2.5 goes to -2. 12 and -11 lie
        // outside the range and end at its limits.
        float input, stored;
    } cases[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {-2.5f, -2.0f}, {0.4f, 0.0f}, {12.0f, 10.0f}, {-11.0f, -10.0f}};
    for (const auto& c : cases)
    {
        box->set_valueX(c.input);
        EXPECT_EQ(box->get_valueX(), c.stored) << c.input;
    }
    Pairs().clear();
    // The last case left x at -10, so setting it again must stay silent.
    box->set_valueX(-10.0f);
    EXPECT_TRUE(Pairs().empty());
    // Whole-number mode steps by 1, whatever the width of the range.
    EXPECT_EQ(box->get_stepAmount(), 1.0f);
}

// A new limit has to act on values that are already stored, and a range of no width must not lead
// to a division by zero.
TEST_F(BoxSliderTest, ANarrowedRangeClampsBothValuesAndAnEmptyRangeSitsAtTheCorner)
{
    BoxSlider* box = MakeBox();
    box->set_valueX(0.8f);
    box->set_valueY(0.9f);
    Pairs().clear();
    box->set_rangeMax(0.5f);
    // One event for each axis, x first: at the first, y is still 0.9; at the second, both are 0.5.
    EXPECT_EQ(Pairs(), (std::vector<std::pair<float, float>>{{0.5f, 0.9f}, {0.5f, 0.5f}}));
    // The value now equals the upper limit, so the handle stands at the far end although the
    // number became smaller.
    EXPECT_FLOAT_EQ(box->handle->get_anchorMin().x, 1.0f);

    // Both limits are 0.5 now. The fraction is taken as 0 on both axes, which puts the handle into
    // the lower corner.
    box->set_rangeMin(0.5f);
    EXPECT_EQ(box->get_fractionX(), 0.0f);
    EXPECT_EQ(box->get_fractionY(), 0.0f);
    EXPECT_EQ(box->handle->get_anchorMin().x, 0.0f);
    EXPECT_EQ(box->handle->get_anchorMax().y, 0.0f);
}

// A press beside the handle moves it under the pointer; a press on it only notes the offset, and
// later drags keep that offset.
TEST_F(BoxSliderTest, APressOffTheHandleMovesItThereAndOneOnItKeepsItsGrabPoint)
{
    BoxSlider* box = MakeBox();
    box->set_valueX(0.5f);
    box->set_valueY(0.5f);
    Pairs().clear();

    // The handle covers 45 to 55 on both axes, so the point at 20, 70 is beside it.
    box->HandlePointerDown(PointerAt(ScreenAt(box, 0.2f, 0.7f)));
    EXPECT_NEAR(box->get_valueX(), 0.2f, 1e-4f);
    EXPECT_NEAR(box->get_valueY(), 0.7f, 1e-4f);
    EXPECT_EQ(Pairs().size(), 2u) << "x, then y";

    // The handle spans 0.2 +- 5 units; grab it 3 units right of and 2 above its centre.
    box->HandlePointerDown(PointerAt(ScreenAt(box, 0.23f, 0.72f)));
    EXPECT_NEAR(box->get_valueX(), 0.2f, 1e-4f) << "a press on the handle moves nothing";
    EXPECT_NEAR(box->grabOffset.x, 3.0f, 1e-3f);
    EXPECT_NEAR(box->grabOffset.y, -2.0f, 1e-3f) << "the grab's y is negated";
    // The offset is taken off the pointer's place: x is 53 - 3 = 50, and y, with its negated
    // offset, is 50 - (-2) = 52.
    box->HandleDrag(PointerAt(ScreenAt(box, 0.53f, 0.5f)));
    EXPECT_NEAR(box->get_valueX(), 0.5f, 1e-4f);
    EXPECT_NEAR(box->get_valueY(), 0.52f, 1e-4f);

    // A pointer far outside the box still drags; each axis stops at its own limit.
    box->HandleDrag(PointerAt(ScreenAt(box, 2.0f, -1.0f)));
    EXPECT_EQ(box->get_valueX(), 1.0f);
    EXPECT_EQ(box->get_valueY(), 0.0f);
}
} // namespace

namespace
{
using Managed::Demo::SaturationValueSquare;

// Builds on the box slider's fixture and puts a square on that slider's object, with a colour
// model on another. The saturation is the slider's x and the value its y.
class SaturationValueSquareTest : public BoxSliderTest
{
  protected:
    void SetUp() override
    {
        BoxSliderTest::SetUp();
        m_Model = AddScript<HsvColorModel>(MakeObject("model"));
        m_Box = MakeBox();
        GameObject& object = ObjectOf(m_Box);
        Api::GameObject* managed = WrapperOf<Api::GameObject>(object);
        // Switched off while the image and the square are added, so colourModel is set before the
        // square's hooks run.
        managed->SetActive(false);
        AddScript(object, TorvicClassOf<Api::UI::RawImage>());
        m_Square = AddScript<SaturationValueSquare>(object);
        m_Square->colourModel = m_Model;
        managed->SetActive(true);
    }
    // What the image shows now, looked up at each call, because the square replaces its texture
    // when the hue changes.
    Api::Texture2D* Shown() { return reinterpret_cast<Api::Texture2D*>(m_Square->image->get_texture()); }

    HsvColorModel* m_Model = nullptr;
    BoxSlider* m_Box = nullptr;
    SaturationValueSquare* m_Square = nullptr;
};

// The texture holds all saturations and values for one hue, so only a new hue calls for another;
// the pointer tells whether it was replaced.
TEST_F(SaturationValueSquareTest, TheSquareIsMadeAnewOnlyForANewHueAndHoldsEverySaturationAndValue)
{
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->get_width(), 100);
    EXPECT_EQ(Shown()->get_height(), 100);
    m_Model->set_saturation(0.5f);
    // Taken after a first change of the model, which leaves lastHue at 0. The change of brightness
    // that follows keeps that hue and must keep the texture.
    Api::Texture2D* first = Shown();
    EXPECT_FLOAT_EQ(m_Square->lastHue, 0.0f);
    m_Model->set_brightness(0.25f);
    EXPECT_EQ(Shown(), first) << "saturation and value alone keep the square";
    m_Model->set_hue(0.5f);
    EXPECT_NE(Shown(), first);

    // Hue 180: saturation along x, value along y, 1.0 never reached.
    const Color32 corner = Color32::op_Implicit(Shown()->GetPixel(0, 0));
    // Value 0 is black at any saturation.
    EXPECT_EQ(corner.r + corner.g + corner.b, 0);
    const Color32 top = Color32::op_Implicit(Shown()->GetPixel(50, 99));
    // Column 50 is saturation 0.5 and row 99 is value 0.99. Green and blue are 0.99 * 255 =
    // 252.45, cut to 252, and red is half of that, 126.
    EXPECT_EQ(top.r, 126);
    EXPECT_EQ(top.g, 252);
    EXPECT_EQ(top.b, 252);
}

// Covers the same guard as the channel sliders, but with two axes on one slider.
TEST_F(SaturationValueSquareTest, TheModelMovesTheSliderWithoutAnEchoAndTheUsersMovesComeBack)
{
    m_Model->set_saturation(0.3f);
    m_Model->set_brightness(0.6f);
    EXPECT_FLOAT_EQ(m_Box->get_fractionX(), 0.3f);
    EXPECT_FLOAT_EQ(m_Box->get_fractionY(), 0.6f);
    // An echo would write the slider's fractions into the model, so both values are read again
    // after both moves.
    EXPECT_FLOAT_EQ(m_Model->saturation, 0.3f);
    EXPECT_FLOAT_EQ(m_Model->brightness, 0.6f);

    // Follows directly on moves made by the model: ignoring those must not make the square deaf to
    // this one.
    m_Box->set_fractionX(0.8f);
    EXPECT_FLOAT_EQ(m_Model->saturation, 0.8f) << "the next user move is heard";
    m_Box->set_fractionY(0.1f);
    EXPECT_FLOAT_EQ(m_Model->brightness, 0.1f);

    // A saturation past the slider's range leaves the slider where it was, without a callback;
    // the user's next move still reaches the model.
    m_Model->set_saturation(1.5f);
    // The slider holds its fraction within the range, so 1.5 shows as 1.0.
    EXPECT_FLOAT_EQ(m_Box->get_fractionX(), 1.0f);
    m_Box->set_fractionX(0.4f);
    EXPECT_FLOAT_EQ(m_Model->saturation, 0.4f);
}

// The follower runs against the bar: y is maxY - value * (maxY - minY), so 0 gives 300, 0.25 gives
// 300 - 100 = 200, and 1 gives -100.
TEST_F(SaturationValueSquareTest, AFollowerSitsAtTheScrollbarsShareOfItsRangeWithoutClamping)
{
    auto* bar = MakeControl<Api::UI::Scrollbar>({0.0f, 0.0f}, nullptr, Vector2f(10.0f, 100.0f));
    GameObject& followed = MakeObject("followed");
    // The x of 7 is there to show that only y is written.
    RectOf(followed).SetAnchoredPosition(Vector2f(7.0f, 0.0f));
    Api::GameObject* managed = WrapperOf<Api::GameObject>(followed);
    managed->SetActive(false);
    auto* follower = AddScript<Managed::Demo::ScrollbarFollower>(followed);
    follower->minY = -100.0f;
    follower->maxY = 300.0f;
    follower->scrollbar = bar;
    managed->SetActive(true);
    for (const auto& [value, y] : {std::pair{0.0f, 300.0f}, {0.25f, 200.0f}, {1.0f, -100.0f}})
    {
        bar->set_value(value);
        // Called by hand after each move of the bar, as the follower reads the bar's value in its
        // update and not through an event.
        follower->Update();
        EXPECT_FLOAT_EQ(follower->rect->get_anchoredPosition().y, y) << value;
        EXPECT_FLOAT_EQ(follower->rect->get_anchoredPosition().x, 7.0f) << value;
    }
    // The lower limit is now above the upper one, with the bar still at 1: 300 - 1 * (300 - 500) =
    // 500. The limits are neither swapped nor clamped.
    follower->minY = 500.0f;
    follower->Update();
    EXPECT_FLOAT_EQ(follower->rect->get_anchoredPosition().y, 500.0f) << "a range upside down is kept";
}
} // namespace
