// The standalone and touch modules over a scripted source: the press, drag and release cycle,
// click counting, navigation with repeat, submit and cancel, touches before the mouse, focus, and
// the touch module's notice.
#include "Managed/UI/UIEvents/StandaloneInputModule.h"
#include "Managed/UI/UIEvents/TouchInputModule.h"

#include "Managed/UI/UIEvents/InputTestSupport.h"
#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StandaloneInputModuleTests
{
// The input settings, for their default axes.
void RegisterInputSettings(TypeRegistry& registry) { REGISTER_CLASS(InputManager); }
// The comma expression runs AddCanvasTestClasses during static initialization, before any test
// starts; the bool only gives the call a place at namespace scope. The test of the default axis
// names needs InputManager registered, because it produces one.
const bool g_InputSettingsRegistered = (AddCanvasTestClasses(&RegisterInputSettings), true);

namespace Api = Managed::VorunEngine;
using Api::Vector2;
using Api::UIEvents::StandaloneInputModule;
using Api::UIEvents::TouchInputModule;
using Managed::InputTestSupport::ButtonRecorder;
using Managed::InputTestSupport::DraggableRecorder;
using Managed::InputTestSupport::DragRecorder;
using Managed::InputTestSupport::g_Calls;
using Managed::InputTestSupport::g_Input;
using Managed::InputTestSupport::g_Now;
using Managed::InputTestSupport::MakeTouch;
using Calls = std::vector<std::string>;

// Drives a standalone module by hand: a test edits the script in g_Input and the clock in g_Now,
// runs a frame, then compares g_Calls with the handler calls it expects, in order. The raycaster
// reports just the objects listed for that frame, so no real geometry takes part.
class StandaloneInputModuleTest : public PointerInputTest
{
  protected:
    void SetUp() override
    {
        PointerInputTest::SetUp();
        m_Standalone = AddModule<StandaloneInputModule>();
        // Without the override the module would not read the scripted source, and changes to
        // g_Input would not reach it.
        m_Standalone->set_inputSourceOverride(m_Source);
        m_Hits = RaycasterOver({});
    }
    // One frame of the module with the mouse at the position over the objects listed.
    void MouseFrame(Vector2 position, std::vector<ApiObject*> over, bool down, bool up)
    {
        // Only the left button is scripted here. The values stay in g_Input after the frame, so a
        // press lasts until a later call clears it.
        g_Input.mousePosition = position;
        g_Input.buttonDown[0] = down;
        g_Input.buttonUp[0] = up;
        Frame(over);
    }
    // Leaves g_Input alone, so tests with touches call it directly after scripting their own
    // input.
    void Frame(std::vector<ApiObject*> over)
    {
        // Hits from the frame before must go first, or an object the pointer has left would still
        // be reported under it.
        m_Hits->hits->Clear();
        for (ApiObject* object : over)
            m_Hits->hits->Add(object);
        // The poll comes first because it takes in the mouse position and focus that the
        // processing then works from.
        m_Standalone->PollState();
        m_Standalone->ProcessFrame();
    }

    StandaloneInputModule* m_Standalone = nullptr;
    ListedRaycaster* m_Hits = nullptr;
};

// Replays whole press cycles on one module and checks the calls frame by frame, then checks that
// nothing of the press is left behind.
TEST_F(StandaloneInputModuleTest, PressDragAndReleaseDecideBetweenClickAndDrop)
{
    ApiObject* scroller = RecordedAs<DragRecorder>("scroller");
    // The button is made under the scroller, which is why a press on it sends HandleDragCandidate
    // to the scroller: the button takes the click and the scroller takes the drag.
    ApiObject* first = RecordedAs<ButtonRecorder>("first", scroller);
    ApiObject* second = RecordedAs<ButtonRecorder>("second");
    ApiObject* handle = RecordedAs<DraggableRecorder>("handle");
    struct Frame
    {
        Vector2 position;
        std::vector<ApiObject*> over;
        bool down, up;
        Calls expected;
    };
    struct Scenario
    {
        const char* name;
        std::vector<Frame> frames;
    };
    // What counts is whether the pressed and the dragged object are the same. Pressing first and
    // moving by 20 begins a drag on scroller, a different object, so first gets its
    // HandlePointerUp at once and can no longer click; the release then sends only HandleEndDrag,
    // preceded by HandleDrop if the object under the pointer takes drops. For handle both roles
    // fall on one object, so the press survives the drag and the release sends up, click and end
    // of drag, in that order.
    const Scenario scenarios[] = {
        {"a press over nothing clicks and drops nothing",
         {{{0, 0}, {}, true, false, {}}, {{30, 0}, {}, false, false, {}}, {{30, 0}, {}, false, true, {}}}},
        {"a tap within one frame clicks",
         {{{0, 0},
           {first},
           true,
           true,
           {"HandlePointerDown first", "HandleDragCandidate scroller", "HandlePointerUp first",
            "HandlePointerClick first"}}}},
        {"dragged off onto another button: the press is released early and nothing clicks",
         {{{0, 0}, {first}, true, false, {"HandlePointerDown first", "HandleDragCandidate scroller"}},
          {{20, 0},
           {second},
           false,
           false,
           {"HandleBeginDrag scroller", "HandlePointerUp first", "HandleDrag scroller"}},
          {{20, 0}, {second}, false, true, {"HandleEndDrag scroller"}}}},
        {"dragged back onto the dragged object: still no click, a drop there",
         {{{0, 0}, {first}, true, false, {"HandlePointerDown first", "HandleDragCandidate scroller"}},
          {{20, 0},
           {scroller},
           false,
           false,
           {"HandleBeginDrag scroller", "HandlePointerUp first", "HandleDrag scroller"}},
          {{20, 0}, {scroller}, false, true, {"HandleDrop scroller", "HandleEndDrag scroller"}}}},
        {"a dragged object that also clicks keeps its press and clicks, without a drop",
         {{{0, 0}, {handle}, true, false, {"HandlePointerDown handle", "HandleDragCandidate handle"}},
          {{20, 0}, {handle}, false, false, {"HandleBeginDrag handle", "HandleDrag handle"}},
          {{20, 0},
           {handle},
           false,
           true,
           {"HandlePointerUp handle", "HandlePointerClick handle", "HandleEndDrag handle"}}}},
    };
    for (const Scenario& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        int frameNumber = 0;
        for (const Frame& frame : scenario.frames)
        {
            SCOPED_TRACE(++frameNumber);
            // Cleared per frame, so each expected list holds that frame's calls alone and a call
            // that comes a frame early or late fails the test.
            g_Calls.clear();
            MouseFrame(frame.position, frame.over, frame.down, frame.up);
            EXPECT_EQ(g_Calls, frame.expected);
        }
        // The left mouse button is pointer -1. Its data outlives the release and the next scenario
        // uses the same module, so a target left set here would leak into that scenario's first
        // press.
        Api::UIEvents::PointerEventInfo* left = m_Standalone->LastPointerInfo(-1);
        EXPECT_EQ(left->get_pressTarget(), nullptr);
        EXPECT_EQ(left->dragTarget, nullptr);
        EXPECT_EQ(left->rawPressTarget, nullptr);
        EXPECT_FALSE(left->isDragging);
    }
}

TEST_F(StandaloneInputModuleTest, TwoTapsOnOneTargetCountTwoWhenLessThanAThirdOfASecondApart)
{
    ApiObject* button = RecordedAs<ButtonRecorder>("button");
    ApiObject* other = RecordedAs<ButtonRecorder>("other");
    struct Case
    {
        const char* name;
        float gap;
        ApiObject* secondTarget;
        int32_t expected;
    };
    // The limit of a third of a second is about 0.333 s: 0.25 falls under it and counts 2, 0.35
    // falls over it and starts again at 1. At 0.1 s the time would do, but the changed target
    // starts a new count.
    const Case cases[] = {
        {"0.25 s apart", 0.25f, button, 2},
        {"0.35 s apart", 0.35f, button, 1},
        {"another target", 0.1f, other, 1},
    };
    float start = 10.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Now = start;
        // Down and up in the same frame make a complete tap, so the gap between two taps is simply
        // the difference in g_Now.
        MouseFrame({5, 5}, {button}, true, true);
        EXPECT_EQ(m_Standalone->LastPointerInfo(-1)->clickCount, 1);
        g_Now = start + c.gap;
        MouseFrame({5, 5}, {c.secondTarget}, true, true);
        EXPECT_EQ(m_Standalone->LastPointerInfo(-1)->clickCount, c.expected);
        // Ten seconds between cases keep the first tap of a case from joining the last one. The
        // second case starts at 20, 9.75 s after the tap at 10.25 on the same button, and so
        // counts 1.
        start += 10.0f;
    }
}

