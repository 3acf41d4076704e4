// The GUI state as scripts reach it through VorunEngine.Event, GUIUtility, GUI, GUISettings and
// GUILayoutUtility, with the immediate-mode GUI module loaded.
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/State/ControlIDList.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Export/InternalCallTestSupport.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
namespace Api = Managed::VorunEngine;

class GUIStateBindingsTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
    }
    void SetUp() override
    {
        LoadIMGUIModule();
        m_Event = reinterpret_cast<Api::Event*>(torvic_object_new(TorvicClassOf<Api::Event>()));
        m_Event->Construct();
    }
    void TearDown() override
    {
        // The master event is a managed static, which nothing finalises before the process ends.
        if (Api::Event::s_MasterEvent != nullptr)
            Api::Event::s_MasterEvent->Finalize();
        Api::Event::s_MasterEvent = Api::Event::s_Current = nullptr;
        m_Event->Finalize();
        UnloadIMGUIModule();
    }
    static DisplayGUIState& State() { return *GetCurrentDisplayGUIState(); }

    Api::Event* m_Event = nullptr;
};

TEST_F(GUIStateBindingsTest, ScriptsSeeTheEventTypesTheGUIStateLetsThrough)
{
    struct Case
    {
        const char* what;
        Api::EventType stored;
        bool enabled;
        Api::EventType seen;
    };
    const Case cases[] = {
        {"enabled", Api::EventType::KeyDown, true, Api::EventType::KeyDown},
        {"disabled hides input", Api::EventType::KeyDown, false, Api::EventType::Ignore},
        {"disabled keeps repaints", Api::EventType::Repaint, false, Api::EventType::Repaint},
        {"disabled keeps layout", Api::EventType::Layout, false, Api::EventType::Layout},
    };
    for (const Case& test : cases)
    {
        Icall<void(bool)>("VorunEngine.GUI::set_enabled(System.Boolean)")(test.enabled);
        EXPECT_EQ(Icall<bool()>("VorunEngine.GUI::get_enabled()")(), test.enabled);
        m_Event->set_type(test.stored);
        EXPECT_EQ(m_Event->get_rawType(), test.stored) << test.what;
        EXPECT_EQ(m_Event->get_type(), test.seen) << test.what;
        EXPECT_EQ(m_Event->GetTypeForControl(3), test.seen) << test.what;
    }
}

TEST_F(GUIStateBindingsTest, UseMarksEveryEventUsedAndTheFieldsRoundTrip)
{
    LogCapture log;
    for (Api::EventType type : {Api::EventType::MouseDown, Api::EventType::Layout})
    {
        m_Event->set_type(type);
        m_Event->Use();
        EXPECT_EQ(m_Event->get_rawType(), Api::EventType::Used);
    }
    EXPECT_EQ(log.GetCount(), 1u) << "using a layout event warns";
    m_Event->set_modifiers(static_cast<Api::EventModifiers>(1 | 4));
    EXPECT_TRUE(m_Event->get_shift());
    EXPECT_TRUE(m_Event->get_alt());
    m_Event->set_modifiers(Api::EventModifiers::Control);
    EXPECT_FALSE(m_Event->get_shift());
    m_Event->set_character(u'\u00e9');
    EXPECT_EQ(m_Event->get_character(), u'\u00e9');
    m_Event->set_keyCode(static_cast<Api::KeyCode>(0x1234));
    EXPECT_EQ(static_cast<int32_t>(m_Event->get_keyCode()), 0x1234);
    const Api::Vector2 position = m_Event->get_mousePosition();
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(m_Event->get_clickCount(), 0);
}

