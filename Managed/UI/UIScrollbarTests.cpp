// The scrollbar on real objects under an overlay canvas: stepped positions, the handle's anchors
// per direction, paging while the button is held on the track, drags and moves along its axis.
#include "Managed/UI/UIEvents/AxisEventInfo.h"
#include "Managed/UI/UIScrollbar.h"
#include "Managed/UI/UISelectableTestFixture.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace Managed::ScrollbarTests
{
// Changed is static and has no instance to write to, so the raised positions are kept in this
// function-local list. It outlives a single test and is shared by every bar a test makes.
std::vector<float>& Values()
{
    static std::vector<float> s_Values;
    return s_Values;
}

// A managed class whose static method serves as the listener's target, so the tests see exactly
// the positions the event raises, in order and with repeats.
struct PositionRecorder : System::Object
{
    static void Changed(float value) { Values().push_back(value); }
};

// Registers the recorder with the runtime, which lets MakeBar look Changed up through
// TorvicMethodOf.
TORVIC_CLASS("ScrollbarTests.dll", PositionRecorder, System::Object, "ScrollbarTests", "PositionRecorder",
             kTorvicTypePublic)
{
    Method<&PositionRecorder::Changed>("Changed");
}
} // namespace Managed::ScrollbarTests

namespace UIScrollbarTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::Scrollbar;
using Api::UI::ScrollbarDirection;
using Api::UIEvents::AxisDirection;
using Api::UIEvents::PointerButton;
using Managed::ScrollbarTests::PositionRecorder;
using Managed::ScrollbarTests::Values;

class ScrollbarTest : public SelectableTest
{
  protected:
    // The list is emptied before each test because the values of the test before would otherwise
    // still be in it.
    void SetUp() override
    {
        SelectableTest::SetUp();
        Values().clear();
    }
    // A 200 x 20 bar that is its own track, with a handle of no size delta.
    Scrollbar* MakeBar()
    {
        Scrollbar* bar = MakeControl<Scrollbar>({0.0f, 0.0f}, nullptr, Vector2f(200.0f, 20.0f));
        // The delegate object is allocated and only its method is filled in; a static method needs
        // no target object.
        auto* callback = reinterpret_cast<Api::Events::ListenerDelegateOf<float>*>(
            torvic_object_new(TorvicClassOf<Api::Events::ListenerDelegateOf<float>>()));
        callback->method = TorvicMethodOf<&PositionRecorder::Changed>();
        bar->get_onValueChanged()->AddListener(callback);
        GameObject& handle = MakeObject("handle", &ObjectOf(bar));
        // With no size delta and no anchored offset the handle's rectangle is exactly the area
        // between its anchors. A size of 0.2 on the 200 wide bar therefore gives a handle 40 wide,
        // which the numbers in the tests rely on.
        RectOf(handle).SetSizeDelta(Vector2f(0.0f, 0.0f));
        RectOf(handle).SetAnchoredPosition(Vector2f(0.0f, 0.0f));
        bar->set_handle(WrapperOf<Api::RectTransform>(RectOf(handle)));
        return bar;
    }
    // The screen point at the fraction along the track, on its middle line.
    static Api::Vector2 ScreenAt(Scrollbar* bar, float fraction)
    {
        // Needs a bar whose handle is set, since the track is the handle's parent. The rectangle
        // is in the track's own space with x and y at its lower left corner, so a fraction of 0.9
        // lies 180 from the left edge. Under an overlay canvas the world x and y are the screen
        // position.
        const Api::Rect r = bar->trackArea->get_rect();
        const Api::Vector3 world =
            bar->trackArea->TransformPoint({r.x + r.width * fraction, r.y + r.height * 0.5f, 0.0f});
        return {world.x, world.y};
    }
    Api::UIEvents::PointerEventInfo* PointerAt(Api::Vector2 position, PointerButton button = PointerButton::Left)
    {
        Api::UIEvents::PointerEventInfo* info = Pointer(button);
        info->position = position;
        return info;
    }
    // The repeat coroutine's next frame, stepped as the scheduler does.
    static bool NextFrame(Api::UI::ScrollbarRepeatRoutine* routine)
    {
        // Goes through the IEnumerator interface and not the C++ method, so the routine's
        // interface mapping is exercised as well.
        return TorvicCallVirtual<&Managed::System::Collections::IEnumerator::MoveNext>(
            reinterpret_cast<Managed::System::Collections::IEnumerator*>(routine));
    }
};