TEST_F(StandaloneInputModuleTest, AHeldMoveWaitsTheRepeatDelayOnceThenRepeatsAndATurnSkipsTheDelay)
{
    ApiObject* selected = Recorded("selected");
    m_System->SelectObject(selected);
    struct Step
    {
        float time;
        float x;
        bool moves;
    };
    // With the defaults of 10 moves per second and a 0.5 s delay, the move at 0.00 blocks until
    // 0.50, so 0.51 moves; after that 0.1 s is enough, as at 0.62 and 0.73. The reversal at 0.84
    // comes 0.11 s after the last move, where a new delay would have held it until 1.23. The zero
    // at 0.96 ends the series: 1.00 moves at once, and 1.20 is refused although 0.2 s would
    // satisfy the repeat rate.
    const Step steps[] = {
        {0.00f, 1, true},                                       // the first move at once
        {0.30f, 1, false},                                      // within the 0.5 s delay
        {0.49f, 1, false}, {0.51f, 1, true},                    // past the delay
        {0.58f, 1, false},                                      // within the 0.1 s repeat
        {0.62f, 1, true},  {0.73f, 1, true}, {0.84f, -1, true}, // reversed: the repeat rate, not the delay
        {0.96f, 0, false},                                      // released
        {1.00f, 1, true},                                       // held again: at once
        {1.20f, 1, false},                                      // the delay again
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.time);
        g_Calls.clear();
        // Late enough that the first move is not held back by a last move at time 0.
        g_Now = 10.0f + step.time;
        g_Input.axes["Horizontal"] = step.x;
        // Called directly rather than through ProcessFrame, which would also record
        // HandleSelectedUpdate on the selected object.
        m_Standalone->SendMove();
        EXPECT_EQ(g_Calls, step.moves ? Calls{"HandleMove selected"} : Calls{});
    }
    // A fresh press of the axis moves at once whatever the timing.
    g_Calls.clear();
    // The clock still stands at the last step, 0.2 s after the move at 1.00 and so inside the
    // delay, and 0.3 is below kMoveDeadZone. The button press alone makes this move go out.
    g_Input.buttonsDown = {"Horizontal"};
    g_Input.axes["Horizontal"] = 0.3f;
    m_Standalone->SendMove();
    EXPECT_EQ(g_Calls, (Calls{"HandleMove selected"}));
}

