#pragma once
// Game controllers on this host: none, until the shell's event file or a test attaches one. A
// controller has an extended or a standard gamepad profile, optionally motion (with attitude and
// rotation rate, or gravity only), and a pause control whose handler the application installs.
// Element values are set by whoever drives the controller and read by polling. Main thread.
#include <functional>
#include <memory>
#include <vector>

struct GCControllerAxisInput
{
    float value = 0.0f;
};

struct GCControllerButtonInput
{
    float value = 0.0f;
    bool pressed = false;
    // A button is pressed while its value is above its press point.
    void SetValue(float newValue);
};

// A stick or a d-pad: two axes and the four directions as buttons.
struct GCControllerDirectionPad
{
    GCControllerAxisInput xAxis;
    GCControllerAxisInput yAxis;
    GCControllerButtonInput up;
    GCControllerButtonInput down;
    GCControllerButtonInput left;
    GCControllerButtonInput right;
    // Axes clamped to -1..1; each direction's button takes its share.
    void SetValue(float x, float y);
};

struct GCGamepad
{
    GCControllerDirectionPad dpad;
    GCControllerButtonInput buttonA;
    GCControllerButtonInput buttonB;
    GCControllerButtonInput buttonX;
    GCControllerButtonInput buttonY;
    GCControllerButtonInput leftShoulder;
    GCControllerButtonInput rightShoulder;
};

struct GCExtendedGamepad : GCGamepad
{
    GCControllerDirectionPad leftThumbstick;
    GCControllerDirectionPad rightThumbstick;
    GCControllerButtonInput leftTrigger;
    GCControllerButtonInput rightTrigger;
};

struct GCAcceleration
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct GCQuaternion
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

struct GCMotion
{
    GCAcceleration gravity;
    GCAcceleration userAcceleration;
    GCAcceleration rotationRate;
    GCQuaternion attitude;
    // False on a controller that reports gravity only; older controllers do not answer at all.
    bool hasAttitudeAndRotationRate = true;
    bool answersHasAttitudeAndRotationRate = true;
};

enum class GCControllerProfile
{
    Extended,
    Standard,
};

enum class GCMotionKind
{
    None,
    Full,
    GravityOnly,
    // Full motion on a controller that cannot tell whether it has attitude.
    Unanswered,
};

class GCController
{
  public:
    GCController(GCControllerProfile profile, GCMotionKind motion);

    // The extended profile also answers as a standard gamepad, as on the device.
    GCExtendedGamepad* GetExtendedGamepad() { return m_Extended.get(); }
    GCGamepad* GetGamepad() { return m_Extended != nullptr ? m_Extended.get() : m_Standard.get(); }
    GCMotion* GetMotion() { return m_Motion.get(); }

    using PausedHandler = std::function<void(GCController&)>;
    const PausedHandler& GetControllerPausedHandler() const { return m_PausedHandler; }
    void SetControllerPausedHandler(PausedHandler handler) { m_PausedHandler = std::move(handler); }
    // The pause control was pressed: its handler runs, when one is installed.
    void PressPause();

    // The connected controllers, in connection order.
    static const std::vector<GCController*>& Controllers();
    static GCController& Attach(GCControllerProfile profile, GCMotionKind motion);
    // Removes a connected controller (it no longer answers); null or unknown does nothing.
    static void Detach(GCController* controller);
    static void DetachAll();

  private:
    std::unique_ptr<GCExtendedGamepad> m_Extended;
    std::unique_ptr<GCGamepad> m_Standard;
    std::unique_ptr<GCMotion> m_Motion;
    PausedHandler m_PausedHandler;
};
