/*
 * Keeps the motion manager, the button key codes, the pause flags and the last attitude in one
 * global that the functions here share without locking. Starting creates the manager that the
 * accelerometer update and the gyroscope answer depend on. A joystick update looks up the
 * framework and key codes on first use, clears the aggregate flags, polls the controllers, which
 * OR their buttons into those flags, and then sends the aggregates as keys. The clear must
 * therefore come before the polling and the send after it.
 */
#include "Classes/iPhone_Sensors.h"

#include "Classes/ShellSettings.h"
#include "Classes/Touches/AccelerationEvents.h"
#include "Classes/Touches/TouchInput.h"
#include "Classes/VorunAppController.h"
#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/GameController/GCController.h"
#include "Platform/GameController/GCFrameworkBundle.h"
#include "Runtime/Input/InputKeyNames.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <chrono>
#include <cmath>
#include <memory>

namespace
{
// Vectors shorter than this count as having no direction, which keeps QuaternionFromToRotation
// from dividing by a length near zero.
constexpr float kEpsilon = 1.1920929e-7f;
// Cosine from which two directions count as parallel. Its negative bounds the other end, where 1 +
// d, and with it the divisor s in QuaternionFromToRotation, would approach zero.
constexpr float kDotLimit = 0.999999f;
// Controllers at index 4 and above have no pause flag; their other buttons are still reported.
constexpr int32_t kPausableControllers = 4;

// One aggregate "joystick button %d" key: the code is resolved once, the pressed flag is rebuilt
// on each update.
struct JoystickButtonState
{
    int32_t keyCode = 0;
    bool pressed = false;
};

// What lasts between calls, apart from g_SensorClock, so assigning a fresh SensorState resets the
// sensors but leaves the clock in place.
struct SensorState
{
    // Set from VorunCoreMotionStart until VorunCoreMotionStop, even when a missing accelerometer
    // or a frequency of 0 leaves it idle.
    std::unique_ptr<CMMotionManager> motionManager;
    bool joysticksInitialised = false;
    bool gameControllerClass = false;
    JoystickButtonState joystickButtons[BTN_COUNT];
    // Indexed by position in GCController::Controllers(); the pause handler flips an entry and the
    // next poll of that controller clears it.
    bool controllerPaused[kPausableControllers] = {};
    Quaternionf previousAttitude{0.0f, 0.0f, 0.0f, 1.0f};
    // 0.0 means that no previous attitude has been stored yet.
    double previousAttitudeTime = 0.0;
    bool gyroFeature = false;
};
SensorState g_Sensors;
double (*g_SensorClock)() = nullptr;

// This clock can be set back; GravityOnlyRotationRate then sees a negative interval and returns a
// zero rate.
double WallClockSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SensorNow() { return g_SensorClock != nullptr ? g_SensorClock() : WallClockSeconds(); }

void VorunSetJoystickPosition(int32_t joystick, int32_t axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxis(joystick, axis, value);
}

void VorunSetKeyState(int32_t keyCode, bool pressed)
{
    InputManager* input = GetInputManagerPtr();
    // A name without a key (0) sets nothing.
    if (input != nullptr && keyCode > 0)
        input->SetKeyState(keyCode, pressed);
}

// joystick is one-based here. The controller's own key is set at once, but the aggregate is only
// ORed, so a later controller with the button up cannot release one that an earlier controller
// holds. buttonNum indexes the array unchecked and must stay below BTN_COUNT.
void ReportAggregatedJoystickButton(int32_t joystick, int32_t buttonNum, bool pressed)
{
    VorunSetKeyState(StringToKey(FormatString("joystick %d button %d", joystick, buttonNum)), pressed);
    g_Sensors.joystickButtons[buttonNum].pressed |= pressed;
}

// The button number doubles as the axis number: a right trigger at 0.75 gives axis 11 the value
// 0.75, while key 11 follows its pressed flag.
void ReportJoystickButton(int32_t controller, int32_t buttonNum, const GCControllerButtonInput& button)
{
    ReportAggregatedJoystickButton(controller + 1, buttonNum, button.pressed);
    VorunSetJoystickPosition(controller + 1, buttonNum, button.value);
}

// Fills three consecutive axes: first = 15 writes 15, 16 and 17.
void ReportJoystickVector(int32_t controller, int32_t first, float x, float y, float z)
{
    VorunSetJoystickPosition(controller + 1, first, x);
    VorunSetJoystickPosition(controller + 1, first + 1, y);
    VorunSetJoystickPosition(controller + 1, first + 2, z);
}

// Numbers run clockwise from up: 4 up, 5 right, 6 down, 7 left.
void ReportDirectionButtons(int32_t controller, const GCControllerDirectionPad& pad)
{
    ReportJoystickButton(controller, 4, pad.up);
    ReportJoystickButton(controller, 5, pad.right);
    ReportJoystickButton(controller, 6, pad.down);
    ReportJoystickButton(controller, 7, pad.left);
}

// Serves both gamepad profiles. Numbers 10 and 11 are left out here because PollController gives
// them to the extended profile's triggers.
void ReportFaceButtons(int32_t controller, const GCGamepad& pad)
{
    ReportJoystickButton(controller, 14, pad.buttonA);
    ReportJoystickButton(controller, 13, pad.buttonB);
    ReportJoystickButton(controller, 12, pad.buttonY);
    ReportJoystickButton(controller, 15, pad.buttonX);
    ReportJoystickButton(controller, 8, pad.leftShoulder);
    ReportJoystickButton(controller, 9, pad.rightShoulder);
}

// Runs on the first joystick update only, so a framework that is missing then stays missing until
// the state is reset.
void VorunInitJoysticks()
{
    // Without the framework no controller is ever seen, and that is no error.
    std::unique_ptr<GCFrameworkBundle> framework = GCFrameworkBundle::BundleWithPath(kGameControllerFrameworkPath);
    g_Sensors.gameControllerClass =
        framework != nullptr && framework->Load() && framework->HasClassNamed("GCController");
    for (int32_t n = 0; n < BTN_COUNT; ++n)
        g_Sensors.joystickButtons[n] = {StringToKey(FormatString("joystick button %d", n)), false};
    g_Sensors.joysticksInitialised = true;
}

void InstallPauseHandler(GCController& controller)
{
    // The handler looks up the controller's index when it is called, by address, so the flag
    // follows the controller's current place in the list.
    controller.SetControllerPausedHandler(
        [](GCController& paused)
        {
            const std::vector<GCController*>& controllers = GCController::Controllers();
            for (size_t i = 0; i < controllers.size(); ++i)
                if (controllers[i] == &paused && i < kPausableControllers)
                    g_Sensors.controllerPaused[i] = !g_Sensors.controllerPaused[i];
        });
}

void ReportMotion(int32_t i, GCMotion& motion)
{
    Vector3f rate;
    Quaternionf attitude;
    // Only a motion object that answers the query with no takes the gravity branch; one that
    // cannot answer is read as having both values.
    if (!motion.answersHasAttitudeAndRotationRate || motion.hasAttitudeAndRotationRate)
    {
        rate = Vector3f(static_cast<float>(motion.rotationRate.x), static_cast<float>(motion.rotationRate.y),
                        static_cast<float>(motion.rotationRate.z));
        attitude = Quaternionf(static_cast<float>(motion.attitude.x), static_cast<float>(motion.attitude.y),
                               static_cast<float>(motion.attitude.z), static_cast<float>(motion.attitude.w));
    }
    else
    {
        const Vector3f gravity(static_cast<float>(motion.gravity.x), static_cast<float>(motion.gravity.y),
                               static_cast<float>(motion.gravity.z));
        // The attitude is the turn that takes measured gravity to (0, 0, -1), so gravity already
        // along -z gives the identity with w = 1.
        attitude = QuaternionFromToRotation(gravity, Vector3f(0.0f, 0.0f, -1.0f));
        // This also replaces the stored attitude and time, so a second call for the same sample
        // would measure from this one.
        rate = GravityOnlyRotationRate(attitude, SensorNow());
    }
    ReportJoystickVector(i, 15, static_cast<float>(motion.gravity.x), static_cast<float>(motion.gravity.y),
                         static_cast<float>(motion.gravity.z));
    ReportJoystickVector(i, 18, static_cast<float>(motion.userAcceleration.x),
                         static_cast<float>(motion.userAcceleration.y), static_cast<float>(motion.userAcceleration.z));
    ReportJoystickVector(i, 21, rate.x, rate.y, rate.z);
    ReportJoystickVector(i, 24, attitude.x, attitude.y, attitude.z);
    VorunSetJoystickPosition(i + 1, 27, attitude.w);
}

void PollController(int32_t i, GCController& controller)
{
    // Checked on each poll, so a controller that connects later gets its handler the first time it
    // is polled.
    if (!controller.GetControllerPausedHandler())
        InstallPauseHandler(controller);
    // The extended profile is asked first because such a controller also offers a plain gamepad,
    // whose pad would otherwise take axes 0 and 1 from the left stick.
    if (GCExtendedGamepad* pad = controller.GetExtendedGamepad())
    {
        VorunSetJoystickPosition(i + 1, 0, pad->leftThumbstick.xAxis.value);
        // Up is negative on the engine's axis: a stick pushed fully up reads 1.0 and is reported
        // as -1.0.
        VorunSetJoystickPosition(i + 1, 1, -pad->leftThumbstick.yAxis.value);
        VorunSetJoystickPosition(i + 1, 2, pad->rightThumbstick.xAxis.value);
        VorunSetJoystickPosition(i + 1, 3, -pad->rightThumbstick.yAxis.value);
        ReportDirectionButtons(i, pad->dpad);
        ReportFaceButtons(i, *pad);
        ReportJoystickButton(i, 10, pad->leftTrigger);
        ReportJoystickButton(i, 11, pad->rightTrigger);
    }
    else if (GCGamepad* gamepad = controller.GetGamepad())
    {
        VorunSetJoystickPosition(i + 1, 0, gamepad->dpad.xAxis.value);
        VorunSetJoystickPosition(i + 1, 1, -gamepad->dpad.yAxis.value);
        ReportDirectionButtons(i, gamepad->dpad);
        ReportFaceButtons(i, *gamepad);
    }
    if (GCMotion* motion = controller.GetMotion())
        ReportMotion(i, *motion);
    // Past the last pausable index there is no flag and button 0 is reported as up. Otherwise the
    // flag is cleared after the report, so one press lasts a single update.
    bool* paused = i < kPausableControllers ? &g_Sensors.controllerPaused[i] : nullptr;
    ReportAggregatedJoystickButton(i + 1, 0, paused != nullptr && *paused);
    if (paused != nullptr)
        *paused = false;
}
} // namespace