TEST_F(StandaloneInputModuleTest, SubmitAndCancelInOneFrameSendBoth)
{
    ApiObject* selected = Recorded("selected");
    EXPECT_FALSE(m_Standalone->SendSubmitAndCancel()) << "nothing selected";
    m_System->SelectObject(selected);
    // Drops whatever selecting the object recorded, so only the calls of the frame are compared.
    g_Calls.clear();
    g_Input.buttonsDown = {"Submit", "Cancel"};
    m_Standalone->ProcessFrame();
    // The order is part of the contract: the update goes first, then submit, then cancel. No
    // HandleMove appears because the axes are at rest.
    EXPECT_EQ(g_Calls, (Calls{"HandleSelectedUpdate selected", "HandleSubmit selected", "HandleCancel selected"}));
}

TEST_F(StandaloneInputModuleTest, TouchesTakePrecedenceOverTheMouse)
{
    ApiObject* button = RecordedAs<ButtonRecorder>("button");
    // The mouse button is pressed in the same frame as the touch, so a module that read both would
    // create data for pointer -1 as well.
    g_Input.buttonDown[0] = true;
    g_Input.touches = {MakeTouch(0, {5, 5}, 0)};
    Frame({button});
    EXPECT_EQ(g_Calls, (Calls{"HandlePointerDown button"}));
    EXPECT_EQ(m_Standalone->LastPointerInfo(-1), nullptr) << "the mouse was not read";

    g_Calls.clear();
    // The button is still down in the script, so removing the touch is the only change, and the
    // press ignored before now arrives through the mouse.
    g_Input.touches.clear();
    Frame({button});
    EXPECT_EQ(g_Calls, (Calls{"HandlePointerDown button"})) << "the mouse press, now without touches";
    EXPECT_NE(m_Standalone->LastPointerInfo(-1), nullptr);
}

