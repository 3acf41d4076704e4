/*
 * Checks the input manager from its default axes through key, mouse and joystick state to the axis
 * values and queries built on them. State is set first, ProcessInput or UpdateInputManager then
 * turns it into axis values, and InputEndFrame drops what belongs to one frame. Several tests
 * write axis values directly instead, to check a lookup or a single step apart from the ramp that
 * would lead there. The expected numbers depend on the default table, so a changed sensitivity,
 * gravity or dead zone there changes them too.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputPlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr float kTolerance = 1e-5f;

// A freshly produced manager already holds the default axes. The world is marked as playing
// because UpdateInputManager leaves the axes alone otherwise.
class InputManagerTest : public testing::Test
{
  protected:
    InputManagerTest()
        : m_Manager(*static_cast<InputManager*>(
              Object::Produce(nullptr, InputManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)))
    {
        SetManagerPtrInContext(kInputManager, &m_Manager);
        SetWorldPlayingThisFrame(true);
    }
    ~InputManagerTest() override
    {
        SetWorldPlayingThisFrame(false);
        DestroySingleObject(&m_Manager);
    }

    // Axis at the row of the default table (1-based, as listed).
    InputAxis& Row(int row) { return m_Manager.GetAxes()[static_cast<size_t>(row - 1)]; }
    // Takes a key name as StringToKey knows it; pass false to release the key.
    void Press(const char* key, bool down = true) { m_Manager.SetKeyState(StringToKey(key), down); }
    // One frame of the input steps in loop order.
    void Frame(float dt)
    {
        // The axes must be evaluated before InputEndFrame clears the went-down keys and the
        // deltas. CheckTexFieldInput comes before ResetInputAxis, which compares the text field
        // flag with the one remembered earlier in the frame.
        UpdateInputManager(dt);
        CheckTexFieldInput();
        InputEndFrame();
        ResetInputAxis();
    }

    InputManager& m_Manager;
};

TEST_F(InputManagerTest, ConstructionAddsTheEighteenDefaultAxes)
{
    // Names repeat on purpose: a key axis and a joystick axis share "Horizontal", and the lookups
    // by name weigh them against each other. The last three come from the submit-and-cancel group.
    const char* const names[] = {
        "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
        "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Submit",  "Submit",  "Cancel"};
    ASSERT_EQ(m_Manager.GetAxes().size(), 18u);
    for (size_t i = 0; i < 18; ++i)
    {
        const InputAxis& axis = m_Manager.GetAxes()[i];
        EXPECT_STREQ(axis.GetName().c_str(), names[i]);
        // The stored hash must match the one computed from the name.
        EXPECT_EQ(axis.nameHash, ComputeAxisNameHash(names[i], std::char_traits<char>::length(names[i])));
    }
    const InputAxis& horizontal = Row(1);
    EXPECT_EQ(horizontal.positiveButton, StringToKey("right"));
    EXPECT_EQ(horizontal.negativeButton, StringToKey("left"));
    EXPECT_EQ(horizontal.altPositiveButton, StringToKey("d"));
    EXPECT_EQ(horizontal.altNegativeButton, StringToKey("a"));
    EXPECT_EQ(horizontal.gravity, 3.0f);
    EXPECT_EQ(horizontal.sensitivity, 3.0f);
    EXPECT_TRUE(horizontal.snap);
    EXPECT_EQ(Row(8).type, kMouseMovementAxis);
    EXPECT_EQ(Row(8).axis, 1);
    EXPECT_EQ(Row(8).dead, 0.0f);
    EXPECT_EQ(Row(11).type, kJoystickAxis);
    EXPECT_EQ(Row(11).dead, 0.19f);
    EXPECT_TRUE(Row(11).invert);
    EXPECT_EQ(Row(16).altPositiveButton, StringToKey("joystick button 0"));
    EXPECT_EQ(Row(17).positiveButton, StringToKey("enter"));
    EXPECT_EQ(Row(18).positiveButton, StringToKey("escape"));
    EXPECT_EQ(Row(12).positiveButton, 330);
    // A button code of 0 means that no key is assigned.
    EXPECT_EQ(Row(3).negativeButton, 0);
}

TEST_F(InputManagerTest, ResetRestoresTheDefaultsAndClearsTheCompositionString)
{
    // A list of one foreign axis shows that Reset replaces the axes and does not append to them.
    m_Manager.GetAxes().clear();
    m_Manager.GetAxes().emplace_back("Custom");
    m_Manager.Reset();
    EXPECT_EQ(m_Manager.GetAxes().size(), 18u);
    EXPECT_STREQ(Row(1).GetName().c_str(), "Horizontal");
    EXPECT_TRUE(m_Manager.GetCompositionString().empty());
}

TEST_F(InputManagerTest, KeyStatesGoDownAndUpOncePerChange)
{
    const int32_t space = StringToKey("space");
    m_Manager.SetKeyState(space, true);
    // The repeated down must change nothing, as a source may report a held key again.
    m_Manager.SetKeyState(space, true);
    EXPECT_TRUE(m_Manager.GetKey(space));
    EXPECT_TRUE(m_Manager.GetKeyDown(space));
    EXPECT_FALSE(m_Manager.GetKeyUp(space));
    // Ending the frame clears the went-down mark but leaves the key held.
    m_Manager.InputEndFrame();
    EXPECT_TRUE(m_Manager.GetKey(space));
    EXPECT_FALSE(m_Manager.GetKeyDown(space));
    m_Manager.SetKeyState(space, false);
    EXPECT_FALSE(m_Manager.GetKey(space));
    EXPECT_TRUE(m_Manager.GetKeyUp(space));
    // Released without being held: no went-up.
    m_Manager.InputEndFrame();
    m_Manager.SetKeyState(space, false);
    EXPECT_FALSE(m_Manager.GetKeyUp(space));
}

TEST_F(InputManagerTest, ATapWithinOneFrameStillReadsAsHeld)
{
    // Down and up arrive before any evaluation. GetKey also counts a key that went down this
    // frame, so a quick tap is not lost between two frames.
    m_Manager.SetKeyState(kFirstMouseButtonKey, true);
    m_Manager.SetKeyState(kFirstMouseButtonKey, false);
    EXPECT_TRUE(m_Manager.GetKey(kFirstMouseButtonKey));
    EXPECT_TRUE(m_Manager.GetKeyDown(kFirstMouseButtonKey));
    EXPECT_TRUE(m_Manager.GetKeyUp(kFirstMouseButtonKey));
    // The tap moves the "Fire1" key axis for this one frame.
    m_Manager.ProcessInput(0.01f);
    EXPECT_FLOAT_EQ(m_Manager.GetAxis("Fire1"), 1.0f);
}

TEST_F(InputManagerTest, CodesOutsideTheTableAreIgnored)
{
    // The first code below the range, the first above it, and two far outside.
    for (int32_t code : {-1, kKeyCodeCount, 1 << 20, -(1 << 20)})
    {
        m_Manager.SetKeyState(code, true);
        EXPECT_FALSE(m_Manager.GetKey(code));
        EXPECT_FALSE(m_Manager.GetKeyDown(code));
        m_Manager.SetKeyState(code, false);
        EXPECT_FALSE(m_Manager.GetKeyUp(code));
    }
    // The writes above must not have landed on a valid code either.
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
        EXPECT_FALSE(m_Manager.GetKey(code)) << code;
}

TEST_F(InputManagerTest, JoystickValuesOutsideTheRowsAndAxesAreIgnored)
{
    // Each call is one step outside the valid rows or axes; row 16 with axis 27 below is the last
    // valid pair.
    m_Manager.SetJoystickAxis(17, 0, 1.0f);
    m_Manager.SetJoystickAxis(-1, 0, 1.0f);
    m_Manager.SetJoystickAxis(1, 28, 1.0f);
    m_Manager.SetJoystickAxis(1, -1, 1.0f);
    EXPECT_EQ(m_Manager.GetJoystickAxis(17, 0), 0.0f);
    EXPECT_EQ(m_Manager.GetJoystickAxis(1, 28), 0.0f);
    m_Manager.SetJoystickAxis(16, 27, 0.25f);
    EXPECT_EQ(m_Manager.GetJoystickAxis(16, 27), 0.25f);
}

TEST_F(InputManagerTest, RowZeroTakesTheStrongestJoystickPerAxis)
{
    // The merge overwrites this 0.9, since row 0 is a result and takes no part in the comparison.
    // Of 0.4 and -0.6 the larger magnitude wins with its sign kept.
    m_Manager.SetJoystickAxis(0, 0, 0.9f);
    m_Manager.SetJoystickAxis(2, 0, 0.4f);
    m_Manager.SetJoystickAxis(5, 0, -0.6f);
    m_Manager.SetJoystickAxis(3, 1, 0.3f);
    m_Manager.SetJoystickAxis(7, 1, -0.3f);
    // The merge does not depend on time, so a step of 0 seconds is enough.
    m_Manager.ProcessInput(0.0f);
    EXPECT_EQ(m_Manager.GetJoystickAxis(0, 0), -0.6f);
    // A tie keeps the lower joystick.
    EXPECT_EQ(m_Manager.GetJoystickAxis(0, 1), 0.3f);
    EXPECT_EQ(m_Manager.GetJoystickAxis(0, 2), 0.0f);
}

TEST_F(InputManagerTest, JoystickAxisDeadZoneAndInvert)
{
    // The dead zone of 0.19 is cut off and the rest stretched back to 0..1: (0.595 - 0.19) / (1 -
    // 0.19) = 0.5. Values beyond 1 in magnitude are clamped after that, so -1.3 gives -1.
    const struct
    {
        float stick;
        float horizontal;
    } cases[] = {{0.19f, 0.0f}, {-0.1f, 0.0f},  {0.595f, 0.5f}, {-0.595f, -0.5f},
                 {1.0f, 1.0f},  {-1.3f, -1.0f}, {1.7f, 1.0f}};
    for (const auto& c : cases)
    {
        m_Manager.SetJoystickAxis(1, 0, c.stick);
        m_Manager.SetJoystickAxis(1, 1, c.stick);
        m_Manager.ProcessInput(0.02f);
        EXPECT_NEAR(Row(10).value, c.horizontal, kTolerance) << c.stick;
        // The raw value has neither the dead zone nor the clamp applied, but inversion does reach
        // it, as the second axis shows.
        EXPECT_EQ(Row(10).rawValue, c.stick);
        // "Vertical" is inverted.
        EXPECT_NEAR(Row(11).value, -c.horizontal, kTolerance) << c.stick;
        EXPECT_EQ(Row(11).rawValue, -c.stick);
    }
}

TEST_F(InputManagerTest, SnapJumpsToZeroWhenTheDirectionReverses)
{
    InputAxis& vertical = Row(2);
    // Up at 0.5 with "down" pressed: the first step lands on 0 and goes no further. The next ramps
    // from there by 3 * 0.02 = 0.06. The raw value follows the key at once.
    vertical.value = 0.5f;
    Press("down");
    m_Manager.ProcessInput(0.02f);
    EXPECT_EQ(vertical.value, 0.0f);
    EXPECT_EQ(vertical.rawValue, -1.0f);
    m_Manager.ProcessInput(0.02f);
    EXPECT_NEAR(vertical.value, -0.06f, kTolerance);

    InputAxis& horizontal = Row(1);
    horizontal.value = 0.2f;
    // The same with the left and right keys.
    Press("left");
    m_Manager.ProcessInput(0.02f);
    EXPECT_EQ(horizontal.value, 0.0f);
    m_Manager.ProcessInput(0.02f);
    EXPECT_NEAR(horizontal.value, -0.06f, kTolerance);
}

TEST_F(InputManagerTest, KeyAxesRampClampAndFallBackWithGravity)
{
    InputAxis& horizontal = Row(1);
    Press("d");
    // Each step adds 3 * 0.1 = 0.3, so the fourth would reach 1.2 and is clamped to 1.
    for (int frame = 0; frame < 5; ++frame)
        m_Manager.ProcessInput(0.1f);
    EXPECT_EQ(horizontal.value, 1.0f);
    EXPECT_EQ(horizontal.rawValue, 1.0f);
    // Without this the key would still count as gone down this frame, read as held after its
    // release, and the axis would not fall.
    m_Manager.InputEndFrame();
    Press("d", false);
    // Gravity takes off 3 * 0.1 = 0.3. The longer step below could take 0.9 from 0.7 but stops at
    // 0 and does not cross it.
    m_Manager.ProcessInput(0.1f);
    EXPECT_NEAR(horizontal.value, 0.7f, kTolerance);
    EXPECT_EQ(horizontal.rawValue, 0.0f);
    m_Manager.ProcessInput(0.3f);
    EXPECT_EQ(horizontal.value, 0.0f);
    // Without snap, moving against a negative value adds gravity to the sensitivity.
    horizontal.snap = false;
    horizontal.value = -0.5f;
    Press("right");
    // The rate is 3 + 3 = 6, so 0.1 s moves the value from -0.5 by 0.6 to 0.1.
    m_Manager.ProcessInput(0.1f);
    EXPECT_NEAR(horizontal.value, 0.1f, kTolerance);
}

TEST_F(InputManagerTest, BothDirectionsHeldKeepTheValue)
{
    InputAxis& horizontal = Row(1);
    horizontal.value = 0.4f;
    // One main key against one alternative key, so both pairs must be considered. The value
    // neither ramps nor falls, while the raw value is 0.
    Press("right");
    Press("a");
    m_Manager.ProcessInput(0.1f);
    EXPECT_EQ(horizontal.value, 0.4f);
    EXPECT_EQ(horizontal.rawValue, 0.0f);
}

TEST_F(InputManagerTest, MouseAxesScaleTheFrameMovement)
{
    // The sensitivity is 0.1, so movements of 10 and -4 give 1 and -0.4. The wheel axis reads the
    // scroll's y: 3 * 0.1 = 0.3.
    m_Manager.SetMouseDelta(Vector2f(10.0f, -4.0f));
    m_Manager.SetMouseScrollDelta(Vector2f(2.0f, 3.0f));
    m_Manager.ProcessInput(0.02f);
    EXPECT_FLOAT_EQ(m_Manager.GetAxis("Mouse X"), 1.0f);
    // The raw query answers the scaled value for a mouse axis; the unscaled movement is in the
    // axis's rawValue, 10 for "Mouse X" below.
    EXPECT_FLOAT_EQ(m_Manager.GetAxisRaw("Mouse Y"), -0.4f);
    EXPECT_FLOAT_EQ(m_Manager.GetAxis("Mouse ScrollWheel"), 0.3f);
    EXPECT_EQ(Row(7).rawValue, 10.0f);
    // Mouse axis 3 reads the scroll's x: 2 * 0.1 = 0.2.
    Row(7).axis = 3;
    m_Manager.ProcessInput(0.02f);
    EXPECT_FLOAT_EQ(Row(7).value, 0.2f);
    // With the deltas cleared, the next evaluation gives 0 at once; mouse axes have no fall-back
    // over time.
    m_Manager.InputEndFrame();
    m_Manager.ProcessInput(0.02f);
    EXPECT_EQ(m_Manager.GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputManagerTest, GetAxisAnswersTheLargestMagnitudeAndTheFirstOnATie)
{
    const struct
    {
        float key;
        float joystick;
        float expected;
    } cases[] = {{0.3f, -0.8f, -0.8f}, {0.5f, -0.5f, 0.5f}, {-0.2f, 0.1f, -0.2f}};
    for (const auto& c : cases)
    {
        // Rows 1 and 10 are the two axes named "Horizontal". Writing their values directly leaves
        // out ProcessInput, which would compute them anew. In the tie the positive 0.5 wins
        // because its axis comes first.
        Row(1).value = c.key;
        Row(10).value = c.joystick;
        EXPECT_EQ(m_Manager.GetAxis("Horizontal"), c.expected);
    }
    EXPECT_EQ(m_Manager.GetAxis("Nothing"), 0.0f);
    EXPECT_EQ(m_Manager.GetAxis(""), 0.0f);
}

TEST_F(InputManagerTest, GetAxisRawReadsRawValuesOfKeyAxesOnly)
{
    // The key axis offers its raw -1 and the joystick axis its value 0.5, not its raw 0.9. With
    // the key at 0 the answer is therefore 0.5.
    Row(1).rawValue = -1.0f;
    Row(1).value = -0.2f;
    Row(10).rawValue = 0.9f;
    Row(10).value = 0.5f;
    EXPECT_EQ(m_Manager.GetAxisRaw("Horizontal"), -1.0f);
    Row(1).rawValue = 0.0f;
    EXPECT_EQ(m_Manager.GetAxisRaw("Horizontal"), 0.5f);
}

TEST_F(InputManagerTest, GetButtonDownSeesEveryKeyOfAKeyAxis)
{
    EXPECT_FALSE(m_Manager.GetButtonDown("Horizontal"));
    // The alternative negative key, the one farthest from a plain button, still counts.
    Press("a");
    EXPECT_TRUE(m_Manager.GetButtonDown("Horizontal"));
    EXPECT_FALSE(m_Manager.GetButtonDown("Vertical"));
    m_Manager.InputEndFrame();
    // The key is still held here, but the query asks for keys that went down this frame.
    EXPECT_FALSE(m_Manager.GetButtonDown("Horizontal"));
    // "Cancel" and the joystick's "Fire2" share this button, so both answer true.
    Press("joystick button 1");
    EXPECT_TRUE(m_Manager.GetButtonDown("Cancel"));
    EXPECT_TRUE(m_Manager.GetButtonDown("Fire2"));
    EXPECT_FALSE(m_Manager.GetButtonDown("Submit"));
}

TEST_F(InputManagerTest, AxesMoveOnlyInFramesInWhichTheWorldPlays)
{
    Press("right");
    // The key stays recorded while the world stands still, so the axis starts to move as soon as a
    // playing frame evaluates it.
    SetWorldPlayingThisFrame(false);
    UpdateInputManager(0.1f);
    EXPECT_EQ(m_Manager.GetAxis("Horizontal"), 0.0f);
    SetWorldPlayingThisFrame(true);
    UpdateInputManager(0.1f);
    EXPECT_GT(m_Manager.GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputManagerTest, ATextFieldTakingTheKeyboardDropsAllInput)
{
    Press("right");
    m_Manager.SetJoystickAxis(1, 0, 0.9f);
    Frame(0.1f);
    EXPECT_GT(m_Manager.GetAxis("Horizontal"), 0.0f);

    // The steps of Frame written out, so that the field can take the keyboard between the
    // remembered flag and the late check. That change from false to true is what drops the input.
    UpdateInputManager(0.1f);
    CheckTexFieldInput();
    m_Manager.SetTextFieldInput(true);
    InputEndFrame();
    ResetInputAxis();
    // Key sets and joystick values are cleared along with the axes, or the next evaluation would
    // bring the values back.
    for (const InputAxis& axis : m_Manager.GetAxes())
    {
        EXPECT_EQ(axis.value, 0.0f) << axis.GetName().c_str();
        EXPECT_EQ(axis.rawValue, 0.0f);
    }
    EXPECT_FALSE(m_Manager.GetKey(StringToKey("right")));
    EXPECT_EQ(m_Manager.GetJoystickAxis(1, 0), 0.0f);
    // The source reporting the key again counts as a new key-down; while the field stays
    // focused nothing more is dropped.
    Press("right");
    EXPECT_TRUE(m_Manager.GetKeyDown(StringToKey("right")));
    // The flag is now already true at the start of the frame, so the late check finds no change
    // and the axis may move.
    Frame(0.1f);
    EXPECT_GT(m_Manager.GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputManagerTest, ConsistencyClearsTheInputState)
{
    Press("w");
    m_Manager.SetMouseDelta(Vector2f(1.0f, 1.0f));
    m_Manager.ProcessInput(0.1f);
    m_Manager.CheckConsistency();
    EXPECT_FALSE(m_Manager.GetKey(StringToKey("w")));
    EXPECT_EQ(m_Manager.GetAxis("Vertical"), 0.0f);
    // Evaluating again shows that the mouse delta itself was cleared and not just the axis values.
    m_Manager.ProcessInput(0.1f);
    EXPECT_EQ(m_Manager.GetAxis("Mouse X"), 0.0f);
}
} // namespace