// The position read is round(stored x (steps - 1)) / (steps - 1). With 3 steps, 0.25 gives 0.5,
// which rounds to the even 0 and reads 0; 0.75 gives 1.5, which rounds to the even 2 and reads 1.
// Zero or one step leaves the position continuous.
TEST_F(ScrollbarTest, StepsRoundTheStoredPositionHalfToEven)
{
    const struct
    {
        int32_t steps;
        float stored, read, moveStep;
    } cases[] = {
        {0, 0.3f, 0.3f, 0.1f},  {1, 0.3f, 0.3f, 0.1f},  {3, 0.3f, 0.5f, 0.5f},  {3, 0.25f, 0.0f, 0.5f},
        {3, 0.75f, 1.0f, 0.5f}, {5, 0.4f, 0.5f, 0.25f}, {3, -1.0f, 0.0f, 0.5f}, {0, 1.5f, 1.0f, 0.1f},
    };
    for (const auto& c : cases)
    {
        // A new bar for each row, so no row depends on the position or steps left by the one
        // before.
        Scrollbar* bar = MakeBar();
        bar->set_steps(c.steps);
        bar->set_value(c.stored);
        EXPECT_FLOAT_EQ(bar->get_value(), c.read) << c.steps << " steps, " << c.stored;
        // Stepping is applied on reading alone: 0.3 with 3 steps reads 0.5 but stays stored as
        // 0.3. Only the clamp to 0..1 changes what is stored.
        EXPECT_FLOAT_EQ(bar->m_Value, c.stored < 0.0f   ? 0.0f
                                      : c.stored > 1.0f ? 1.0f
                                                        : c.stored)
            << "the stored position keeps the clamped input";
        EXPECT_FLOAT_EQ(bar->get_moveStep(), c.moveStep);
    }
    Scrollbar* bar = MakeBar();
    bar->set_size(1.5f);
    EXPECT_FLOAT_EQ(bar->get_size(), 1.0f);
    bar->set_steps(3);
    // The bars of the loop report to the same list, so their values are dropped before counting
    // the three sets below.
    Values().clear();
    // 0.3 x 2 = 0.6 and 0.6 x 2 = 1.2 both round to 1, so each of the three sets reports 0.5.
    bar->set_value(0.3f);
    bar->set_value(0.3f);
    bar->set_value(0.6f);
    EXPECT_EQ(Values(), (std::vector<float>{0.5f, 0.5f, 0.5f}))
        << "the stored position is compared with the stepped one: each set inside the step raises again";
}

TEST_F(ScrollbarTest, TheHandleCoversTheSizeAtThePositionAlongTheAxis)
{
    const struct
    {
        ScrollbarDirection direction;
        float min, max;
    } cases[] = {
        {ScrollbarDirection::LeftToRight, 0.2f, 0.4f},
        {ScrollbarDirection::RightToLeft, 0.6f, 0.8f},
        {ScrollbarDirection::BottomToTop, 0.2f, 0.4f},
        {ScrollbarDirection::TopToBottom, 0.6f, 0.8f},
    };
    for (const auto& c : cases)
    {
        Scrollbar* bar = MakeBar();
        bar->set_direction(c.direction);
        bar->set_value(0.25f);
        const bool vertical =
            c.direction == ScrollbarDirection::BottomToTop || c.direction == ScrollbarDirection::TopToBottom;
        const Api::Vector2 lo = bar->m_Handle->get_anchorMin();
        const Api::Vector2 hi = bar->m_Handle->get_anchorMax();
        EXPECT_FLOAT_EQ(vertical ? lo.y : lo.x, c.min) << static_cast<int>(c.direction);
        EXPECT_FLOAT_EQ(vertical ? hi.y : hi.x, c.max) << static_cast<int>(c.direction);
        EXPECT_FLOAT_EQ(vertical ? lo.x : lo.y, 0.0f) << "spans the track across the axis";
        EXPECT_FLOAT_EQ(vertical ? hi.x : hi.y, 1.0f) << "spans the track across the axis";
    }
}

