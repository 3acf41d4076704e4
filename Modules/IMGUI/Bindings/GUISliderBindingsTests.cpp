// Sliders, scrollers and scroll views through the managed GUI with the module loaded: reversed
// ranges, the widened grab area of a thin thumb, trough clicks that page a scroll bar and arrows
// that repeat on the GUI's clock, drags for a control that is not hot, the bars a scroll view
// shows, its wheel scrolling and the control ids it keeps in step.
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIScrollView.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Managed/EngineApi/imgui/IMGUISliderHandler.h"
#include "Modules/IMGUI/Bindings/GUIBindingTestSupport.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/State/ControlIDList.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Api = Managed::VorunEngine;
namespace System = Managed::System;

namespace
{
constexpr int32_t kSliderId = 21;
constexpr int64_t kTicksPerMillisecond = 10000;
int64_t g_Ticks = 0;
System::DateTime FakeNow() { return System::DateTime{static_cast<uint64_t>(g_Ticks)}; }

class GUISliderBindingsTest : public GUIBindingTest
{
  protected:
    void SetUp() override
    {
        GUIBindingTest::SetUp();
        g_Ticks = 1000 * kTicksPerMillisecond;
        Api::GUI::s_Clock = &FakeNow;
        m_Trough = Api::GUIStyle::New();
        m_Thumb = Api::GUIStyle::New();
    }
    void TearDown() override
    {
        Api::GUI::s_Clock = &System::DateTime::get_Now;
        if (m_Skin != nullptr)
        {
            for (int32_t i = 0; i < Api::kGUISkinSlotCount; ++i)
                m_Skin->Slot(i)->Finalize();
            Api::GUI::s_Skin = nullptr;
            Api::GUISkin::current = nullptr;
        }
        for (Api::GUIStyle** shared : {&Api::GUIStyle::s_None, &Api::GUISkin::errorStyle})
        {
            if (*shared != nullptr)
                (*shared)->Finalize();
            *shared = nullptr;
        }
        m_Trough->Finalize();
        m_Thumb->Finalize();
        GUIBindingTest::TearDown();
    }
    // The value the slider gives for one event of the type with the mouse at x (and y 10).
    float Slide(int32_t type, float x, float value, float size, float start, float end, float width = 110.0f)
    {
        Api::Event::Internal_MakeMasterEventCurrent(0);
        DisplayGUIState& state = *GetDisplayGUIState(0);
        state.CurrentEvent() = GUIEvent(0);
        state.CurrentEvent().type = type;
        state.CurrentEvent().mousePosition = Vector2f(x, 10.0f);
        state.clip.BeginOnGUI(state.CurrentEvent());
        state.BeginOnGUI(m_List);
        const float result = Api::GUI::Slider(Api::Rect{0.0f, 0.0f, width, 20.0f}, value, size, start, end, m_Trough,
                                              m_Thumb, true, kSliderId);
        m_LastType = state.CurrentEvent().type;
        state.EndOnGUI();
        state.clip.EndOnGUI(state.CurrentEvent());
        return result;
    }
    // A pass of one event of the type, mouse at (x, 10), running the body.
    template <class Body> void Pass(int32_t type, float x, Body body, Vector2f delta = Vector2f(0.0f, 0.0f))
    {
        Api::Event::Internal_MakeMasterEventCurrent(0);
        DisplayGUIState& state = *GetDisplayGUIState(0);
        state.CurrentEvent() = GUIEvent(0);
        state.CurrentEvent().type = type;
        state.CurrentEvent().mousePosition = Vector2f(x, 10.0f);
        state.CurrentEvent().delta = delta;
        state.clip.BeginOnGUI(state.CurrentEvent());
        state.BeginOnGUI(m_List);
        body();
        m_LastType = state.CurrentEvent().type;
        state.EndOnGUI();
        state.clip.EndOnGUI(state.CurrentEvent());
    }
    static void Fixed(Api::GUIStyle* style, float width, float height)
    {
        static_cast<::GUIStyle*>(style->nativePtr)->m_FixedWidth = width;
        static_cast<::GUIStyle*>(style->nativePtr)->m_FixedHeight = height;
    }
    // A skin of empty styles, current; its scrollbars are 15 thick.
    Api::GUISkin* UseSkin()
    {
        auto* skin = Api::ScriptableObject::CreateInstance<Api::GUISkin>();
        Adopt(*static_cast<Object*>(skin->m_CachedPtr));
        torvic_class_init(TorvicClassOf<Api::GUI>());
        Api::GUI::s_Skin = skin;
        skin->BuildStyleCache();
        Fixed(skin->get_horizontalScrollbar(), 0.0f, 15.0f);
        Fixed(skin->get_verticalScrollbar(), 15.0f, 0.0f);
        m_Skin = skin;
        return skin;
    }
    void ThumbWidth(float width) { static_cast<::GUIStyle*>(m_Thumb->nativePtr)->m_FixedWidth = width; }

