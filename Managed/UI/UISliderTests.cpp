// The slider on real objects under an overlay canvas: stored values with their bounds and whole
// numbers, the fill and handle anchors and a filled fill image, presses on the track and on the
// handle, drags and moves along its axis.
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UISelectableTestFixture.h"
#include "Managed/UI/UISlider.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace Managed::SliderTests
{
// One list for the whole process, since the static callback has no fixture to write to. Values
// stay in it from one test to the next unless cleared.
std::vector<float>& Values()
{
    static std::vector<float> s_Values;
    return s_Values;
}

// Receives the slider's change events. The method is static, so a listener needs no recorder
// instance.
struct ValueRecorder : System::Object
{
    static void Changed(float value) { Values().push_back(value); }
};

// Registers the recorder with the runtime, so that TorvicMethodOf can supply its static method to
// a listener delegate.
TORVIC_CLASS("SliderTests.dll", ValueRecorder, System::Object, "SliderTests", "ValueRecorder", kTorvicTypePublic)
{
    Method<&ValueRecorder::Changed>("Changed");
}
} // namespace Managed::SliderTests

namespace UISliderTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::Slider;
using Api::UI::SliderDirection;
using Api::UIEvents::AxisDirection;
using Api::UIEvents::PointerButton;
using Managed::SliderTests::ValueRecorder;
using Managed::SliderTests::Values;

class SliderTest : public SelectableTest
{
  protected:
    void SetUp() override
    {
        SelectableTest::SetUp();
        // Drops what an earlier test recorded; the checks compare the whole list, not just its
        // end.
        Values().clear();
    }
    // A 200 x 20 slider; with parts, a stretched fill area and handle area, each with its part.
    Slider* MakeSlider(bool withParts = false, bool filledImage = false)
    {
        Slider* slider = MakeControl<Slider>({0.0f, 0.0f}, nullptr, Vector2f(200.0f, 20.0f));
        auto* callback = reinterpret_cast<Api::Events::ListenerDelegateOf<float>*>(
            torvic_object_new(TorvicClassOf<Api::Events::ListenerDelegateOf<float>>()));
        // Only the method is filled in: Changed is static, so there is no target object to bind.
        callback->method = TorvicMethodOf<&ValueRecorder::Changed>();
        slider->get_onValueChanged()->AddListener(callback);
        // Without parts the slider has no fill or handle, which is enough for checks of values and
        // navigation.
        if (!withParts)
            return slider;
        GameObject& fillArea = Stretched("fill area", ObjectOf(slider));
        GameObject* fill = &Stretched("fill", fillArea);
        if (filledImage)
        {
            auto* image = static_cast<Api::UI::Image*>(
                MakeGraphicOf(TorvicClassOf<Api::UI::Image>(), "filled", &fillArea, Vector2f(0.0f, 0.0f)));
            // The kind is set before the image is handed to set_fill below, so the slider meets it
            // as a filled image from the start.
            image->set_kind(Api::UI::ImageKind::Filled);
            // The filled image takes the place of the plain stretched fill, which stays in the
            // tree but is not given to the slider.
            fill = &ObjectOf(image);
            m_FillImage = image;
        }
        GameObject& handleArea = Stretched("handle area", ObjectOf(slider));
        GameObject& handle = MakeObject("handle", &handleArea);
        // 20 units wide around its anchor. The zero height adds nothing to the anchor span, so the
        // handle is as tall as its area.
        RectOf(handle).SetSizeDelta(Vector2f(20.0f, 0.0f));
        // Both parts already sit under their areas here, as the slider works out positions inside
        // each part's parent.
        slider->set_fill(WrapperOf<Api::RectTransform>(RectOf(*fill)));
        slider->set_handle(WrapperOf<Api::RectTransform>(RectOf(handle)));
        return slider;
    }
    // Anchors at the parent's corners with no extra size make the object follow its parent's size,
    // so resizing the slider also resizes its areas.
    GameObject& Stretched(const char* name, GameObject& parent)
    {
        GameObject& object = MakeObject(name, &parent);
        RectOf(object).SetAnchorMin(Vector2f(0.0f, 0.0f));
        RectOf(object).SetAnchorMax(Vector2f(1.0f, 1.0f));
        RectOf(object).SetSizeDelta(Vector2f(0.0f, 0.0f));
        return object;
    }
    // The screen point of a point in the slider's handle area, the fraction along it and the
    // offset across it from its centre.
    static Api::Vector2 ScreenAt(Slider* slider, float fraction, float across = 0.0f)
    {
        const Api::Rect r = slider->handleArea->get_rect();
        // The rect is in local units and starts at r.x, not at 0. In an area 200 wide, fraction
        // 0.75 lies 150 units from the left edge.
        const Api::Vector3 world =
            slider->handleArea->TransformPoint({r.x + r.width * fraction, r.y + r.height * 0.5f + across, 0.0f});
        // Under an overlay canvas world x and y serve directly as the screen point, so no camera
        // is involved.
        return {world.x, world.y};
    }
    Api::UIEvents::PointerEventInfo* PointerAt(Api::Vector2 position, PointerButton button = PointerButton::Left)
    {
        Api::UIEvents::PointerEventInfo* info = Pointer(button);
        info->position = position;
        return info;
    }
    static float AnchorMinX(Api::RectTransform* rect) { return rect->get_anchorMin().x; }
    static float AnchorMaxX(Api::RectTransform* rect) { return rect->get_anchorMax().x; }