void RotateAccelerationToOrientation(int32_t orientation, float& x, float& y)
{
    // Both inputs are copied because x is overwritten before y is computed. For orientation 3,
    // (0.5, 0.25) becomes (-0.25, 0.5); values other than 2, 3 and 4 change nothing.
    const float inX = x;
    const float inY = y;
    switch (orientation)
    {
    case 2:
        x = -inX;
        y = -inY;
        break;
    case 3:
        x = -inY;
        y = inX;
        break;
    case 4:
        x = inY;
        y = -inX;
        break;
    default: break;
    }
}

Quaternionf QuaternionFromToRotation(const Vector3f& from, const Vector3f& to)
{
    const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < kEpsilon || toLength < kEpsilon)
        return identity;
    const Vector3f a = from / fromLength;
    const Vector3f b = to / toLength;
    const float d = Dot(a, b);
    if (d >= kDotLimit)
        return identity;
    if (d < -kDotLimit)
        return Quaternionf(0.0f, 0.0f, 1.0f, 0.0f);
    // s is twice the cosine of half the angle, so Cross / s has the length of the half-angle sine
    // and s / 2 is w. For perpendicular inputs d = 0, s = 1.414, and both the axis length and w
    // are 0.707.
    const float s = std::sqrt((1.0f + d) * 2.0f);
    const Vector3f axis = Cross(a, b) / s;
    Quaternionf q(axis.x, axis.y, axis.z, s / 2.0f);
    // Normalising again removes the rounding error of the steps above.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

