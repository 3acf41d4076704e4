/*
 * Sends fake fingers through the shell's touch recording, the engine's touch update and the mouse
 * emulation, then checks the queued GUI events, the mouse keys and the mouse position. Finger and
 * Change record touches, and nothing reaches the input manager until Update runs one frame. Finger
 * positions are in view points from the top left, while the manager's mouse position counts y from
 * the bottom, so a finger at y 30 gives a mouse y of 70. The touch queues, the emulation memory
 * and the GUI queue outlive a test, so the fixture clears them before and after each one.
 */
#include "Classes/Touches/ShellEngineView.h"
#include "Classes/Touches/TouchInput.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
constexpr float kFar = std::numeric_limits<float>::max();

// Fingers on a view of 100 × 100 points, which the engine renders at 100 × 100 pixels.
class MouseEmulationTest : public testing::Test
{
  protected:
    MouseEmulationTest()
        : m_Input(*static_cast<InputManager*>(
              Object::Produce(nullptr, InputManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)))
    {
        // The context slot and the view hold plain pointers to objects of this fixture, so the
        // destructor empties both before those objects go away.
        SetManagerPtrInContext(kInputManager, &m_Input);
        ResetScreenManagerIPhoneState();
        SetCurrentResolution(100, 100);
        SetShellEngineView(&m_View);
        InstallTouchSource();
        m_View.multipleTouchEnabled = true;
        ResetInputQueues();
        ResetMouseEmulationState();
        GUIClearEvents();
    }
    ~MouseEmulationTest() override
    {
        ResetInputQueues();
        ResetMouseEmulationState();
        GUIClearEvents();
        SetShellEngineView(nullptr);
        ResetScreenManagerIPhoneState();
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(&m_Input);
    }

    std::shared_ptr<UITouch> Finger(double x, double y, UITouchType type = UITouchTypeDirect)
    {
        auto touch = std::make_shared<UITouch>();
        touch->view = &m_View;
        touch->type = type;
        // Equal locations make the new touch start without movement.
        touch->windowLocation = touch->previousWindowLocation = {x, y};
        // Added before Send, which passes the whole list as the set of current touches.
        m_Fingers.push_back(touch);
        Send(touch);
        return touch;
    }
    void Change(const std::shared_ptr<UITouch>& touch, UITouchPhase phase, double x, double y)
    {
        touch->phase = phase;
        touch->previousWindowLocation = touch->windowLocation;
        touch->windowLocation = {x, y};
        Send(touch);
        // Removed only after Send, so the ended finger is still in the set that reports its end.
        if (phase == UITouchPhaseEnded)
            std::erase(m_Fingers, touch);
    }
    void Send(const std::shared_ptr<UITouch>& touch)
    {
        UITouchSet all = m_Fingers;
        RecordTouches({touch}, &all);
    }
    // One frame's touch update and emulation; the queued events, then the queue cleared.
    std::vector<GUIEvent> Update()
    {
        // Ends the previous frame first, not this one last, so a test can still read this frame's
        // went-down and went-up keys after Update returns.
        m_Input.InputEndFrame();
        UpdateTouches();
        m_Input.SimulateMouseWithTouches(0);
        std::vector<GUIEvent> events;
        GUIEvent event;
        while (GetGUIEventManager().GetNextEvent(event))
            events.push_back(event);
        return events;
    }

    InputManager& m_Input;
    UIView m_View{CGRectMake(0, 0, 100, 100)};
    UITouchSet m_Fingers;
};

