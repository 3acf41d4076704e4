/*
 * Feeds scripted motion samples, attached controllers and a settable clock to the sensor
 * functions, then reads the results back from an InputManager and the acceleration queue. The
 * controller list, motion hardware and sensor state outlive a single test, so the fixture resets
 * them before and after each one. Controller tests set values, call Frame and check axes by number
 * and keys by name. Tests that need player settings or an engine view install their own locals and
 * remove them before those go out of scope.
 */
#include "Classes/Touches/AccelerationEvents.h"
#include "Classes/Touches/ShellEngineView.h"
#include "Classes/Touches/TouchInput.h"
#include "Classes/iPhone_Sensors.h"
#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/GameController/GCController.h"
#include "Platform/GameController/GCFrameworkBundle.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputKeyNames.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Read only when a polled controller reports gravity alone; direct calls to
// GravityOnlyRotationRate pass their own time. The fixture does not reset it, so a test that
// depends on it sets it first.
double g_Now = 0.0;
double ScriptedNow() { return g_Now; }

class SensorsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Key names come first, since the first Frame resolves the aggregate key codes by name and
        // keeps them.
        InitializeKeyNameMap();
        m_Input = std::make_unique<InputManager>(kMemBaseObject, kCreateObjectDefault);
        SetManagerPtrInContext(kInputManager, m_Input.get());
        GCController::DetachAll();
        CMMotionHardware::Shared().Reset();
        ResetSensorsForTesting();
        // The reset leaves the clock alone, so it is installed here and removed separately in
        // TearDown.
        SetSensorClockForTesting(&ScriptedNow);
        ResetInputQueues();
    }
    void TearDown() override
    {
        ResetSensorsForTesting();
        SetSensorClockForTesting(nullptr);
        GCController::DetachAll();
        CMMotionHardware::Shared().Reset();
        // The context lets go of the manager before it is destroyed, so no lookup can return a
        // dangling pointer.
        SetManagerPtrInContext(kInputManager, nullptr);
        m_Input.reset();
        CleanupKeyNameMap();
    }
    // Without b the format takes one number, as in "joystick button 15"; with b it takes the
    // one-based joystick and then the button.
    bool Key(const char* format, int32_t a, int32_t b = -1)
    {
        const EngineString name = b < 0 ? FormatString(format, a) : FormatString(format, a, b);
        return m_Input->GetKey(StringToKey(name));
    }
    // The previous input frame ends before the poll, so the checks that follow read what this
    // update set.
    void Frame()
    {
        m_Input->InputEndFrame();
        VorunUpdateJoystickData();
    }

    std::unique_ptr<InputManager> m_Input;
};

TEST_F(SensorsTest, AccelerationTurnsWithTheContentOrientation)
{
    // The same sample (0.5, 0.25) goes through each case: 0 and 1 keep it, 2 negates both values,
    // and 3 and 4 are opposite quarter turns. Values are only swapped or negated, so exact
    // comparison holds.
    const struct
    {
        int32_t orientation;
        float x;
        float y;
    } cases[] = {{1, 0.5f, 0.25f}, {2, -0.5f, -0.25f}, {3, -0.25f, 0.5f}, {4, 0.25f, -0.5f}, {0, 0.5f, 0.25f}};
    for (const auto& c : cases)
    {
        float x = 0.5f;
        float y = 0.25f;
        RotateAccelerationToOrientation(c.orientation, x, y);
        EXPECT_EQ(x, c.x) << c.orientation;
        EXPECT_EQ(y, c.y) << c.orientation;
    }
}

TEST_F(SensorsTest, TheAccelerometerRunsAtThePlayersFrequencyAndNeverForZero)
{
    PlayerSettings settings(kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(kPlayerSettings, &settings);
    VorunCoreMotionStart();
    CMMotionHardware::Shared().PushAccelerometerSample({0.5, 0.25, -1.0}, 1.0);
    VorunUpdateAccelerometer();
    EXPECT_TRUE(GetAccelerationEvents().empty()) << "frequency 0 leaves the accelerometer off";
    // Needed because the first start left an idle manager behind, and a start returns early while
    // one exists; the frequency of 60 would never be read.
    ResetSensorsForTesting();
    settings.accelerometerFrequency = 60;
    VorunCoreMotionStart();
    // The repeated start must change nothing: one sample still gives one event below.
    VorunCoreMotionStart();
    CMMotionHardware::Shared().PushAccelerometerSample({0.5, 0.25, -1.0}, 2.0);
    VorunUpdateAccelerometer();
    const std::vector<AccelerationEvent> events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 1u);
    // Without a controller the content has no orientation: the sample as measured.
    EXPECT_EQ(events[0].x, 0.5f);
    EXPECT_EQ(events[0].z, -1.0f);
    // The manager is running here, so this false comes from the hardware, which was given no
    // gyroscope. After the stop it comes from the missing manager.
    EXPECT_FALSE(VorunIsGyroAvailable());
    VorunCoreMotionStop();
    EXPECT_FALSE(VorunIsGyroAvailable());
    SetManagerPtrInContext(kPlayerSettings, nullptr);
}