    // Set only when MakeSlider is asked for a filled image, and overwritten by the next such call.
    Api::UI::Image* m_FillImage = nullptr;
};

TEST_F(SliderTest, StoredValuesKeepToTheBoundsAndWholeNumbersRoundHalfToEven)
{
    const struct
    {
        float min, max;
        bool whole;
        float set, stored, fraction;
    } cases[] = {
        {0, 1, false, 0.25f, 0.25f, 0.25f}, {0, 1, false, 3.0f, 1.0f, 1.0f}, {0, 1, false, -2.0f, 0.0f, 0.0f},
        {0, 10, true, 2.5f, 2.0f, 0.2f},    {0, 10, true, 3.5f, 4.0f, 0.4f}, {0, 10, true, 12.0f, 10.0f, 1.0f},
        {5, 5, false, 5.0f, 5.0f, 0.0f},    {1, 0, false, 0.5f, 1.0f, 0.0f}, {1, 0, false, -3.0f, 1.0f, 0.0f},
    };
    // The halves 2.5 and 3.5 become 2 and 4, each going to the even neighbour. With bounds 1 and
    // 0, an input of 0.5 is below the minimum and becomes 1, whose fraction is 0.
    for (const auto& c : cases)
    {
        Slider* slider = MakeSlider();
        // The bounds are written as fields, since the setters clamp the current value again and
        // could raise events before the value under test is set.
        slider->m_Min = c.min;
        slider->m_Max = c.max;
        slider->m_IntegerOnly = c.whole;
        slider->set_value(c.set);
        EXPECT_EQ(slider->get_value(), c.stored) << c.min << ".." << c.max << " " << c.set;
        EXPECT_FLOAT_EQ(slider->get_fraction(), c.fraction) << c.min << ".." << c.max << " " << c.set;
    }
    Slider* slider = MakeSlider();
    slider->set_max(10.0f);
    slider->set_value(7.5f);
    // Forgets the events raised while reaching 7.5, so the list shows only what the repeated write
    // does.
    Values().clear();
    slider->set_value(7.5f);
    EXPECT_TRUE(Values().empty()) << "the same value raises nothing";
    slider->set_max(5.0f);
    EXPECT_EQ(Values(), (std::vector<float>{5.0f})) << "a lower maximum re-clamps and raises";
    slider->set_integerOnly(true);
    slider->set_min(2.6f);
    EXPECT_EQ(slider->get_value(), 5.0f);
    // The range is now 2.6 to 5, a tenth of which would be 0.24; the whole-number step of 1 wins.
    EXPECT_EQ(slider->get_moveStep(), 1.0f);
}