TEST_F(StandaloneInputModuleTest, ATouchTapPressesEntersReleasesClicksAndForgetsItsFinger)
{
    // Plain Recorded also logs enter, exit and drag candidate calls, which the ButtonRecorder
    // objects in the other tests do not show.
    ApiObject* button = Recorded("button");
    g_Input.touches = {MakeTouch(4, {5, 5}, 3)};
    Frame({button});
    EXPECT_EQ(g_Calls, (Calls{"HandlePointerEnter button", "HandlePointerDown button", "HandleDragCandidate button",
                              "HandlePointerUp button", "HandlePointerClick button", "HandlePointerExit button"}));
    // A finger's data is keyed by its touch id, here 4, and is removed once the touch ends, unlike
    // the mouse data, which stays.
    EXPECT_EQ(m_Standalone->LastPointerInfo(4), nullptr);
}

TEST_F(StandaloneInputModuleTest, WithoutFocusOnADesktopSystemNothingIsProcessedAndADragEnds)
{
    ApiObject* handle = RecordedAs<DraggableRecorder>("handle");
    MouseFrame({0, 0}, {handle}, true, false);
    MouseFrame({30, 0}, {handle}, false, false);
    // An assertion, since the rest of the test means nothing unless the move by 30 really began a
    // drag.
    ASSERT_TRUE(m_Standalone->LastPointerInfo(-1)->isDragging);
    m_System->OnApplicationFocus(false);
    g_Calls.clear();
    // This frame also carries the button release, yet handle gets neither HandlePointerUp nor
    // HandlePointerClick: the drag is closed and the release itself is ignored.
    MouseFrame({40, 0}, {handle}, false, true);
    EXPECT_EQ(g_Calls, (Calls{"HandleEndDrag handle"})) << "ended once, then nothing processed";
    g_Calls.clear();
    MouseFrame({40, 0}, {handle}, false, false);
    EXPECT_TRUE(g_Calls.empty());

    // A system family without that rule keeps processing.
    Managed::InputTestSupport::g_SystemFamily = 0;
    // Focus is still off at this point, so the calls recorded here are due to the system family
    // alone.
    MouseFrame({40, 0}, {handle}, true, true);
    EXPECT_FALSE(g_Calls.empty());
    m_System->OnApplicationFocus(true);
}