TEST_F(ScrollbarTest, HoldingOnTheTrackPagesOneHandleSizePerFrameUntilTheHandleCoversThePointer)
{
    Scrollbar* bar = MakeBar();
    // The new bar stands at 0 with its handle over 0 to 0.2 of the track, so a press at 0.9 lands
    // on the track beyond it.
    bar->HandlePointerDown(PointerAt(ScreenAt(bar, 0.9f)));
    EXPECT_TRUE(bar->pointerDown);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.2f) << "the first page at once";
    // A routine made by hand lets the test step the paging itself without waiting for real frames.
    auto* routine = Api::UI::ScrollbarRepeatRoutine::New(bar, PointerAt(ScreenAt(bar, 0.9f)));
    // The handle spans value x 0.8 to that + 0.2 of the track; it covers 0.9 only at 1.
    const float expected[] = {0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    // At 0.8 the handle spans 0.64 to 0.84 and still misses the pointer, so one more page follows.
    // At 1 it spans 0.8 to 1 and covers it: the fifth step changes nothing, yet the routine goes
    // on because the button is still held.
    for (float value : expected)
    {
        ASSERT_TRUE(NextFrame(routine));
        EXPECT_NEAR(bar->get_value(), value, 1e-5f);
    }

    bar->HandlePointerUp(PointerAt(ScreenAt(bar, 0.9f)));
    EXPECT_FALSE(NextFrame(routine)) << "a release ends the paging at the next frame";

    Scrollbar* back = MakeBar();
    back->set_value(1.0f);
    // At position 1 the handle covers 0.8 to 1, so 0.1 lies before it and one handle size is taken
    // off.
    back->HandlePointerDown(PointerAt(ScreenAt(back, 0.1f)));
    EXPECT_FLOAT_EQ(back->get_value(), 0.8f) << "a pointer before the handle pages down";
}

// Covers both ways a drag can begin: on the track, where the handle's centre goes to the pointer,
// and on the handle, where the distance from its centre is kept.
TEST_F(ScrollbarTest, ADragAfterHoldingStopsThePagingAndDragsWithTheGrabPoint)
{
    Scrollbar* bar = MakeBar();
    bar->HandlePointerDown(PointerAt(ScreenAt(bar, 0.9f)));
    auto* routine = Api::UI::ScrollbarRepeatRoutine::New(bar, PointerAt(ScreenAt(bar, 0.9f)));
    // No release has been sent, so the begun drag alone must stop the routine.
    bar->HandleBeginDrag(PointerAt(ScreenAt(bar, 0.9f)));
    EXPECT_FALSE(NextFrame(routine)) << "the drag ends the paging";
    EXPECT_EQ(bar->dragOffset.x, 0.0f) << "begun on the track: no offset";
    // A handle 40 wide on a 200 track leaves 160 of travel; its centre at 100 reads 0.5.
    bar->HandleDrag(PointerAt(ScreenAt(bar, 0.5f)));
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5f);

    // Grab the handle (80..120) 10 right of its centre, then drag the pointer to 130.
    bar->HandleBeginDrag(PointerAt(ScreenAt(bar, 0.55f)));
    // 0.55 of 200 is 110 and the handle's centre is at 100, which gives the offset of 10.
    EXPECT_NEAR(bar->dragOffset.x, 10.0f, 1e-3f);
    bar->HandleDrag(PointerAt(ScreenAt(bar, 0.65f)));
    // The pointer at 130 less the offset of 10 puts the centre at 120 and the handle's start at
    // 100; 100 / 160 = 0.625.
    EXPECT_NEAR(bar->get_value(), 0.625f, 1e-4f) << "the grab point stays under the pointer";

    // Cleared before the size changes, so the check also shows that set_size raises nothing.
    Values().clear();
    bar->set_size(1.0f);
    bar->HandleBeginDrag(PointerAt(ScreenAt(bar, 0.5f)));
    bar->HandleDrag(PointerAt(ScreenAt(bar, 0.1f)));
    // At size 1 the travel is zero, so a pointer position cannot be turned into a value.
    EXPECT_TRUE(Values().empty()) << "a handle filling the track ignores drags";
}