// The engine's capability queries reach the running motion manager and the engine view.
TEST_F(SensorsTest, TheInstalledCapabilitiesAreTheMotionManagersAndTheEngineViews)
{
    PlayerSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.accelerometerFrequency = 60;
    SetManagerPtrInContext(kPlayerSettings, &settings);
    UIView view;
    view.multipleTouchEnabled = true;
    SetShellEngineView(&view);
    CMMotionHardware::Shared().SetGyroAvailable(true);
    // Hardware and view already have both features, yet the engine answers false until the source
    // is installed.
    EXPECT_FALSE(IsGyroAvailable());
    EXPECT_FALSE(IsMultipleTouchEnabled());
    InstallDeviceCapabilitySource();
    EXPECT_FALSE(IsGyroAvailable()) << "no motion manager before the start";
    VorunCoreMotionStart();
    EXPECT_TRUE(IsGyroAvailable());
    EXPECT_TRUE(IsMultipleTouchEnabled());
    EXPECT_FALSE(IsCompassHeadingAvailable());
    // The view is asked on each query, so the change shows without installing the source again.
    view.multipleTouchEnabled = false;
    EXPECT_FALSE(IsMultipleTouchEnabled());
    VorunCoreMotionStop();
    // The source, view and settings are all registered outside the fixture, which does not clear
    // them, so the test does.
    SetDeviceCapabilitySource(nullptr);
    SetShellEngineView(nullptr);
    SetManagerPtrInContext(kPlayerSettings, nullptr);
}

TEST_F(SensorsTest, AnExtendedGamepadFillsItsAxesAndButtons)
{
    GCController& controller = GCController::Attach(GCControllerProfile::Extended, GCMotionKind::None);
    GCExtendedGamepad& pad = *controller.GetExtendedGamepad();
    // Both vertical axes change sign on the way: left y 1.0 becomes -1.0 on axis 1, and right y
    // -0.5 becomes 0.5 on axis 3.
    pad.leftThumbstick.SetValue(0.5f, 1.0f);
    pad.rightThumbstick.SetValue(-1.0f, -0.5f);
    pad.rightTrigger.SetValue(0.75f);
    pad.buttonX.SetValue(1.0f);
    Frame();
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 0), 0.5f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 1), -1.0f) << "up is negative";
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 2), -1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 3), 0.5f);
    // Triggers and face buttons also appear as axes under their button numbers, here 11 and 15.
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 11), 0.75f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 15), 1.0f);
    EXPECT_TRUE(Key("joystick %d button %d", 1, 11));
    EXPECT_TRUE(Key("joystick %d button %d", 1, 15));
    EXPECT_FALSE(Key("joystick %d button %d", 1, 14));
    EXPECT_TRUE(Key("joystick button %d", 15));
}

TEST_F(SensorsTest, AStandardGamepadReportsItsPadAndFaceButtons)
{
    GCController& controller = GCController::Attach(GCControllerProfile::Standard, GCMotionKind::None);
    // Left and up together: x = -1.0 goes to axis 0 as it is, y = 1.0 reaches axis 1 as -1.0, and
    // both buttons 7 and 4 are down.
    controller.GetGamepad()->dpad.SetValue(-1.0f, 1.0f);
    Frame();
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 0), -1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 1), -1.0f);
    EXPECT_TRUE(Key("joystick %d button %d", 1, 4)) << "up";
    EXPECT_TRUE(Key("joystick %d button %d", 1, 7)) << "left";
    EXPECT_FALSE(Key("joystick %d button %d", 1, 5));
}

TEST_F(SensorsTest, WithoutTheControllerFrameworkNoControllerIsSeen)
{
    // Must come before the first Frame, because that is when the framework is looked up.
    GCFrameworkBundle::SetInstalledForTesting(false);
    GCController& controller = GCController::Attach(GCControllerProfile::Standard, GCMotionKind::None);
    controller.GetGamepad()->dpad.SetValue(-1.0f, 1.0f);
    Frame();
    // Put back before the checks, so a failure cannot leave the framework missing for other tests;
    // the second Frame then shows that the first answer was kept.
    GCFrameworkBundle::SetInstalledForTesting(true);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 0), 0.0f);
    EXPECT_FALSE(Key("joystick %d button %d", 1, 4));
    // The framework is looked for once: it stays away for the run.
    Frame();
    EXPECT_FALSE(Key("joystick %d button %d", 1, 4));
}

