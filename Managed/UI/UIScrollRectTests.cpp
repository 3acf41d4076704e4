// The scroll rect over real rectangles: a 100 x 100 view at the origin over 300 x 300 content
// whose top-left corner starts at the view's, moved by pointer events as the event system sends
// them and by frames of a given length.
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UILayoutGroupTestFixture.h"
#include "Managed/UI/UIScrollRect.h"
#include "Managed/UI/UIScrollbar.h"
#include "Managed/UI/UIVerticalLayoutGroup.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Managed::ScrollRectTests
{
// A managed listener target for the scroll rect's change event. The values it records are static
// and outlive a test, so a test that reads them clears them first.
struct Receiver : VorunEngine::Object
{
    static inline std::vector<VorunEngine::Vector2> s_Values;
    void OnScrolled(VorunEngine::Vector2 value) { s_Values.push_back(value); }
};

// Registers the class and its method with the runtime, which the test needs to create the object
// and to bind a delegate to the method.
TORVIC_CLASS("ScrollRectTests.dll", Receiver, VorunEngine::Object, "ScrollRectTests", "Receiver", kTorvicTypePublic)
{
    Method<&Receiver::OnScrolled>("OnScrolled");
}
} // namespace Managed::ScrollRectTests

namespace UIScrollRectTests
{
namespace Api = Managed::VorunEngine;
using Api::Vector2;
using Api::UI::ScrollBoundsMode;
using Api::UI::ScrollRect;
using Api::UIEvents::PointerEventInfo;

// The fixture for all the tests here. With 200 units of content hidden on each axis, Position()
// stays in bounds for x from -50 (left edge) to -250 and for y from 50 (top edge) to 250. The
// expected positions in the tests follow from these limits.
class ScrollRectTest : public LayoutGroupTest
{
  protected:
    void SetUp() override
    {
        LayoutGroupTest::SetUp();
        GameObject& view = MakeRect("view", 100, 100);
        m_Content = &MakeRect("content", 300, 300, &view);
        // The pivot is the content's top-left corner, so the anchored position is that corner
        // measured from the view's centre; (-50, 50) puts it on the view's own corner.
        Rect(*m_Content)->set_pivot({0, 1});
        Rect(*m_Content)->set_anchoredPosition({-50, 50});
        m_Scroll = AddScript<ScrollRect>(view);
        m_Scroll->set_content(Rect(*m_Content));
    }

    // The button is left as Construct sets it. Tests that want another button change it on the
    // returned object.
    PointerEventInfo* Pointer(Vector2 position, Vector2 scroll = {0, 0})
    {
        auto* info = reinterpret_cast<PointerEventInfo*>(torvic_object_new(TorvicClassOf<PointerEventInfo>()));
        info->Construct(nullptr);
        info->position = position;
        info->scrollDelta = scroll;
        return info;
    }
    // A left-button drag from the view's centre by the given screen delta.
    void Drag(Vector2 by)
    {
        // The drag stays open on return, so a test can look at the state while it lasts; ending it
        // with HandleEndDrag is left to the caller.
        m_Scroll->HandleDragCandidate(Pointer({0, 0}));
        m_Scroll->HandleBeginDrag(Pointer({0, 0}));
        m_Scroll->HandleDrag(Pointer(by));
    }
    void Frames(int32_t count, float dt)
    {
        for (int32_t i = 0; i < count; ++i)
            m_Scroll->AdvanceFrame(dt);
    }
    Vector2 Position() { return Rect(*m_Content)->get_anchoredPosition(); }
    // A bar on a new child of the parent, anchored at the right (vertical) or bottom edge.
    Api::UI::Scrollbar* MakeBar(GameObject& parent, bool vertical, float thickness)
    {
        GameObject& object = MakeRect(vertical ? "vertical bar" : "horizontal bar", vertical ? thickness : 100,
                                      vertical ? 100 : thickness, &parent);
        Api::RectTransform* rect = Rect(object);
        // The anchors stretch the bar along its edge, so its size delta is 0 in that direction and
        // the thickness in the other.
        rect->set_anchorMin(vertical ? Vector2{1, 0} : Vector2{0, 0});
        rect->set_anchorMax(vertical ? Vector2{1, 1} : Vector2{1, 0});
        rect->set_sizeDelta(vertical ? Vector2{thickness, 0} : Vector2{0, thickness});
        rect->set_anchoredPosition({0, 0});
        // No handle is assigned, so the bar has no track and places no graphics; the tests read
        // only its size, value and active state.
        auto* bar = AddScript<Api::UI::Scrollbar>(object);
        // Value 1 belongs to the upper end of a vertical bar, which matches a vertical fraction of
        // 1 at the content's top.
        bar->set_direction(vertical ? Api::UI::ScrollbarDirection::BottomToTop
                                    : Api::UI::ScrollbarDirection::LeftToRight);
        return bar;
    }