TEST_F(SliderTest, TheFillAndHandleFollowTheFractionAndAFilledImageShowsIt)
{
    Slider* slider = MakeSlider(true);
    slider->set_value(0.25f);
    EXPECT_FLOAT_EQ(AnchorMinX(slider->m_Fill), 0.0f);
    EXPECT_FLOAT_EQ(AnchorMaxX(slider->m_Fill), 0.25f);
    // Both handle anchors sit on the same point along the axis, so its width comes from its size
    // alone, while the fill stretches from 0 to the fraction.
    EXPECT_FLOAT_EQ(AnchorMinX(slider->m_Handle), 0.25f);
    EXPECT_FLOAT_EQ(AnchorMaxX(slider->m_Handle), 0.25f);
    EXPECT_FLOAT_EQ(slider->m_Handle->get_anchorMax().y, 1.0f) << "the handle spans its area across the axis";
    // Changing direction places the parts at once, with no new value: 1 - 0.25 = 0.75 is where the
    // fill now begins and the handle stands.
    slider->set_direction(SliderDirection::RightToLeft);
    EXPECT_FLOAT_EQ(AnchorMinX(slider->m_Fill), 0.75f);
    EXPECT_FLOAT_EQ(AnchorMaxX(slider->m_Fill), 1.0f);
    EXPECT_FLOAT_EQ(AnchorMinX(slider->m_Handle), 0.75f);

    Slider* filled = MakeSlider(true, true);
    filled->set_value(0.4f);
    EXPECT_FLOAT_EQ(m_FillImage->get_fillFraction(), 0.4f);
    EXPECT_FLOAT_EQ(AnchorMaxX(filled->m_Fill), 1.0f) << "the fill keeps full anchors";

    Slider* empty = MakeSlider(true);
    empty->m_Min = 2.0f;
    empty->m_Max = 2.0f;
    empty->set_value(2.0f);
    // The bounds were written as fields, which moves no graphics, so placement is asked for
    // explicitly. A plain (2 - 2) / (2 - 2) would give NaN anchors; the fraction has to be 0.
    empty->PlaceGraphics();
    EXPECT_FLOAT_EQ(AnchorMaxX(empty->m_Fill), 0.0f) << "equal bounds: an empty fill";
    EXPECT_FLOAT_EQ(AnchorMinX(empty->m_Handle), 0.0f) << "and the handle at the start";
}

TEST_F(SliderTest, ATrackPressJumpsAndAHandlePressKeepsItsGrabPoint)
{
    Slider* slider = MakeSlider(true);
    // This point is 150 units along the 200-unit area and outside the handle, which still stands
    // at the start.
    slider->HandlePointerDown(PointerAt(ScreenAt(slider, 0.75f)));
    EXPECT_NEAR(slider->get_value(), 0.75f, 1e-4f) << "the value jumps to the pressed point";
    EXPECT_EQ(slider->dragOffset.x, 0.0f);

    // The handle now spans 0.75 +- 10 units of the 200-unit area; grab it 5 units right of centre.
    const float grab = 0.75f + 5.0f / 200.0f;
    slider->HandlePointerDown(PointerAt(ScreenAt(slider, grab)));
    EXPECT_NEAR(slider->get_value(), 0.75f, 1e-4f) << "a handle press moves nothing";
    EXPECT_NEAR(slider->dragOffset.x, 5.0f, 1e-3f);
    // The pointer is at 0.525 of the area. Taking off the 5-unit grab, 5 / 200 = 0.025, leaves
    // 0.5.
    slider->HandleDrag(PointerAt(ScreenAt(slider, grab - 0.25f)));
    EXPECT_NEAR(slider->get_value(), 0.5f, 1e-4f) << "the grab point stays under the pointer";

    // Ends the left press first; otherwise pointerDown could still be set from it and the check
    // below would say nothing about the right button.
    slider->HandlePointerUp(PointerAt(ScreenAt(slider, 0.5f)));
    Values().clear();
    slider->HandlePointerDown(PointerAt(ScreenAt(slider, 0.1f), PointerButton::Right));
    slider->HandleDrag(PointerAt(ScreenAt(slider, 0.1f), PointerButton::Right));
    EXPECT_TRUE(Values().empty()) << "the right button neither presses nor drags";
    EXPECT_FALSE(slider->pointerDown);

    // The handle area is stretched over the slider, so its width drops to 0 too, and a position
    // along it can't be turned into a fraction.
    RectOf(ObjectOf(slider)).SetSizeDelta(Vector2f(0.0f, 20.0f));
    slider->HandleDrag(PointerAt(ScreenAt(slider, 0.9f)));
    EXPECT_TRUE(Values().empty()) << "an area of no width ignores drags";
}