TEST_F(StandaloneInputModuleTest, TheModuleWantsActivationForAnyInputAndIsUsableWithAMouseOrTouch)
{
    struct Case
    {
        const char* name;
        void (*prepare)();
        bool wants;
    };
    // Lambdas without captures convert to plain function pointers, which suffices because the
    // script is global. The vertical axis at -0.2 shows that a negative value below the move dead
    // zone still counts as input.
    const Case cases[] = {
        {"idle", [] {}, false},
        {"submit", [] { g_Input.buttonsDown = {"Submit"}; }, true},
        {"cancel", [] { g_Input.buttonsDown = {"Cancel"}; }, true},
        {"vertical axis", [] { g_Input.axes["Vertical"] = -0.2f; }, true},
        {"mouse button", [] { g_Input.buttonDown[0] = true; }, true},
        {"a touch",
         [] {
             g_Input.touches = {MakeTouch(0, {1, 1}, 0)};
         },
         true},
        {"mouse moved",
         [] {
             g_Input.mousePosition = Vector2{3, 0};
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Input = Managed::InputTestSupport::InputScript{};
        // Two polls are needed because movement is the difference between the last two positions.
        // The first records the position of the reset script and the second the one set by
        // prepare: a mouse put at (3, 0) has moved, while the idle case reads the same position
        // twice. Without the first poll, the previous case's position would count as movement.
        m_Standalone->PollState();
        c.prepare();
        m_Standalone->PollState();
        EXPECT_EQ(m_Standalone->WantsActivation(), c.wants);
    }
    g_Input = Managed::InputTestSupport::InputScript{};
    m_Standalone->set_forceModuleActive(true);
    EXPECT_TRUE(m_Standalone->WantsActivation());
    // With neither device present, only the force setting can make the module usable, so turning
    // it off must flip the answer.
    g_Input.mousePresent = false;
    g_Input.touchSupported = false;
    EXPECT_TRUE(m_Standalone->IsUsable());
    m_Standalone->set_forceModuleActive(false);
    EXPECT_FALSE(m_Standalone->IsUsable());
}

TEST_F(StandaloneInputModuleTest, TheDefaultAxisAndButtonNamesAreInputsThePlayerDefines)
{
    std::vector<std::string> defined;
    InputManager& input = Produce<InputManager>();
    // Reset fills in the default axes, which are then compared by name with the module's own
    // defaults. A renamed default on either side would leave the module asking for an input that
    // does not exist.
    input.Reset();
    for (const InputAxis& axis : input.GetAxes())
        defined.push_back(axis.GetName().c_str());
    for (TorvicString* name : {m_Standalone->get_horizontalAxisName(), m_Standalone->get_verticalAxisName(),
                               m_Standalone->get_submitButtonName(), m_Standalone->get_cancelButtonName()})
    {
        const std::string text = TorvicStringToUtf8(name);
        EXPECT_NE(std::find(defined.begin(), defined.end(), text), defined.end()) << text;
    }
    // The repeat timing test relies on these two values for its steps.
    EXPECT_FLOAT_EQ(m_Standalone->get_movesPerSecond(), 10.0f);
    EXPECT_FLOAT_EQ(m_Standalone->get_repeatDelaySeconds(), 0.5f);
}

TEST_F(StandaloneInputModuleTest, TheObsoleteActivationAliasesAreTheForceActiveSetting)
{
    // Setting through one name and reading through the other, in both directions, proves that the
    // two share one field.
    m_Standalone->set_allowActivationOnMobileDevice(true);
    EXPECT_TRUE(m_Standalone->get_forceModuleActive());
    m_Standalone->set_forceModuleActive(false);
    EXPECT_FALSE(m_Standalone->get_allowActivationOnMobileDevice());
    m_Standalone->set_enabled(false);
    auto* touch = AddModule<TouchInputModule>();
    touch->set_allowActivationOnStandalone(true);
    EXPECT_TRUE(touch->get_forceModuleActive());
    touch->set_forceModuleActive(false);
    EXPECT_FALSE(touch->get_allowActivationOnStandalone());
}

TEST_F(StandaloneInputModuleTest, TheTouchModuleIsObsoleteWithItsNoticeAndStandsInWithTheMouseWithoutTouch)
{
    std::string notice;
    // Reads the notice through the class metadata, as managed code would. The class is compared
    // before the cast because the list can hold other attributes, and a missing one leaves the
    // notice empty and fails the comparison.
    for (const TorvicCustomAttribute& attribute : TorvicClassOf<TouchInputModule>()->attributes)
        if (attribute.klass == TorvicClassOf<Managed::System::ObsoleteAttribute>())
            notice = TorvicStringToUtf8(
                reinterpret_cast<Managed::System::ObsoleteAttribute*>(attribute.instance)->get_Message());
    EXPECT_EQ(notice, "TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule.");

    ApiObject* button = RecordedAs<ButtonRecorder>("button");
    m_Standalone->set_enabled(false);
    auto* touch = AddModule<TouchInputModule>();
    touch->set_inputSourceOverride(m_Source);
    // Without touch support the module is not usable by itself, but the calls below go straight to
    // it and take the mouse path.
    g_Input.touchSupported = false;
    EXPECT_FALSE(touch->IsUsable());
    m_Hits->hits->Add(button);
    g_Input.buttonDown[0] = true;
    g_Input.buttonHeld[0] = true;
    touch->PollState();
    EXPECT_TRUE(touch->WantsActivation());
    touch->ProcessFrame();
    EXPECT_EQ(g_Calls, (Calls{"HandlePointerDown button"}));
    g_Calls.clear();
    g_Input.buttonDown[0] = false;
    g_Input.buttonHeld[0] = false;
    g_Input.buttonUp[0] = true;
    // The button stays in the hit list from the first frame, so the release lands on the object
    // that was pressed and counts as a click.
    touch->ProcessFrame();
    EXPECT_EQ(g_Calls, (Calls{"HandlePointerUp button", "HandlePointerClick button"}));
}
} // namespace StandaloneInputModuleTests
