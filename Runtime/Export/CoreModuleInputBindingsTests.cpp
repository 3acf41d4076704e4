// The core module's compiled VorunEngine.Input over the real internal calls and the shell's touch
// table, read as scripts read it.
#include "Classes/Touches/ShellEngineView.h"
#include "Classes/Touches/TouchInput.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CoreModuleInputBindingsTests
{

namespace
{
namespace Api = Managed::VorunEngine;

// "Class: message" of the managed exception the call raised, or "".
template <class F> std::string Raised(F&& body)
{
    // The separator is added even when the message is empty, so an empty result can only mean that
    // nothing was raised.
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        auto* object = reinterpret_cast<Managed::System::Exception*>(exception.GetObject());
        return std::string(object->klass->name) + ": " + ScriptingStringToCore(object->_message).c_str();
    }
    return "";
}

// A view of 100 × 200 points on a screen the engine renders at 200 × 400 pixels.
class CoreModuleInputBindingsTest : public BindingTest
{
  protected:
    // The base fixture is set up first because Make belongs to it. The screen state is reset
    // before the resolution is set, so that 200 × 400 is what the touch positions are scaled to,
    // and the queues are emptied last so each test starts without touches.
    void SetUp() override
    {
        BindingTest::SetUp();
        InstallTouchSource();
        m_Input = &Make<InputManager>();
        SetManagerPtrInContext(kInputManager, m_Input);
        ResetScreenManagerIPhoneState();
        SetCurrentResolution(200, 400);
        SetShellEngineView(&m_View);
        ResetInputQueues();
    }
    // The view is a member of the fixture and the input manager was made for this test, so the
    // global pointers to both are cleared before either goes away.
    void TearDown() override
    {
        ResetInputQueues();
        SetShellEngineView(nullptr);
        ResetScreenManagerIPhoneState();
        SetManagerPtrInContext(kInputManager, nullptr);
        BindingTest::TearDown();
    }
    // The touch is passed both as the changed set and as the full set, which describes a single
    // finger on the screen. The full set is a local, so its address is good only for the duration
    // of the call.
    void Send(const std::shared_ptr<UITouch>& touch)
    {
        UITouchSet all{touch};
        RecordTouches({touch}, &all);
    }

    InputManager* m_Input = nullptr;
    UIView m_View{CGRectMake(0, 0, 100, 200)};
};

// The whole tap arrives before the first update, yet scripts must see its beginning and its end in
// separate frames; otherwise a quick tap could be missed.
TEST_F(CoreModuleInputBindingsTest, ATapBeginsInOneFrameEndsInTheNextAndIsThenGone)
{
    auto touch = std::make_shared<UITouch>();
    touch->view = &m_View;
    touch->windowLocation = touch->previousWindowLocation = {25.0, 50.0};
    touch->timestamp = 1.0;
    touch->phase = UITouchPhaseBegan;
    Send(touch);
    // The same touch object is changed and sent again. The first frame must still report the began
    // phase, so the phase has to be taken when the touch is recorded, not when the frame is
    // updated.
    touch->phase = UITouchPhaseEnded;
    touch->timestamp = 1.01;
    Send(touch);

    // The expected frames are one touch with phase 0, one with phase 3, then none. The -1 in the
    // last row is never compared and only labels a failure message.
    const struct
    {
        int32_t count;
        int32_t phase;
    } frames[] = {{1, 0}, {1, 3}, {0, -1}};
    for (const auto& frame : frames)
    {
        UpdateTouches();
        ASSERT_EQ(Api::Input::get_touchCount(), frame.count) << frame.phase;
        if (frame.count == 0)
            continue;
        Api::Touch seen = Api::Input::GetTouch(0);
        EXPECT_EQ(seen.get_phase(), frame.phase);
        EXPECT_EQ(seen.get_touchId(), 0);
        // Engine pixels, y up: 200 × 25 / 100, 400 × (1 − 50 / 200).
        EXPECT_EQ(seen.get_position().x, 50.0f);
        EXPECT_EQ(seen.get_position().y, 300.0f);
        // The current and previous locations were set to the same point, so the tap has no
        // movement to report.
        EXPECT_EQ(seen.get_positionDelta().x, 0.0f);
    }
    // With no touches left, even index 0 is out of range.
    EXPECT_EQ(Raised([] { Api::Input::GetTouch(0); }), "ArgumentException: Index out of bounds.");
}

TEST_F(CoreModuleInputBindingsTest, ValuesOutsideTheirRangesRaiseTheEnginesMessages)
{
    // An update with nothing queued gives a frame without touches, so the touch count used as an
    // index below is 0.
    UpdateTouches();
    // Each row's lambda captures nothing, which lets it convert to a plain function pointer. The
    // first row uses the count itself, the lowest index past the end; the last row shows that
    // KeyCode::None is accepted and raises nothing.
    const struct
    {
        const char* what;
        std::string (*call)();
        const char* raised;
    } cases[] = {
        {"the touch count", [] { return Raised([] { Api::Input::GetTouch(Api::Input::get_touchCount()); }); },
         "ArgumentException: Index out of bounds."},
        {"touch -1", [] { return Raised([] { Api::Input::GetTouch(-1); }); },
         "ArgumentException: Index out of bounds."},
        {"key 670", [] { return Raised([] { Api::Input::GetKey(static_cast<Api::KeyCode>(670)); }); },
         "ArgumentException: Invalid KeyCode enum."},
        {"key down 670", [] { return Raised([] { Api::Input::GetKeyDown(static_cast<Api::KeyCode>(670)); }); },
         "ArgumentException: Invalid KeyCode enum."},
        {"mouse button 7", [] { return Raised([] { Api::Input::GetMouseButton(7); }); },
         "ArgumentException: Invalid mouse button index."},
        {"key none", [] { return Raised([] { Api::Input::GetKey(Api::KeyCode::None); }); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.raised) << c.what;
    EXPECT_FALSE(Api::Input::GetKey(Api::KeyCode::None));
}

TEST_F(CoreModuleInputBindingsTest, MouseButtonsAreTheirKeyCodesAndThePositionHasNoDepth)
{
    // Setting the Mouse0 key is enough for button 0 to read as both held and newly pressed, since
    // buttons are looked up as key codes. Button 1 has a different code and stays up.
    m_Input->SetKeyState(static_cast<int32_t>(Api::KeyCode::Mouse0), true);
    EXPECT_TRUE(Api::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Api::Input::GetMouseButton(0));
    EXPECT_TRUE(Api::Input::GetKeyDown(Api::KeyCode::Mouse0));
    EXPECT_FALSE(Api::Input::GetMouseButton(1));
    m_Input->SetMousePosition(Vector2f(12.0f, 34.0f));
    const Api::Vector3 position = Api::Input::get_mousePosition();
    EXPECT_EQ(position.x, 12.0f);
    EXPECT_EQ(position.y, 34.0f);
    EXPECT_EQ(position.z, 0.0f);
    // Touch is reported as supported and a mouse as absent, although mouse state set on the
    // manager can still be read.
    EXPECT_TRUE(Api::Input::get_touchSupported());
    EXPECT_FALSE(Api::Input::get_mousePresent());
}
// A data folder without an input manager: scripts read idle input and their settings are dropped;
// bad arguments still raise.
TEST_F(CoreModuleInputBindingsTest, WithoutAnInputManagerScriptsReadIdleInput)
{
    // The key and position are set before the manager is taken out of the context. A reader that
    // still reached it would return a pressed key or x = 12, so the idle results below can't come
    // from an untouched manager.
    m_Input->SetKeyState(static_cast<int32_t>(Api::KeyCode::Mouse0), true);
    m_Input->SetMousePosition(Vector2f(12.0f, 34.0f));
    SetManagerPtrInContext(kInputManager, nullptr);
    TorvicString* horizontal = reinterpret_cast<TorvicString*>(ScriptingStringNew("Horizontal"));
    // Each reader reduces its value to a bool that is true when the input isn't idle, so one loop
    // can expect false throughout. All take the axis name to share one function type, though only
    // the button and axis readers use it.
    const struct
    {
        const char* what;
        bool (*read)(TorvicString*);
    } idle[] = {
        {"key", [](TorvicString*) { return Api::Input::GetKey(Api::KeyCode::Mouse0); }},
        {"key down", [](TorvicString*) { return Api::Input::GetKeyDown(Api::KeyCode::Mouse0); }},
        {"mouse button", [](TorvicString*) { return Api::Input::GetMouseButton(0); }},
        {"mouse button down", [](TorvicString*) { return Api::Input::GetMouseButtonDown(0); }},
        {"mouse button up", [](TorvicString*) { return Api::Input::GetMouseButtonUp(0); }},
        {"button down", [](TorvicString* name) { return Api::Input::GetButtonDown(name); }},
        {"axis", [](TorvicString* name) { return Api::Input::GetAxis(name) != 0.0f; }},
        {"raw axis", [](TorvicString* name) { return Api::Input::GetAxisRaw(name) != 0.0f; }},
        {"mouse position", [](TorvicString*) { return Api::Input::get_mousePosition().x != 0.0f; }},
        {"scroll", [](TorvicString*) { return Api::Input::get_mouseScrollDelta().y != 0.0f; }},
        {"composition mode", [](TorvicString*) { return static_cast<int>(Api::Input::get_imeCompositionMode()) != 0; }},
        {"composition",
         [](TorvicString*) { return !ScriptingStringToCore(Api::Input::get_compositionString()).empty(); }},
        {"composition cursor", [](TorvicString*) { return Api::Input::get_compositionCursorPos().x != 0.0f; }},
    };
    for (const auto& c : idle)
        EXPECT_FALSE(c.read(horizontal)) << c.what;
    // The setters have no manager to write to and must return without raising, so a script that
    // configures input at startup keeps running.
    EXPECT_EQ(Raised(
                  []
                  {
                      Api::Input::set_simulateMouseWithTouches(false);
                      Api::Input::set_imeCompositionMode(static_cast<Api::IMECompositionMode>(1));
                      Api::Input::set_compositionCursorPos({3.0f, 4.0f});
                  }),
              "");
    EXPECT_EQ(Raised([] { Api::Input::GetKey(static_cast<Api::KeyCode>(670)); }),
              "ArgumentException: Invalid KeyCode enum.");
    EXPECT_EQ(Raised([] { Api::Input::GetMouseButton(7); }), "ArgumentException: Invalid mouse button index.");
}
} // namespace

} // namespace CoreModuleInputBindingsTests