TEST_F(GUIStateBindingsTest, ControlIdsAndTheKeyboardControl)
{
    // Outside OnGUI every call gives a new permanent id; inside one they replay by hint.
    const int32_t first = Api::GUIUtility::GetControlID(5, Api::FocusType::Keyboard);
    EXPECT_EQ(Api::GUIUtility::GetControlIDForFocus(Api::FocusType::Passive), first + 1);

    ControlIDList list;
    int32_t ids[2];
    for (int pass = 0; pass < 2; ++pass)
    {
        State().BeginOnGUI(list);
        EXPECT_EQ(Icall<int32_t()>("VorunEngine.GUIUtility::Internal_GetGUIDepth()")(), 1);
        for (int32_t i = 0; i < 2; ++i)
        {
            const int32_t id = Api::GUIUtility::GetControlID(10 + i, Api::FocusType::Keyboard);
            if (pass == 0)
                ids[i] = id;
            else
                EXPECT_EQ(id, ids[i]);
        }
        State().EndOnGUI();
    }

    Api::GUIUtility::set_keyboardControl(ids[1]);
    EXPECT_EQ(Api::GUIUtility::get_keyboardControl(), ids[1]);
    Api::GUIUtility::set_keyboardControl(-1);
    EXPECT_EQ(Api::GUIUtility::get_keyboardControl(), 0) << "-1 is stored as 0";
}

TEST_F(GUIStateBindingsTest, TheMasterEventIsMadeOnceAndBecomesCurrent)
{
    Api::Event::Internal_MakeMasterEventCurrent(3);
    Api::Event* master = Api::Event::get_current();
    ASSERT_NE(master, nullptr);
    Api::Event::Internal_MakeMasterEventCurrent(0);
    EXPECT_EQ(Api::Event::get_current(), master);

    // Its record is what the display's GUI state works on, so a control's Use reaches the dispatch.
    GUIEvent queued;
    queued.type = GUIEvent::kMouseDown;
    GetDisplayGUIState(0)->CurrentEvent() = queued;
    EXPECT_EQ(master->get_rawType(), Api::EventType::MouseDown);
    master->Use();
    EXPECT_EQ(GetDisplayGUIState(0)->GetEventType(), GUIEvent::kUsed);
}

TEST_F(GUIStateBindingsTest, KeyboardEventsFromShortTexts)
{
    struct Case
    {
        const char* key;
        int32_t modifiers;
        int32_t keyCode;
        char16_t character;
    };
    const Case cases[] = {
        {"a", 0, 97, u'a'},
        {"#a", 1, 97, 0},
        {"^&%x", 2 | 4 | 8, 120, 0},
        {"[3]", 0, 259, u'3'},
        {"UP", 64, 273, 0},
        {"#page down", 1 | 64, 281, 0},
        {"return", 0, 13, u'\n'},
        {"space", 0, 32, u' '},
        {"tab", 0, 9, 0},
        {"", 0, 0, 0},
    };
    for (const Case& test : cases)
    {
        Api::Event* event = Api::Event::KeyboardEvent(torvic_string_new_utf8(test.key, std::strlen(test.key)));
        EXPECT_EQ(event->get_rawType(), Api::EventType::KeyDown) << test.key;
        EXPECT_EQ(static_cast<int32_t>(event->get_modifiers()), test.modifiers) << test.key;
        EXPECT_EQ(static_cast<int32_t>(event->get_keyCode()), test.keyCode) << test.key;
        EXPECT_EQ(event->get_character(), test.character) << test.key;
        event->Finalize();
    }
    LogCapture log;
    Api::Event* unknown = Api::Event::KeyboardEvent(torvic_string_new_utf8("nokey", 5));
    EXPECT_EQ(static_cast<int32_t>(unknown->get_keyCode()), 0);
    EXPECT_EQ(log.GetCount(), 1u);
    unknown->Finalize();
}