Vector3f GravityOnlyRotationRate(const Quaternionf& attitude, double now)
{
    // The old attitude is copied before it is overwritten, and the new one is stored before the
    // early return, so a call that yields zero still starts the next interval.
    const Quaternionf p = g_Sensors.previousAttitude;
    const double interval = now - g_Sensors.previousAttitudeTime;
    const bool firstUse = g_Sensors.previousAttitudeTime == 0.0;
    g_Sensors.previousAttitude = attitude;
    g_Sensors.previousAttitudeTime = now;
    if (firstUse || !(interval > 0.0))
        return Vector3f(0.0f, 0.0f, 0.0f);
    // conj(p) / |p|² ⊗ attitude.
    const float norm = p.x * p.x + p.y * p.y + p.z * p.z + p.w * p.w;
    const Quaternionf c(-p.x / norm, -p.y / norm, -p.z / norm, p.w / norm);
    const Quaternionf& q = attitude;
    // The turn from the previous attitude to this one, as the product c ⊗ q.
    const Quaternionf d(c.w * q.x + c.x * q.w + c.y * q.z - c.z * q.y, c.w * q.y - c.x * q.z + c.y * q.w + c.z * q.x,
                        c.w * q.z + c.x * q.y - c.y * q.x + c.z * q.w, c.w * q.w - c.x * q.x - c.y * q.y - c.z * q.z);
    // e1 is the angle about y, e2 about x and e3 about z, and the result keeps that order: 0.1 rad
    // about x in 0.5 s gives y = 0.2.
    const float e1 = std::atan2(2.0f * (d.w * d.y + d.x * d.z), 1.0f - 2.0f * (d.x * d.x + d.y * d.y));
    // Rounding can push the sine just past 1, where asin would return NaN.
    const float e2 = std::asin(std::clamp(2.0f * (d.w * d.x - d.y * d.z), -1.0f, 1.0f));
    const float e3 = std::atan2(2.0f * (d.y * d.x + d.w * d.z), 1.0f - 2.0f * (d.x * d.x + d.z * d.z));
    const float scale = static_cast<float>(1.0 / interval);
    return Vector3f(e1 * scale, e2 * scale, e3 * scale);
}

