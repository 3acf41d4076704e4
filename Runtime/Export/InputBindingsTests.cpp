/*
 * Drives the managed input calls against an InputManager that the fixture creates for each test. A
 * test writes key or mouse state directly on that manager, then calls a binding by its full
 * signature and checks the returned value or the exception it raises. The fixture puts the manager
 * in the context before the test body runs and takes it out again afterwards, so the state set in
 * one test is not carried into the next.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

namespace
{
class InputBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_Input = &Make<InputManager>();
        SetManagerPtrInContext(kInputManager, m_Input);
    }
    void TearDown() override
    {
        // Cleared while the fixture is still up, so the context keeps no pointer to this test's
        // manager once the test is over.
        SetManagerPtrInContext(kInputManager, nullptr);
        BindingTest::TearDown();
    }
    InputManager* m_Input = nullptr;
};

TEST_F(InputBindingsTest, KeyCodesAndMouseButtonsOutsideTheirRangesRaise)
{
    auto getKey = Icall<bool(int32_t)>("VorunEngine.Input::GetKeyInt(VorunEngine.KeyCode)");
    auto getMouse = Icall<bool(int32_t)>("VorunEngine.Input::GetMouseButton(System.Int32)");
    // Code 669 is still accepted and reads back as held, while 670 and -1 raise. Code 0 is inside
    // the range and simply reads as not held.
    m_Input->SetKeyState(669, true);
    EXPECT_FALSE(getKey(0));
    EXPECT_TRUE(getKey(669));
    for (int32_t code : {670, -1})
    {
        ScriptingObjectPtr exception = RaisedBy([&] { getKey(code); });
        EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException") << code;
        EXPECT_EQ(MessageOf(exception), "Invalid KeyCode enum.") << code;
    }
    for (int32_t button : {7, -1})
    {
        ScriptingObjectPtr exception = RaisedBy([&] { getMouse(button); });
        EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException") << button;
        EXPECT_EQ(MessageOf(exception), "Invalid mouse button index.") << button;
    }
}

TEST_F(InputBindingsTest, MouseButtonsAreTheirKeyCodesAndThePositionHasNoDepth)
{
    // Button n is read from key code 323 + n: setting 325 makes button 2 go down, while button 1,
    // code 324, stays untouched.
    m_Input->SetKeyState(323 + 2, true);
    EXPECT_TRUE(Icall<bool(int32_t)>("VorunEngine.Input::GetMouseButtonDown(System.Int32)")(2));
    EXPECT_FALSE(Icall<bool(int32_t)>("VorunEngine.Input::GetMouseButtonDown(System.Int32)")(1));
    EXPECT_TRUE(Icall<bool(int32_t)>("VorunEngine.Input::GetKeyDownInt(VorunEngine.KeyCode)")(325));
    // Closes the frame in which the button went down, so the release below belongs to a new frame:
    // button 2 then reports up and is no longer held.
    m_Input->InputEndFrame();
    m_Input->SetKeyState(325, false);
    EXPECT_TRUE(Icall<bool(int32_t)>("VorunEngine.Input::GetMouseButtonUp(System.Int32)")(2));
    EXPECT_FALSE(Icall<bool(int32_t)>("VorunEngine.Input::GetMouseButton(System.Int32)")(2));

    m_Input->SetMousePosition(Vector2f(12.0f, 34.0f));
    // Starts at 1 on each axis, so a z of 0 shows that the call writes the depth too and does not
    // leave it alone.
    Vector3f position(1.0f, 1.0f, 1.0f);
    Icall<void(Vector3f*)>("VorunEngine.Input::INTERNAL_get_mousePosition(VorunEngine.Vector3&)")(&position);
    EXPECT_EQ(position.x, 12.0f);
    EXPECT_EQ(position.y, 34.0f);
    EXPECT_EQ(position.z, 0.0f);
}

TEST_F(InputBindingsTest, WithoutTouchesEveryTouchIndexIsOutOfBounds)
{
    EXPECT_EQ(Icall<int32_t()>("VorunEngine.Input::get_touchCount()")(), 0);
    EXPECT_TRUE(Icall<bool()>("VorunEngine.Input::get_touchSupported()")());
    auto getTouch =
        Icall<void(int32_t, void*)>("VorunEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,VorunEngine.Touch&)");
    unsigned char touch[68] = {};
    // With a touch count of 0, index 0 is already one past the end, so it fails just as the
    // negative index does.
    for (int32_t index : {0, -1})
    {
        ScriptingObjectPtr exception = RaisedBy([&] { getTouch(index, touch); });
        EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException") << index;
        EXPECT_EQ(MessageOf(exception), "Index out of bounds.") << index;
    }
}
} // namespace