    ScopedMainRecordingDevice m_Device;
    Api::GUIStyle* m_Trough = nullptr;
    Api::GUIStyle* m_Thumb = nullptr;
    ControlIDList m_List;
    int32_t m_LastType = 0;
    Api::GUISkin* m_Skin = nullptr;
};

// 10 pixels per value, the thumb 10 wide: the value 5 puts it at 50..60 either way round.
TEST_F(GUISliderBindingsTest, AReversedRangeClampsToItsEndsAndADragRightLowersTheValue)
{
    ThumbWidth(10.0f);
    EXPECT_EQ(Slide(0, 55.0f, 5.0f, 0.0f, 10.0f, 0.0f), 5.0f) << "grabbed on the thumb";
    EXPECT_EQ(Api::GUIUtility::get_hotControl(), kSliderId);
    EXPECT_EQ(m_LastType, 12) << "used";
    EXPECT_EQ(Slide(3, 75.0f, 5.0f, 0.0f, 10.0f, 0.0f), 3.0f);
    EXPECT_EQ(Slide(3, 500.0f, 5.0f, 0.0f, 10.0f, 0.0f), 0.0f);
    EXPECT_EQ(Slide(3, -500.0f, 5.0f, 0.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(Slide(1, 75.0f, 3.0f, 0.0f, 10.0f, 0.0f), 3.0f);
    EXPECT_EQ(Api::GUIUtility::get_hotControl(), 0);
    // Without the mouse the drag changes nothing, and a slider over no range never reacts.
    EXPECT_EQ(Slide(3, 95.0f, 3.0f, 0.0f, 10.0f, 0.0f), 3.0f);
    EXPECT_EQ(Slide(0, 55.0f, 4.0f, 0.0f, 5.0f, 5.0f), 4.0f);
    EXPECT_EQ(Api::GUIUtility::get_hotControl(), 0);
    // A trough click on a plain slider jumps to the mouse and drags from there.
    EXPECT_EQ(Slide(0, 25.0f, 5.0f, 0.0f, 0.0f, 10.0f), 2.0f);
    EXPECT_EQ(Slide(3, 45.0f, 2.0f, 0.0f, 0.0f, 10.0f), 4.0f);
}

TEST_F(GUISliderBindingsTest, AThinThumbIsGrabbedThreePixelsToItsLeft)
{
    // 4 wide at 53 for the value 5 (10.6 pixels per value); the grab area is 12 wide from 49.
    ThumbWidth(4.0f);
    EXPECT_EQ(Slide(0, 50.0f, 5.0f, 0.0f, 0.0f, 10.0f), 5.0f) << "a grab, not a jump to 4.53";
    EXPECT_FLOAT_EQ(Slide(3, 60.6f, 5.0f, 0.0f, 0.0f, 10.0f), 6.0f);
    Slide(1, 60.6f, 6.0f, 0.0f, 0.0f, 10.0f);
    EXPECT_NEAR(Slide(0, 48.0f, 5.0f, 0.0f, 0.0f, 10.0f), 4.34f, 0.01f) << "outside the area: a jump";
}

// A scroll bar over 0..100 with a thumb of 10, one pixel per value: a click at 80 pages by 9, then
// again after 250 ms and every 30 ms while the button is held on that side.
TEST_F(GUISliderBindingsTest, TroughClicksPageAScrollBarAndRepeatOnTheClock)
{
    const auto slide = [this](int32_t type, float value)
    { return Slide(type, 80.0f, value, 10.0f, 0.0f, 100.0f, 100.0f); };
    EXPECT_EQ(slide(0, 0.0f), 9.0f);
    const struct
    {
        int64_t milliseconds;
        float value;
        float expected;
    } repaints[] = {{249, 9.0f, 9.0f}, {1, 9.0f, 18.0f}, {29, 18.0f, 18.0f}, {1, 18.0f, 27.0f}};
    for (const auto& repaint : repaints)
    {
        g_Ticks += repaint.milliseconds * kTicksPerMillisecond;
        EXPECT_EQ(slide(7, repaint.value), repaint.expected) << repaint.milliseconds;
    }
    // Reaching the mouse ends the paging.
    EXPECT_EQ(slide(7, 75.0f), 75.0f);
    EXPECT_EQ(Api::GUIUtility::get_hotControl(), 0);
    // A drag while paging does not move the thumb.
    slide(0, 0.0f);
    EXPECT_EQ(slide(3, 9.0f), 9.0f);
}
} // namespace

namespace
{
// Arrows 10 wide at both ends of 0..120, the trough between; a range of 0..100 with a thumb of 10
// steps by the GUI's 10 at the press, 250 ms later, then every 30 ms, and stays within 0..90.
TEST_F(GUISliderBindingsTest, HeldArrowsStepAtThePressThenRepeatAndStayInTheRange)
{
    Api::GUIStyle* left = Api::GUIStyle::New();
    Api::GUIStyle* right = Api::GUIStyle::New();
    Fixed(left, 10.0f, 0.0f);
    Fixed(right, 10.0f, 0.0f);
    ThumbWidth(10.0f);
    const struct
    {
        float start, end, from, mouse;
        std::vector<std::pair<int64_t, float>> repaints;
    } cases[] = {
        // Held on the right arrow from 50: a step now, none at 100 ms, one at 250 ms and at 280 ms.
        {0.0f, 100.0f, 50.0f, 115.0f, {{0, 60.0f}, {100, 60.0f}, {150, 70.0f}, {30, 80.0f}}},
        // Near the end the value stops at 100 - 10.
        {0.0f, 100.0f, 85.0f, 115.0f, {{0, 90.0f}, {250, 90.0f}}},
        // Reversed, the right arrow lowers the value, down to 0.
        {100.0f, 0.0f, 15.0f, 115.0f, {{0, 5.0f}, {250, 0.0f}}},
        // The left arrow of a reversed range raises it.
        {100.0f, 0.0f, 15.0f, 5.0f, {{0, 25.0f}}},
    };
    for (const auto& test : cases)
    {
        float value = test.from;
        const auto scroll = [&](int32_t type)
        {
            Pass(type, test.mouse,
                 [&]
                 {
                     value = Api::GUI::Scroller(Api::Rect{0.0f, 0.0f, 120.0f, 20.0f}, value, 10.0f, test.start,
                                                test.end, m_Trough, m_Thumb, left, right, true);
                 });
        };
        scroll(0);
        EXPECT_EQ(value, test.from) << "the press itself moves nothing";
        for (const auto& [milliseconds, expected] : test.repaints)
        {
            g_Ticks += milliseconds * kTicksPerMillisecond;
            scroll(7);
            EXPECT_EQ(value, expected) << test.from << " after " << milliseconds;
        }
        scroll(1);
        EXPECT_EQ(Api::GUI::scrollControlId, 0) << "the release ends the repeat";
        EXPECT_EQ(Api::GUIUtility::get_hotControl(), 0);
        g_Ticks += 1000 * kTicksPerMillisecond;
    }
    left->Finalize();
    right->Finalize();
}

// A loaded skin's styles keep their stored names until its style table is built; the first
// scrollbar drawn still finds the thumb and arrows under the slot's name.
TEST_F(GUISliderBindingsTest, TheFirstScrollbarOfALoadedSkinFindsItsParts)
{
    auto* skin = Api::ScriptableObject::CreateInstance<Api::GUISkin>();
    Adopt(*static_cast<Object*>(skin->m_CachedPtr));
    torvic_class_init(TorvicClassOf<Api::GUI>());
    Api::GUIStyle* stored = Api::GUIStyle::New();
    const char kStoredName[] = "verticalscrollbar";
    stored->set_name(torvic_string_new_utf8(kStoredName, sizeof kStoredName - 1));
    skin->Slot(15) = stored;
    Api::GUI::s_Skin = skin;
    m_Skin = skin;
    LogCapture log;
    Pass(7, 5.0f,
         [&] {
             Api::GUI::VerticalScrollbar(Api::Rect{0.0f, 0.0f, 15.0f, 100.0f}, 0.0f, 10.0f, 0.0f, 100.0f, stored);
         });
    EXPECT_EQ(log.GetCount(), 0u) << (log.GetCount() != 0 ? log.GetEntries().front().message : "");
}

TEST_F(GUISliderBindingsTest, AScrollViewShowsTheBarsItsContentNeedsAndScrollsByTheWheel)
{
    Api::GUISkin* skin = UseSkin();
    Api::GUIStyle* horizontal = skin->get_horizontalScrollbar();
    Api::GUIStyle* vertical = skin->get_verticalScrollbar();
    Api::GUIStyle* none = Api::GUIStyle::get_none();
    const Api::Rect position{0.0f, 0.0f, 100.0f, 100.0f};
    const struct
    {
        const char* what;
        Api::Rect content;
        Api::GUIStyle* bars;
        Api::Vector2 expected;
        Api::Vector2 visible;
    } cases[] = {
        {"content that fits", {0, 0, 50, 50}, nullptr, {0, 0}, {100, 100}},
        {"too wide: across only", {0, 0, 150, 50}, nullptr, {5, 0}, {100, 85}},
        {"too wide: across, then down for the bar", {0, 0, 150, 90}, nullptr, {5, 5}, {85, 85}},
        {"too tall: down, then across for the bar", {0, 0, 90, 150}, nullptr, {5, 5}, {85, 85}},
        {"too wide without bar styles", {0, 0, 150, 50}, none, {5, 0}, {100, 100}},
    };
    for (const auto& test : cases)
    {
        Api::Vector2 scrolled{};
        Api::ScrollViewState* state = nullptr;
        Pass(7, 50.0f,
             [&]
             {
                 Api::GUIStyle* h = test.bars != nullptr ? test.bars : horizontal;
                 Api::GUIStyle* v = test.bars != nullptr ? test.bars : vertical;
                 scrolled = Api::GUI::BeginScrollView(position, Api::Vector2{5.0f, 5.0f}, test.content, false, false, h,
                                                      v, none);
                 state = Api::GUI::scrollViewStates->Peek();
                 Api::GUI::EndScrollView(true);
             });
        EXPECT_EQ(scrolled.x, test.expected.x) << test.what;
        EXPECT_EQ(scrolled.y, test.expected.y) << test.what;
        EXPECT_EQ(state->visibleRect.width, test.visible.x) << test.what;
        EXPECT_EQ(state->visibleRect.height, test.visible.y) << test.what;
    }

    // A wheel notch down scrolls 20, which the next begin takes over; the end clamps to the content.
    const Api::Rect tall{0, 0, 90, 150};
    const auto wheel = [&](float dy)
    {
        Pass(
            6, 50.0f,
            [&]
            {
                Api::GUI::BeginScrollView(position, Api::Vector2{0.0f, 0.0f}, tall, false, false, horizontal, vertical,
                                          none);
                Api::GUI::EndScrollView(true);
            },
            Vector2f(0.0f, dy));
    };
    const auto begin = [&]
    {
        Api::Vector2 at{};
        Pass(7, 50.0f,
             [&]
             {
                 at = Api::GUI::BeginScrollView(position, Api::Vector2{0.0f, 0.0f}, tall, false, false, horizontal,
                                                vertical, none);
                 Api::GUI::EndScrollView(true);
             });
        return at;
    };
    wheel(1.0f);
    EXPECT_EQ(m_LastType, 12) << "used";
    EXPECT_EQ(begin().y, 20.0f);
    wheel(9.0f);
    EXPECT_EQ(begin().y, 65.0f) << "150 - 85";
    EXPECT_EQ(Api::GUI::scrollViewStates->get_Count(), 0);
}

// The ids after a view are the same in Layout, which reserves six, as in the events that run the
// bars or skip them.
TEST_F(GUISliderBindingsTest, AScrollViewKeepsTheControlIdsAfterItInStep)
{
    Api::GUISkin* skin = UseSkin();
    const Api::Rect position{0.0f, 0.0f, 100.0f, 100.0f};
    const auto idAfter = [&](int32_t type, Api::Rect content)
    {
        int32_t id = 0;
        Pass(type, 50.0f,
             [&]
             {
                 Api::GUI::BeginScrollView(position, Api::Vector2{}, content, false, false,
                                           skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                                           Api::GUIStyle::get_none());
                 Api::GUI::EndScrollView(true);
                 id = Api::GUIUtility::GetControlID(99, Api::FocusType::Passive);
             });
        return id;
    };
    const int32_t layout = idAfter(8, Api::Rect{0, 0, 150, 150});
    EXPECT_EQ(idAfter(7, Api::Rect{0, 0, 150, 150}), layout) << "both bars";
    EXPECT_EQ(idAfter(7, Api::Rect{0, 0, 50, 50}), layout) << "no bars";
    EXPECT_EQ(idAfter(0, Api::Rect{0, 0, 150, 50}), layout) << "one bar";
}
} // namespace