TEST_F(GUIStateBindingsTest, EventsAreEqualByKindIgnoringCapsLock)
{
    Api::Event* a = Api::Event::KeyboardEvent(torvic_string_new_utf8("#a", 2));
    Api::Event* b = Api::Event::KeyboardEvent(torvic_string_new_utf8("#a", 2));
    b->set_modifiers(static_cast<Api::EventModifiers>(1 | 32));
    EXPECT_TRUE(a->Equals(reinterpret_cast<Managed::System::Object*>(b))) << "caps lock aside";
    EXPECT_EQ(a->GetHashCode(), 97 * 37 | 1);
    b->set_keyCode(static_cast<Api::KeyCode>(98));
    EXPECT_FALSE(a->Equals(reinterpret_cast<Managed::System::Object*>(b)));
    EXPECT_FALSE(a->Equals(nullptr));

    a->set_type(Api::EventType::Repaint);
    b->set_type(Api::EventType::Repaint);
    b->set_modifiers(static_cast<Api::EventModifiers>(0));
    a->set_modifiers(static_cast<Api::EventModifiers>(0));
    EXPECT_FALSE(a->Equals(reinterpret_cast<Managed::System::Object*>(b))) << "two repaints never";
    EXPECT_TRUE(a->Equals(reinterpret_cast<Managed::System::Object*>(a)));
    EXPECT_EQ(TorvicStringToUtf8(a->ToString()), "Event: Repaint");

    // A drag is no type the clip hides from GUI code outside a pass.
    a->set_type(Api::EventType::MouseDrag);
    b->set_type(Api::EventType::MouseDrag);
    EXPECT_TRUE(a->Equals(reinterpret_cast<Managed::System::Object*>(b))) << "both at the origin";
    a->Finalize();
    b->Finalize();
}

TEST_F(GUIStateBindingsTest, ClipsPushedFromScriptsMoveTheMouseIntoTheirSpace)
{
    DisplayGUIState& state = State();
    state.CurrentEvent().mousePosition = Vector2f(30.0f, 40.0f);
    state.clip.BeginOnGUI(state.CurrentEvent());
    const Rectf rect(10.0f, 20.0f, 100.0f, 100.0f);
    Vector2f scroll(0.0f, 0.0f);
    const Vector2f render(0.0f, 0.0f);
    Icall<void(const Rectf*, Vector2f*, const Vector2f*, bool)>(
        "VorunEngine.GUIClip::INTERNAL_CALL_Internal_Push(VorunEngine.Rect&,VorunEngine.Vector2&,VorunEngine.Vector2&,"
        "System.Boolean)")(&rect, &scroll, &render, false);
    EXPECT_EQ(state.clip.GetClipCount(), 1u);
    EXPECT_EQ(state.CurrentEvent().mousePosition, Vector2f(20.0f, 20.0f));
    Icall<void()>("VorunEngine.GUIClip::Internal_Pop()")();
    EXPECT_EQ(state.clip.GetClipCount(), 0u);
    state.clip.EndOnGUI(state.CurrentEvent());
    EXPECT_EQ(state.CurrentEvent().mousePosition, Vector2f(30.0f, 40.0f));
}

TEST_F(GUIStateBindingsTest, AStyleTooltipIsKeptByTheState)
{
    TorvicString* tooltip = torvic_string_new_utf8("hint", 4);
    const Rectf rect(0.0f, 0.0f, 1.0f, 1.0f);
    Icall<void(TorvicString*, const Rectf*)>(
        "VorunEngine.GUIStyle::INTERNAL_CALL_SetMouseTooltip(System.String,VorunEngine.Rect&)")(tooltip, &rect);
    const UTF16String& kept = State().mouseTooltip;
    ASSERT_EQ(kept.length(), 4);
    EXPECT_TRUE(kept.owns_data()) << "a copy, not the managed characters";
    EXPECT_EQ(kept.data()[0], u'h');
    EXPECT_EQ(Icall<float()>("VorunEngine.GUIStyle::Internal_GetCursorFlashOffset()")(), 0.0f);
}

TEST_F(GUIStateBindingsTest, WindowQueriesAndSettingsGiveTheirFixedValues)
{
    Rectf rect(1.0f, 2.0f, 3.0f, 4.0f);
    Icall<void(int32_t, Rectf*)>(
        "VorunEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,VorunEngine.Rect&)")(7, &rect);
    EXPECT_EQ(rect, Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Icall<float()>("VorunEngine.GUISettings::Internal_GetCursorFlashSpeed()")(), 2.0f);
    EXPECT_TRUE(Icall<bool()>("VorunEngine.GUI::get_usePageScrollbars()")());

    Icall<void(bool)>("VorunEngine.GUI::set_changed(System.Boolean)")(true);
    EXPECT_EQ(State().changed, 1);
}
} // namespace