    GameObject* m_Content = nullptr;
    ScrollRect* m_Scroll = nullptr;
};

// The expected numbers agree with view * r / (1 + r), where r is 0.55 * |overflow| / view, and the
// sign follows the overflow. For 50 over 100, r is 0.275 and the result 21.5686. A huge overflow
// approaches the view size of 100, and no overflow gives 0.
TEST_F(ScrollRectTest, ElasticResistanceGrowsLikeTheOverflowAndNeverPassesTheViewSize)
{
    const struct
    {
        float overflow, view, expected;
    } cases[] = {
        {10, 100, 5.2133f}, {-1000, 100, -84.6154f}, {0, 100, 0}, {1e9f, 100, 100}, {50, 100, 21.5686f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ScrollRect::ElasticResistance(c.overflow, c.view), c.expected, 1e-3f) << c.overflow;
}

// Each case drags from the starting corner. Dragging by (0, -50) would put the content at y = 0,
// 50 past the top edge; in elastic mode only 21.5686 of that is shown, so it stands at 28.4314.
// The clamped mode stays at 50 and the unrestricted one goes to 0. A drag of (-30, 40) ends at
// (-80, 90), inside the limits, and so meets no resistance.
TEST_F(ScrollRectTest, DraggingPastAnEdgeLagsElasticallyStopsWhenClampedAndFollowsWhenUnrestricted)
{
    const struct
    {
        const char* what;
        ScrollBoundsMode mode;
        Vector2 drag;
        Vector2 shown;
    } cases[] = {
        {"elastic, 50 past the top", ScrollBoundsMode::Elastic, {0, -50}, {-50, 50 - 21.5686f}},
        {"elastic, 50 past the left", ScrollBoundsMode::Elastic, {50, 0}, {-50 + 21.5686f, 50}},
        {"elastic inside the bounds follows the pointer", ScrollBoundsMode::Elastic, {-30, 40}, {-80, 90}},
        {"clamped", ScrollBoundsMode::Clamped, {60, -50}, {-50, 50}},
        {"clamped to the far corner", ScrollBoundsMode::Clamped, {-500, 500}, {-250, 250}},
        {"unrestricted", ScrollBoundsMode::Unrestricted, {60, -50}, {10, 0}},
    };
    for (const auto& c : cases)
    {
        // Every case starts from the same corner, since the one before left the content elsewhere.
        Rect(*m_Content)->set_anchoredPosition({-50, 50});
        m_Scroll->set_boundsMode(c.mode);
        Drag(c.drag);
        EXPECT_NEAR(Position().x, c.shown.x, 1e-3f) << c.what;
        EXPECT_NEAR(Position().y, c.shown.y, 1e-3f) << c.what;
        // Closes the drag so that the next case's press begins a new one.
        m_Scroll->HandleEndDrag(Pointer(c.drag));
    }
}

TEST_F(ScrollRectTest, AReleasedOvershootSpringsBackAndStops)
{
    // With inertia off no leftover speed from the drag carries on after the release, so the
    // movement seen below is the spring's.
    m_Scroll->set_inertia(false);
    Drag({0, -50});
    PointerEventInfo* right = Pointer({0, -80});
    right->button = Api::UIEvents::PointerButton::Right;
    // Neither the drag nor the release of the right button may touch the left button's drag. Had
    // the release counted, the three frames that follow would already spring back.
    m_Scroll->HandleDrag(right);
    m_Scroll->HandleEndDrag(right);
    EXPECT_NEAR(Position().y, 28.4314f, 1e-3f) << "other buttons are ignored";
    Frames(3, 1.0f / 60);
    EXPECT_NEAR(Position().y, 28.4314f, 1e-3f) << "no spring while dragging";
    m_Scroll->HandleEndDrag(Pointer({0, -50}));
    // The spring works with the frame time, so a frame of length 0 must neither move the content
    // nor leave a velocity that is not finite.
    m_Scroll->AdvanceFrame(0.0f);
    EXPECT_NEAR(Position().y, 28.4314f, 1e-3f) << "a frame time of 0 takes no damped step";
    EXPECT_TRUE(std::isfinite(m_Scroll->get_velocity().y));
    float last = Position().y;
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        m_Scroll->AdvanceFrame(1.0f / 60);
        // The position may only rise from 28.4314 towards 50 and must not pass it, which rules out
        // an oscillating spring.
        EXPECT_GE(Position().y, last) << "moves back steadily, frame " << frame;
        EXPECT_LE(Position().y, 50.0f) << "without overshooting, frame " << frame;
        last = Position().y;
    }
    // With the 30 frames above this makes two and a half seconds, enough for the spring to settle
    // and its speed to be set to exactly 0.
    Frames(120, 1.0f / 60);
    EXPECT_NEAR(Position().y, 50.0f, 0.01f);
    EXPECT_EQ(m_Scroll->get_velocity().y, 0.0f) << "stopped once the speed fell below 1";
}

// Each case covers one second in frames of another length. All must take 1000 down to 135, which
// holds when the decay is a factor per second raised to the frame time, not a fixed factor per
// frame.
TEST_F(ScrollRectTest, InertiaDecaysToTheSameSpeedAtAnyFrameRateAndStops)
{
    // Without bounds neither the spring nor clamping interferes while the content travels far past
    // its edges.
    m_Scroll->set_boundsMode(ScrollBoundsMode::Unrestricted);
    const struct
    {
        int32_t frames;
        float dt;
    } cases[] = {{1, 1.0f}, {10, 0.1f}, {60, 1.0f / 60}, {250, 0.004f}};
    for (const auto& c : cases)
    {
        m_Scroll->set_velocity({1000, -1000});
        Frames(c.frames, c.dt);
        EXPECT_NEAR(m_Scroll->get_velocity().x, 135.0f, 0.01f) << c.frames;
        EXPECT_NEAR(m_Scroll->get_velocity().y, -135.0f, 0.01f) << c.frames;
    }
    // From 135 the speed goes to about 18.2, then 2.5, then 0.33. The third frame falls below 1
    // and sets it to 0, and the fourth starts from rest.
    Frames(4, 1.0f);
    EXPECT_EQ(m_Scroll->get_velocity().x, 0.0f) << "below 1 unit/s it stops";
    const Vector2 stopped = Position();
    m_Scroll->AdvanceFrame(1.0f);
    EXPECT_EQ(Position().x, stopped.x);

    m_Scroll->set_inertia(false);
    // The velocity is given by hand with no drag going on, so the next frame has to discard it
    // instead of letting it decay.
    m_Scroll->set_velocity({1000, 0});
    m_Scroll->AdvanceFrame(0.1f);
    EXPECT_EQ(m_Scroll->get_velocity().x, 0.0f) << "without inertia a release stops at once";
}

// The frames run during an open drag, where the velocity comes from how far the content moved
// since the frame before.
TEST_F(ScrollRectTest, DraggingMeasuresTheVelocityExceptOverAFrameTimeOfZero)
{
    m_Scroll->set_boundsMode(ScrollBoundsMode::Unrestricted);
    Frames(1, 0.1f);
    Drag({0, 0});
    m_Scroll->HandleDrag(Pointer({-10, 0}));
    // The content has moved by -10, but dividing that by a frame time of 0 would give no usable
    // speed.
    m_Scroll->AdvanceFrame(0.0f);
    EXPECT_EQ(m_Scroll->get_velocity().x, 0.0f) << "nothing measured over no time";
    m_Scroll->HandleDrag(Pointer({-20, 0}));
    m_Scroll->AdvanceFrame(0.05f);
    // The expected -100 also shows that the zero-length frame took the new position as its
    // starting point. Measured from the start of the drag the move would be -20, and the result
    // -200.
    EXPECT_NEAR(m_Scroll->get_velocity().x, -100.0f, 1e-3f) << "(-10 / 0.05) weighted by 0.5";
    m_Scroll->HandleDragCandidate(Pointer({0, 0}));
    EXPECT_EQ(m_Scroll->get_velocity().x, 0.0f) << "a new press halts";
}

TEST_F(ScrollRectTest, TheScrollFractionReadsAndMovesTheContentPerAxis)
{
    // The content is 50 of its 200 hidden units to the left, hence the fraction of 0.25.
    Rect(*m_Content)->set_anchoredPosition({-100, 50});
    EXPECT_FLOAT_EQ(m_Scroll->get_horizontalFraction(), 0.25f);
    EXPECT_FLOAT_EQ(m_Scroll->get_verticalFraction(), 1.0f) << "the top edge at the view's";
    m_Scroll->set_velocity({50, 50});
    // Setting one axis halts only that axis: the velocity in x goes to 0 while y keeps its 50.
    m_Scroll->set_horizontalFraction(1.0f);
    EXPECT_FLOAT_EQ(Position().x, -250.0f) << "150 further left";
    EXPECT_EQ(m_Scroll->get_velocity().x, 0.0f);
    EXPECT_EQ(m_Scroll->get_velocity().y, 50.0f);
    // Half of 200 to the left of -50 is -150. A vertical fraction of 0 means the bottom edge, 200
    // above the start at 50.
    m_Scroll->set_scrollFraction({0.5f, 0.0f});
    EXPECT_FLOAT_EQ(Position().x, -150.0f);
    EXPECT_FLOAT_EQ(Position().y, 250.0f);
    // The request amounts to 0.00001 * 200 = 0.002 units, below the threshold, so the content
    // stays put.
    m_Scroll->set_verticalFraction(0.00001f);
    EXPECT_FLOAT_EQ(Position().y, 250.0f) << "a move of 0.01 or less is an echo";

    // Content 40 wide leaves nothing to scroll, so there is no hidden length to divide by. The
    // fraction is 1 when the content's left edge lies left of the view's, as at -60, and 0 when it
    // lies on it or to its right.
    Rect(*m_Content)->set_sizeDelta({40, 300});
    Rect(*m_Content)->set_anchoredPosition({-50, 50});
    EXPECT_EQ(m_Scroll->get_horizontalFraction(), 0.0f) << "content narrower than the view";
    Rect(*m_Content)->set_anchoredPosition({-40, 50});
    EXPECT_EQ(m_Scroll->get_horizontalFraction(), 0.0f);
    Rect(*m_Content)->set_anchoredPosition({-60, 50});
    EXPECT_EQ(m_Scroll->get_horizontalFraction(), 1.0f) << "counts as view-sized, so 0 or 1 only";
}

// The wheel's y counts with its sign reversed, before axes are exchanged. At speed 2 a wheel of
// (-10, -20) moves the content by (-20, 40). With only the horizontal axis on, (-3, 10) becomes
// -10 after the reversal, is larger than 3 and moves x by -20. Elastic scrolling adds no
// resistance at the edge: 10 gives the full 20.
TEST_F(ScrollRectTest, TheWheelMovesByTheScrollSpeedTurnsAxesForOneAxisViewsAndClampsWhenClamped)
{
    const struct
    {
        const char* what;
        bool horizontal, vertical;
        ScrollBoundsMode mode;
        Vector2 wheel;
        Vector2 moved;
    } cases[] = {
        {"both axes", true, true, ScrollBoundsMode::Elastic, {-10, -20}, {-20, 40}},
        {"vertical only takes a larger horizontal delta", false, true, ScrollBoundsMode::Elastic, {-10, 3}, {0, -20}},
        {"vertical only keeps a larger vertical one", false, true, ScrollBoundsMode::Elastic, {-3, -10}, {0, 20}},
        {"horizontal only takes a larger vertical delta", true, false, ScrollBoundsMode::Elastic, {-3, 10}, {-20, 0}},
        {"elastic scrolling passes the edge", true, true, ScrollBoundsMode::Elastic, {10, 10}, {20, -20}},
        {"clamped scrolling stops at it", true, true, ScrollBoundsMode::Clamped, {10, 10}, {0, 0}},
    };
    m_Scroll->set_scrollSpeed(2.0f);
    for (const auto& c : cases)
    {
        Rect(*m_Content)->set_anchoredPosition({-50, 50});
        m_Scroll->set_horizontal(c.horizontal);
        m_Scroll->set_vertical(c.vertical);
        m_Scroll->set_boundsMode(c.mode);
        m_Scroll->HandleScroll(Pointer({0, 0}, c.wheel));
        EXPECT_FLOAT_EQ(Position().x, -50 + c.moved.x) << c.what;
        EXPECT_FLOAT_EQ(Position().y, 50 + c.moved.y) << c.what;
        // The wheel moves the content directly and leaves no speed behind for inertia.
        EXPECT_EQ(m_Scroll->get_velocity().x, 0.0f) << c.what;
    }
    PointerEventInfo* right = Pointer({0, 0}, {-10, -20});
    right->button = Api::UIEvents::PointerButton::Right;
    const Vector2 before = Position();
    m_Scroll->HandleScroll(right);
    EXPECT_EQ(Position().y, before.y) << "other buttons are ignored";
}

TEST_F(ScrollRectTest, AFrameRaisesTheFractionOnceAfterTheContentOrItsBoundsChanged)
{
    using Managed::ScrollRectTests::Receiver;
    // The list is static, so values from an earlier run in the same process would spoil the
    // counts.
    Receiver::s_Values.clear();
    auto* receiver = reinterpret_cast<Receiver*>(torvic_object_new(TorvicClassOf<Receiver>()));
    // A live native pointer keeps the listener's target alive; it is never read.
    receiver->m_CachedPtr = &receiver->m_CachedPtr;
    using Callback = Api::Events::ListenerDelegateOf<Vector2>;
    auto* type = static_cast<Managed::System::Type*>(torvic_class_get_system_type(TorvicClassOf<Callback>()));
    // The listener is bound through reflection, as a script's would be, so the event calls a
    // registered managed method.
    m_Scroll->get_onValueChanged()->AddListener(static_cast<Callback*>(Api::DelegateUtility::CreateDelegate(
        Managed::System::Reflection::MethodInfo::New(TorvicMethodOf<&Receiver::OnScrolled>()), type, receiver)));

    m_Scroll->AdvanceFrame(0.1f);
    EXPECT_TRUE(Receiver::s_Values.empty()) << "the layout pass remembered the start";
    Rect(*m_Content)->set_anchoredPosition({-100, 50});
    // The first frame after the move reports it; the second finds nothing new, so just one value
    // may arrive.
    m_Scroll->AdvanceFrame(0.1f);
    m_Scroll->AdvanceFrame(0.1f);
    ASSERT_EQ(Receiver::s_Values.size(), 1u);
    EXPECT_FLOAT_EQ(Receiver::s_Values[0].x, 0.25f);
    EXPECT_FLOAT_EQ(Receiver::s_Values[0].y, 1.0f);
    // Only the content's size changes here, not its position, and that alone must raise the event
    // again.
    Rect(*m_Content)->set_sizeDelta({300, 500});
    m_Scroll->AdvanceFrame(0.1f);
    EXPECT_EQ(Receiver::s_Values.size(), 2u) << "new content bounds";

    // An event a script set to null raises when it is due, as in managed code.
    Api::UI::ScrollPositionEvent* event = m_Scroll->get_onValueChanged();
    m_Scroll->set_onValueChanged(nullptr);
    // The move makes the event due in the next frame; a null event raises only when there is
    // something to report.
    Rect(*m_Content)->set_anchoredPosition({-50, 50});
    EXPECT_EQ(CorlibRaisedClassName([&] { m_Scroll->AdvanceFrame(0.1f); }), "NullReferenceException");
    m_Scroll->set_onValueChanged(event);
}

// With no content the handlers and the frame step return early. The velocity keeps its 100 instead
// of decaying, and the former content stays where it was.
TEST_F(ScrollRectTest, WithoutContentNothingMovesAndALayoutGroupOnTheContentIsARootGroup)
{
    auto* group = AddGroup<Api::UI::VerticalLayoutGroup>(*m_Content);
    EXPECT_TRUE(group->get_isRootGroup()) << "the scroll rect is no layout container";
    m_Scroll->set_content(nullptr);
    EXPECT_FALSE(m_Scroll->IsActive());
    m_Scroll->set_velocity({100, 0});
    m_Scroll->AdvanceFrame(0.1f);
    m_Scroll->HandleScroll(Pointer({0, 0}, {10, 10}));
    m_Scroll->HandleBeginDrag(Pointer({0, 0}));
    EXPECT_EQ(m_Scroll->get_velocity().x, 100.0f);
    EXPECT_EQ(Position().x, -50.0f);
}

TEST_F(ScrollRectTest, TheBarsShowTheViewsShareAndThePositionAndMoveTheContent)
{
    // The managed object's cached pointer leads to the native GameObject, which is what MakeBar
    // takes as a parent.
    GameObject& view = *static_cast<GameObject*>(m_Scroll->get_gameObject()->m_CachedPtr);
    Api::UI::Scrollbar* vertical = MakeBar(view, true, 20);
    Api::UI::Scrollbar* horizontal = MakeBar(view, false, 20);
    m_Scroll->set_verticalBar(vertical);
    m_Scroll->set_horizontalBar(horizontal);
    Rect(*m_Content)->set_anchoredPosition({-100, 50});
    // The bars take their size and value during the frame step, so the moved content shows in them
    // only after it.
    m_Scroll->AdvanceFrame(0.1f);
    EXPECT_FLOAT_EQ(vertical->get_size(), 1.0f / 3.0f) << "100 of 300 shown";
    EXPECT_FLOAT_EQ(vertical->get_value(), 1.0f) << "at the top";
    EXPECT_FLOAT_EQ(horizontal->get_value(), 0.25f);

    // Setting the bar's value raises its change event, and the scroll rect's listener moves the
    // content: the way back from the bar to the view.
    vertical->set_value(0.0f);
    EXPECT_FLOAT_EQ(Position().y, 250.0f) << "the bar scrolled the content to its bottom edge";
    horizontal->set_value(1.0f);
    EXPECT_FLOAT_EQ(Position().x, -250.0f);

    // 50 past the bottom edge the content lags 21.57 behind: that much less is shown.
    m_Scroll->set_inertia(false);
    Drag({0, 50});
    // The drag is still open, so the frame updates the bars without springing the content back.
    m_Scroll->AdvanceFrame(0.1f);
    EXPECT_NEAR(vertical->get_size(), (100.0f - 21.5686f) / 300.0f, 1e-4f) << "an overshoot shrinks the bar";
    m_Scroll->HandleEndDrag(Pointer({0, 50}));

    m_Scroll->set_verticalBar(nullptr);
    Rect(*m_Content)->set_anchoredPosition({-100, 50});
    // If the scroll rect still listened, 0.5 would move the content to y = 150.
    vertical->set_value(0.5f);
    EXPECT_FLOAT_EQ(Position().y, 50.0f) << "a bar taken away no longer scrolls";
}

// The table separates the rules: Always follows the axis switch even when the content fits, while
// WhenNeeded shows a bar for overflowing content even with its axis off. Content of exactly 100 in
// a view of 100 does not overflow.
TEST_F(ScrollRectTest, BarsAreShownByTheirRule)
{
    using Api::UI::BarVisibility;
    GameObject& view = *static_cast<GameObject*>(m_Scroll->get_gameObject()->m_CachedPtr);
    Api::UI::Scrollbar* bar = MakeBar(view, true, 20);
    m_Scroll->set_verticalBar(bar);
    const struct
    {
        BarVisibility rule;
        bool axisOn;
        float contentHeight;
        bool shown;
    } cases[] = {
        {BarVisibility::Always, true, 80, true},       {BarVisibility::Always, false, 300, false},
        {BarVisibility::WhenNeeded, true, 300, true},  {BarVisibility::WhenNeeded, true, 80, false},
        {BarVisibility::WhenNeeded, false, 300, true}, {BarVisibility::WhenNeededExpandView, true, 100, false},
    };
    for (const auto& c : cases)
    {
        m_Scroll->set_verticalBarVisibility(c.rule);
        m_Scroll->set_vertical(c.axisOn);
        Rect(*m_Content)->set_sizeDelta({300, c.contentHeight});
        // Visibility is applied in the frame step, so the changed rule, axis and size take effect
        // here.
        m_Scroll->AdvanceFrame(0.1f);
        EXPECT_EQ(bar->get_gameObject()->get_activeSelf(), c.shown)
            << static_cast<int>(c.rule) << " " << c.axisOn << " " << c.contentHeight;
    }
}

// The viewport, content and both bars children of the scroll rect: overflowing content gives each
// bar room and the viewport shrinks by the bars and gaps; content that fits keeps it full size.
TEST_F(ScrollRectTest, ExpandModeShrinksTheViewportForNeededBars)
{
    using Api::UI::BarVisibility;
    GameObject& root = MakeRect("scroll", 100, 100);
    GameObject& viewport = MakeRect("viewport", 0, 0, &root);
    // Stretched anchors make the viewport's size delta its difference from the parent, so 0 means
    // full size and -25 means 25 narrower.
    Rect(viewport)->set_anchorMin({0, 0});
    Rect(viewport)->set_anchorMax({1, 1});
    Rect(viewport)->set_anchoredPosition({0, 0});
    GameObject& content = MakeRect("content", 300, 300, &viewport);
    Rect(content)->set_pivot({0, 1});
    auto* scroll = AddScript<ScrollRect>(root);
    scroll->set_viewport(Rect(viewport));
    scroll->set_content(Rect(content));
    // The bars hang under the root beside the viewport, since the scroll rect expands only when
    // these are all its direct children.
    Api::UI::Scrollbar* vertical = MakeBar(root, true, 20);
    Api::UI::Scrollbar* horizontal = MakeBar(root, false, 10);
    scroll->set_verticalBar(vertical);
    scroll->set_horizontalBar(horizontal);
    scroll->set_verticalBarGap(5);
    scroll->set_horizontalBarGap(3);
    scroll->set_verticalBarVisibility(BarVisibility::WhenNeededExpandView);
    scroll->set_horizontalBarVisibility(BarVisibility::WhenNeededExpandView);
    Run();
    // The vertical bar takes 20 and its gap 5 from the width; the horizontal one takes 10 and its
    // gap 3 from the height.
    EXPECT_FLOAT_EQ(Rect(viewport)->get_sizeDelta().x, -25.0f);
    EXPECT_FLOAT_EQ(Rect(viewport)->get_sizeDelta().y, -13.0f);
    auto barRect = [](Api::UI::Scrollbar* bar) { return reinterpret_cast<Api::RectTransform*>(bar->get_transform()); };
    EXPECT_FLOAT_EQ(barRect(horizontal)->get_sizeDelta().x, -25.0f)
        << "the horizontal bar spans the width beside the vertical one";
    EXPECT_FLOAT_EQ(barRect(vertical)->get_sizeDelta().y, -13.0f)
        << "the vertical bar spans the height above the horizontal one";

    Rect(content)->set_sizeDelta({80, 80});
    // The gap is the same as before, but its setter marks the layout dirty for any value, so the
    // next run lays the scroll rect out again.
    scroll->set_verticalBarGap(5);
    Run();
    EXPECT_FLOAT_EQ(Rect(viewport)->get_sizeDelta().x, 0.0f) << "content that fits leaves the viewport full";
    EXPECT_FLOAT_EQ(Rect(viewport)->get_sizeDelta().y, 0.0f);
    scroll->AdvanceFrame(0.1f);
    EXPECT_FALSE(vertical->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(horizontal->get_gameObject()->get_activeSelf());
}
} // namespace UIScrollRectTests

namespace UIScrollRectTests
{
// Listening and ceasing to listen both read the bar's event, so a null event must raise in both
// directions, for either bar.
TEST_F(ScrollRectTest, ABarWhoseEventAScriptSetToNullRaisesANullReferenceWhenListenedTo)
{
    GameObject& view = *static_cast<GameObject*>(m_Scroll->get_gameObject()->m_CachedPtr);
    const struct
    {
        const char* name;
        void (Api::UI::ScrollRect::*set)(Api::UI::Scrollbar*);
    } cases[] = {
        {"horizontal", &Api::UI::ScrollRect::set_horizontalBar},
        {"vertical", &Api::UI::ScrollRect::set_verticalBar},
    };
    for (const auto& c : cases)
    {
        // The setter under test also chooses the shape of the bar, so the table needs no further
        // column.
        Api::UI::Scrollbar* bar = MakeBar(view, c.set == &Api::UI::ScrollRect::set_verticalBar, 20);
        Api::UI::ScrollbarChangedEvent* event = bar->get_onValueChanged();
        bar->set_onValueChanged(nullptr);
        EXPECT_EQ(CorlibRaisedClassName([&] { (m_Scroll->*c.set)(bar); }), "NullReferenceException") << c.name;
        bar->set_onValueChanged(event);
        // The bar was stored before its event was read: taking it away reads the event again.
        bar->set_onValueChanged(nullptr);
        EXPECT_EQ(CorlibRaisedClassName([&] { (m_Scroll->*c.set)(nullptr); }), "NullReferenceException") << c.name;
        // With the event back, the bar can be taken away without raising, and the next case starts
        // with none assigned.
        bar->set_onValueChanged(event);
        (m_Scroll->*c.set)(nullptr);
    }
}
} // namespace UIScrollRectTests
