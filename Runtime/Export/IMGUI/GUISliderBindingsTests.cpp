// Sliders through the managed GUI with the module loaded: reversed ranges, the widened grab area of
// a thin thumb, trough clicks that page a scroll bar and repeat on the GUI's clock, and drags for a
// control that is not hot.
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Managed/EngineApi/imgui/IMGUISliderHandler.h"
#include "Modules/IMGUI/Module/IMGUIModule.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/State/ControlIDList.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Export/IMGUI/GUIBindingTestSupport.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"

#include <gtest/gtest.h>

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
    void ThumbWidth(float width) { static_cast<::GUIStyle*>(m_Thumb->nativePtr)->m_FixedWidth = width; }

    ScopedMainRecordingDevice m_Device;
    Api::GUIStyle* m_Trough = nullptr;
    Api::GUIStyle* m_Thumb = nullptr;
    ControlIDList m_List;
    int32_t m_LastType = 0;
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