// The same press with the left button would page to 0.2 at once, so an empty list shows that each
// handler turned the event away.
TEST_F(ScrollbarTest, TheRightButtonNeitherPressesNorPagesNorDrags)
{
    Scrollbar* bar = MakeBar();
    bar->HandlePointerDown(PointerAt(ScreenAt(bar, 0.9f), PointerButton::Right));
    bar->HandleBeginDrag(PointerAt(ScreenAt(bar, 0.9f), PointerButton::Right));
    bar->HandleDrag(PointerAt(ScreenAt(bar, 0.9f), PointerButton::Right));
    EXPECT_FALSE(bar->pointerDown);
    EXPECT_FALSE(bar->heldWithoutDrag);
    EXPECT_TRUE(Values().empty());
}

// One bar runs through all rows, and each row starts from the value the row before left: 0.5,
// 0.75, 0.5, 0.75, 1, 0.75. Reordering the rows changes the expected values. Five steps make each
// move 1 / 4 = 0.25.
TEST_F(ScrollbarTest, MovesAlongTheAxisStepTheValueAndMovesAcrossItNavigate)
{
    Scrollbar* bar = MakeBar();
    bar->set_steps(5);
    bar->set_value(0.5f);
    Api::UI::Selectable* below = MakeControl<Api::UI::Selectable>({0.0f, -100.0f});
    const struct
    {
        ScrollbarDirection direction;
        AxisDirection move;
        float value;
    } cases[] = {
        {ScrollbarDirection::LeftToRight, AxisDirection::Right, 0.75f},
        {ScrollbarDirection::LeftToRight, AxisDirection::Left, 0.5f},
        {ScrollbarDirection::RightToLeft, AxisDirection::Left, 0.75f},
        {ScrollbarDirection::BottomToTop, AxisDirection::Up, 1.0f},
        {ScrollbarDirection::TopToBottom, AxisDirection::Up, 0.75f},
    };
    for (const auto& c : cases)
    {
        bar->set_direction(c.direction);
        auto* move = reinterpret_cast<Api::UIEvents::AxisEventInfo*>(
            torvic_object_new(TorvicClassOf<Api::UIEvents::AxisEventInfo>()));
        // torvic_object_new only allocates, so the constructor has to run before the event is
        // used.
        move->Construct(m_System);
        move->moveDirection = c.move;
        bar->HandleMove(move);
        EXPECT_FLOAT_EQ(bar->get_value(), c.value) << static_cast<int>(c.direction) << " " << static_cast<int>(c.move);
    }
    // Down is along the axis in the vertical direction left by the last row; a horizontal bar
    // makes it a move across.
    bar->set_direction(ScrollbarDirection::LeftToRight);
    auto* down = reinterpret_cast<Api::UIEvents::AxisEventInfo*>(
        torvic_object_new(TorvicClassOf<Api::UIEvents::AxisEventInfo>()));
    down->Construct(m_System);
    down->moveDirection = AxisDirection::Down;
    bar->HandleMove(down);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.75f);
    EXPECT_EQ(m_System->get_selectedObject(), below->get_gameObject()) << "across the axis: the neighbour";
}
} // namespace UIScrollbarTests