TEST_F(MouseEmulationTest, OneFingerPressesDragsAndReleasesMouseZero)
{
    // The mouse lands at (20, 70). The remembered position starts at (0, 0), so the first delta is
    // (20, 70) and a move comes before the down.
    const auto finger = Finger(20.0, 30.0);
    std::vector<GUIEvent> events = Update();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, GUIEvent::kMouseMove);
    // y flipped back to the top-left origin by the screen height.
    EXPECT_EQ(events[0].mousePosition.x, 20.0f);
    EXPECT_EQ(events[0].mousePosition.y, 30.0f);
    EXPECT_EQ(events[0].delta.y, 70.0f) << "the delta is not flipped";
    EXPECT_EQ(events[1].type, GUIEvent::kMouseDown);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[1].pressure, 1.0f);
    EXPECT_EQ(events[1].clickCount, 1);
    // Code 323 is the key of mouse button 0 and 324 that of button 1.
    EXPECT_TRUE(m_Input.GetKeyDown(323));

    // The finger moves from x 20 to 25, and the button state does not change, so the drag is the
    // one event.
    Change(finger, UITouchPhaseMoved, 25.0, 30.0);
    events = Update();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, GUIEvent::kMouseDrag);
    EXPECT_EQ(events[0].delta.x, 5.0f);
    EXPECT_TRUE(m_Input.GetKey(323));

    // Lifted where it was, so the delta is 0 and no move precedes the two ups.
    Change(finger, UITouchPhaseEnded, 25.0, 30.0);
    events = Update();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, GUIEvent::kMouseUp);
    EXPECT_EQ(events[0].button, 0);
    EXPECT_EQ(events[1].type, GUIEvent::kMouseUp);
    EXPECT_EQ(events[1].mousePosition.x, kFar);
    EXPECT_EQ(events[1].mousePosition.y, kFar);
    EXPECT_EQ(events[1].pressure, 0.0f) << "a fresh record";
    EXPECT_TRUE(m_Input.GetKeyUp(323));
    EXPECT_TRUE(Update().empty()) << "no touches: the mouse stays";
}

TEST_F(MouseEmulationTest, TwoFingersHoldTwoButtonsAndLiftingOneReleasesTheSecond)
{
    const auto first = Finger(10.0, 10.0);
    const auto second = Finger(30.0, 50.0);
    // The average x is (10 + 30) / 2 = 20. One move is followed by a down for each of the two
    // buttons.
    std::vector<GUIEvent> events = Update();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, GUIEvent::kMouseMove);
    EXPECT_EQ(events[0].mousePosition.x, 20.0f);
    EXPECT_EQ(events[1].type, GUIEvent::kMouseDown);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[2].type, GUIEvent::kMouseDown);
    EXPECT_EQ(events[2].button, 1);
    EXPECT_TRUE(m_Input.GetKey(323));
    EXPECT_TRUE(m_Input.GetKey(324));
    // Moving one finger by 2 shifts the average by 1, enough for a drag, and button 1 takes
    // precedence over button 0.
    Change(first, UITouchPhaseMoved, 12.0, 10.0);
    events = Update();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, GUIEvent::kMouseDrag);
    EXPECT_EQ(events[0].button, 1);
    Change(second, UITouchPhaseEnded, 30.0, 50.0);
    Update();
    EXPECT_TRUE(m_Input.GetKey(323));
    EXPECT_FALSE(m_Input.GetKey(324));
    EXPECT_TRUE(m_Input.GetKeyUp(324));
}

TEST_F(MouseEmulationTest, CanceledAndIndirectTouchesKeepTheirStatedResults)
{
    // The direct touch is at (40, 40) from the bottom left, and two touches divide it to (20, 20).
    Finger(40.0, 60.0);
    Finger(0.0, 0.0, UITouchTypeIndirect);
    Update();
    // The indirect touch counts in n but adds nothing: half the direct touch's position.
    EXPECT_EQ(m_Input.GetMousePosition().x, 20.0f);
    EXPECT_EQ(m_Input.GetMousePosition().y, 20.0f);
    // The system loses every touch: each is canceled.
    RecordTouches({}, nullptr);
    Update();
    // The sum is set to the largest float and divided by the two touches.
    EXPECT_EQ(m_Input.GetMousePosition().x, kFar / 2.0f);
    EXPECT_EQ(m_Input.GetMousePosition().y, kFar / 2.0f);
}

TEST_F(MouseEmulationTest, WithoutButtonSimulationOnlyTheKeysStayUntouched)
{
    m_Input.SetSimulateMouseWithTouches(false);
    Finger(50.0, 50.0);
    const std::vector<GUIEvent> events = Update();
    // The move and the button-0 down are still queued, since the flag guards the key state alone.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_FALSE(m_Input.GetKey(323));
    EXPECT_EQ(m_Input.GetMousePosition().x, 50.0f);
}
} // namespace