TEST_F(SliderTest, DragsReachTheSliderThroughTheDispatcherWithoutAThreshold)
{
    using Api::UIEvents::EventDispatch;
    Slider* slider = MakeSlider(true);
    Api::GameObject* target = slider->get_gameObject();
    Api::UIEvents::PointerEventInfo* drag = PointerAt(ScreenAt(slider, 0.6f));
    // Starts as true, so the false seen afterwards can only come from the slider's handler.
    drag->applyDragThreshold = true;
    EXPECT_TRUE(EventDispatch::Execute<Api::UIEvents::IDragCandidateReceiver>(target, drag,
                                                                              EventDispatch::get_dragCandidateCall()));
    EXPECT_FALSE(drag->applyDragThreshold) << "dragging starts at the first movement";
    // No press came before, so there is no grab offset and the value goes straight to the
    // pointer's 0.6.
    EXPECT_TRUE(EventDispatch::Execute<Api::UIEvents::IDragReceiver>(target, drag, EventDispatch::get_dragCall()));
    EXPECT_NEAR(slider->get_value(), 0.6f, 1e-4f);
    EXPECT_EQ(Values().size(), 1u);
}

// An animation that wrote the fill's anchors or the value: the anchors are placed from the value
// again, and a change of what they showed raises the event with the value.
TEST_F(SliderTest, AnimatedAnchorsArePlacedFromTheValueAgain)
{
    Slider* slider = MakeSlider(true);
    slider->set_value(0.2f);
    Values().clear();
    // Moves the anchor without touching the value, which stays at 0.2. Putting it back changes the
    // shown fraction from 0.5 to 0.2, so an event is raised though the value is the same.
    slider->m_Fill->set_anchorMax({0.5f, 1.0f});
    slider->OnDidApplyAnimationProperties();
    EXPECT_FLOAT_EQ(AnchorMaxX(slider->m_Fill), 0.2f);
    EXPECT_EQ(Values(), (std::vector<float>{0.2f}));
    // Bypasses SetValue and its clamp, as an animation writing the field would.
    slider->m_Value = 3.0f;
    slider->OnDidApplyAnimationProperties();
    EXPECT_EQ(slider->get_value(), 1.0f) << "clamped";
    EXPECT_EQ(Values(), (std::vector<float>{0.2f, 1.0f}));
    slider->OnDidApplyAnimationProperties();
    EXPECT_EQ(Values().size(), 2u) << "nothing changed: nothing raised";
}

TEST_F(SliderTest, MovesAlongTheAxisStepTheValueAndMovesAcrossItNavigate)
{
    Slider* slider = MakeSlider();
    // The maximum goes up before the value is set; under the starting maximum of 1 the 5 would be
    // clamped.
    slider->set_max(10.0f);
    slider->set_value(5.0f);
    Api::UI::Selectable* below = MakeControl<Api::UI::Selectable>({0.0f, -100.0f});
    const struct
    {
        SliderDirection direction;
        AxisDirection move;
        float value;
    } cases[] = {
        {SliderDirection::LeftToRight, AxisDirection::Right, 6.0f},
        {SliderDirection::LeftToRight, AxisDirection::Left, 5.0f},
        {SliderDirection::RightToLeft, AxisDirection::Left, 6.0f},
        {SliderDirection::BottomToTop, AxisDirection::Up, 7.0f},
        {SliderDirection::TopToBottom, AxisDirection::Up, 6.0f},
    };
    // The value carries over from case to case, so their order matters: 5, 6, 5, 6, 7, 6. Each
    // move steps by 1, a tenth of the range, and Up lowers the value when the slider runs from top
    // to bottom.
    for (const auto& c : cases)
    {
        slider->set_direction(c.direction);
        auto* move = reinterpret_cast<Api::UIEvents::AxisEventInfo*>(
            torvic_object_new(TorvicClassOf<Api::UIEvents::AxisEventInfo>()));
        move->Construct(m_System);
        move->moveDirection = c.move;
        slider->HandleMove(move);
        EXPECT_FLOAT_EQ(slider->get_value(), c.value)
            << static_cast<int>(c.direction) << " " << static_cast<int>(c.move);
    }
    // The last case left the slider vertical, where Down would step the value instead of
    // navigating.
    slider->set_direction(SliderDirection::LeftToRight);
    auto* down = reinterpret_cast<Api::UIEvents::AxisEventInfo*>(
        torvic_object_new(TorvicClassOf<Api::UIEvents::AxisEventInfo>()));
    down->Construct(m_System);
    down->moveDirection = AxisDirection::Down;
    slider->HandleMove(down);
    EXPECT_FLOAT_EQ(slider->get_value(), 6.0f);
    EXPECT_EQ(m_System->get_selectedObject(), below->get_gameObject()) << "across the axis: the neighbour";
}
} // namespace UISliderTests