// A second call does nothing while the manager exists, so a changed frequency takes effect only
// after a stop.
void VorunCoreMotionStart()
{
    if (g_Sensors.motionManager != nullptr)
        return;
    g_Sensors.motionManager = std::make_unique<CMMotionManager>();
    if (!g_Sensors.motionManager->IsAccelerometerAvailable())
        return;
    // Zero or less leaves the updates off and keeps the interval below from dividing by zero; 60
    // gives 1/60 s.
    const int32_t frequency = VorunAccelerometerFrequency();
    if (frequency <= 0)
        return;
    g_Sensors.motionManager->SetAccelerometerUpdateInterval(1.0f / static_cast<float>(frequency));
    g_Sensors.motionManager->StartAccelerometerUpdates();
}

void VorunCoreMotionStop()
{
    if (g_Sensors.motionManager == nullptr)
        return;
    g_Sensors.motionManager->StopGyroUpdates();
    g_Sensors.motionManager->StopDeviceMotionUpdates();
    g_Sensors.motionManager->StopAccelerometerUpdates();
    g_Sensors.motionManager.reset();
}

void VorunUpdateAccelerometer()
{
    if (g_Sensors.motionManager == nullptr)
        return;
    const CMAccelerometerData* data = g_Sensors.motionManager->AccelerometerData();
    if (data == nullptr)
        return;
    float x = static_cast<float>(data->acceleration.x);
    float y = static_cast<float>(data->acceleration.y);
    const float z = static_cast<float>(data->acceleration.z);
    const VorunAppController* controller = CurrentAppController();
    RotateAccelerationToOrientation(controller != nullptr ? controller->GetContentOrientation() : 0, x, y);
    VorunReportAcceleration(x, y, z, data->timestamp);
}

void VorunUpdateJoystickData()
{
    if (!g_Sensors.joysticksInitialised)
        VorunInitJoysticks();
    for (JoystickButtonState& button : g_Sensors.joystickButtons)
        button.pressed = false;
    if (g_Sensors.gameControllerClass)
        for (size_t i = 0; i < GCController::Controllers().size(); ++i)
            PollController(static_cast<int32_t>(i), *GCController::Controllers()[i]);
    // Runs without the framework too, when the aggregates are all sent as up.
    for (const JoystickButtonState& button : g_Sensors.joystickButtons)
        VorunSetKeyState(button.keyCode, button.pressed);
}

// False before the start and after the stop, whatever the hardware has.
bool VorunIsGyroAvailable() { return g_Sensors.motionManager != nullptr && g_Sensors.motionManager->IsGyroAvailable(); }
bool VorunIsHeadingAvailable() { return false; }

namespace
{
// Static lifetime keeps the pointer passed to SetDeviceCapabilitySource valid for the whole run.
const DeviceCapabilitySource kCapabilitySource{&VorunIsGyroAvailable, &VorunIsHeadingAvailable,
                                               &VorunIsMultiTouchEnabled, &VorunIsTouchPressureSupported};
} // namespace

void InstallDeviceCapabilitySource() { SetDeviceCapabilitySource(&kCapabilitySource); }

void VorunRegisterFeatures()
{
    g_Sensors.gyroFeature = false;
    SetPreciseStylusInput(false);
}

void SetSensorClockForTesting(double (*now)()) { g_SensorClock = now; }
void ResetSensorsForTesting()
{
    // Updates are stopped through the manager before the state is replaced; the next joystick
    // update then looks for the framework afresh.
    VorunCoreMotionStop();
    g_Sensors = SensorState();
}