TEST_F(SensorsTest, AggregateButtonsHoldWhileAnyControllerPressesThem)
{
    GCController& first = GCController::Attach(GCControllerProfile::Extended, GCMotionKind::None);
    GCController& second = GCController::Attach(GCControllerProfile::Standard, GCMotionKind::None);
    // An extended controller also hands out a plain gamepad, so button A is set the same way on
    // both profiles.
    first.GetGamepad()->buttonA.SetValue(1.0f);
    second.GetGamepad()->buttonA.SetValue(1.0f);
    Frame();
    EXPECT_TRUE(Key("joystick button %d", 14));
    // Controller 1 now reports up and controller 2 still reports down; ORing the two keeps the
    // aggregate held until both let go.
    first.GetGamepad()->buttonA.SetValue(0.0f);
    Frame();
    EXPECT_TRUE(Key("joystick button %d", 14));
    EXPECT_FALSE(Key("joystick %d button %d", 1, 14));
    EXPECT_TRUE(Key("joystick %d button %d", 2, 14));
    second.GetGamepad()->buttonA.SetValue(0.0f);
    Frame();
    EXPECT_FALSE(Key("joystick button %d", 14));
}

TEST_F(SensorsTest, ThePauseControlIsButtonZeroForExactlyOneFrame)
{
    for (int i = 0; i < 5; ++i)
        GCController::Attach(GCControllerProfile::Extended, GCMotionKind::None);
    // This frame installs the pause handlers, without which the presses below would have nothing
    // to flip.
    Frame();
    GCController::Controllers()[0]->PressPause();
    // Index 4 is joystick 5, the first one without a pause flag.
    GCController::Controllers()[4]->PressPause();
    Frame();
    EXPECT_TRUE(Key("joystick %d button %d", 1, 0));
    EXPECT_TRUE(Key("joystick button %d", 0));
    EXPECT_FALSE(Key("joystick %d button %d", 5, 0)) << "only four controllers can pause";
    // With no new press, button 0 goes up because the previous poll cleared the flag.
    Frame();
    EXPECT_FALSE(Key("joystick %d button %d", 1, 0));
}

TEST_F(SensorsTest, GravityOnlyMotionGivesAnAttitudeAndItsRate)
{
    GCController& controller = GCController::Attach(GCControllerProfile::Extended, GCMotionKind::GravityOnly);
    controller.GetMotion()->gravity = {0.0, 0.0, -1.0};
    g_Now = 100.0;
    Frame();
    // Two frames half a second apart give a positive interval, so the zero rate comes from an
    // unchanged attitude and not just from the first-use rule.
    g_Now = 100.5;
    Frame();
    // Axes 21 to 23 hold the rate and 24 to 26 the attitude's x, y and z; w follows on 27.
    for (int32_t axis = 21; axis <= 26; ++axis)
        EXPECT_EQ(m_Input->GetJoystickAxis(1, axis), 0.0f) << axis;
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 27), 1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 17), -1.0f) << "gravity z";
}

TEST_F(SensorsTest, TheGravityOnlyRateDividesByTheIntervalSinceThePreviousAttitude)
{
    const float angle = 0.1f;
    // A turn of 0.1 rad about x, written with the half angle as quaternions need.
    const Quaternionf turned(std::sin(angle / 2.0f), 0.0f, 0.0f, std::cos(angle / 2.0f));
    const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(GravityOnlyRotationRate(turned, 10.0).y, 0.0f) << "first use";
    // The rate is zero but the identity is still stored at 10.0, so the next call measures 0.1 rad
    // over 0.5 s, which is 0.2. The order of these calls matters.
    EXPECT_EQ(GravityOnlyRotationRate(identity, 10.0).y, 0.0f) << "no time passed: no division by zero";
    const Vector3f rate = GravityOnlyRotationRate(turned, 10.5);
    // The turn about x over half a second, with the sign of the turn.
    EXPECT_NEAR(rate.y, angle / 0.5f, 1e-4f);
    EXPECT_NEAR(rate.x, 0.0f, 1e-5f);
    // The stored time is now 10.5, so the interval is -0.5 and the rate zero.
    EXPECT_EQ(GravityOnlyRotationRate(identity, 10.0).y, 0.0f) << "time going back";
}

TEST_F(SensorsTest, FromToRotationHandlesItsLimits)
{
    // Lengths 2 and 1 differ, but only direction counts after normalising, so this is the
    // identity.
    const Quaternionf same = QuaternionFromToRotation(Vector3f(0, 0, -2), Vector3f(0, 0, -1));
    EXPECT_EQ(same.w, 1.0f);
    const Quaternionf opposite = QuaternionFromToRotation(Vector3f(0, 0, 1), Vector3f(0, 0, -1));
    EXPECT_EQ(opposite.z, 1.0f);
    EXPECT_EQ(opposite.w, 0.0f);
    // A zero vector has no direction to turn from and gives the identity instead of a division by
    // zero.
    EXPECT_EQ(QuaternionFromToRotation(Vector3f(0, 0, 0), Vector3f(0, 0, -1)).w, 1.0f);
    // x to y is 90 degrees about z: half of it is 45 degrees, whose sine and cosine are both the
    // square root of 0.5.
    const Quaternionf quarter = QuaternionFromToRotation(Vector3f(1, 0, 0), Vector3f(0, 1, 0));
    EXPECT_NEAR(quarter.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(quarter.w, std::sqrt(0.5f), 1e-6f);
}
} // namespace
