/*
 * Keeps the list of attached controllers and turns raw axis and button values into clamped values
 * and pressed states. Attach puts a controller in two lists: Owned keeps it alive, while Connected
 * is what Controllers returns. Neither list has a lock.
 */
#include "Platform/GameController/GCController.h"

#include <algorithm>

namespace
{
constexpr float kPressPoint = 0.5f;

std::vector<std::unique_ptr<GCController>>& Owned()
{
    static std::vector<std::unique_ptr<GCController>> s_Owned;
    return s_Owned;
}

std::vector<GCController*>& Connected()
{
    static std::vector<GCController*> s_Connected;
    return s_Connected;
}
} // namespace

void GCControllerButtonInput::SetValue(float newValue)
{
    value = std::clamp(newValue, 0.0f, 1.0f);
    // Exactly 0.5 is not yet pressed.
    pressed = value > kPressPoint;
}

void GCControllerDirectionPad::SetValue(float x, float y)
{
    xAxis.value = std::clamp(x, -1.0f, 1.0f);
    yAxis.value = std::clamp(y, -1.0f, 1.0f);
    // Each button clamps negative values to 0: x = -0.7 gives left 0.7, pressed, and right 0.
    right.SetValue(xAxis.value);
    left.SetValue(-xAxis.value);
    up.SetValue(yAxis.value);
    down.SetValue(-yAxis.value);
}

GCController::GCController(GCControllerProfile profile, GCMotionKind motion)
{
    if (profile == GCControllerProfile::Extended)
        m_Extended = std::make_unique<GCExtendedGamepad>();
    else
        m_Standard = std::make_unique<GCGamepad>();
    if (motion != GCMotionKind::None)
    {
        m_Motion = std::make_unique<GCMotion>();
        // Unanswered leaves this flag true and clears only the next one.
        m_Motion->hasAttitudeAndRotationRate = motion != GCMotionKind::GravityOnly;
        m_Motion->answersHasAttitudeAndRotationRate = motion != GCMotionKind::Unanswered;
    }
}

void GCController::PressPause()
{
    if (m_PausedHandler)
        m_PausedHandler(*this);
}

const std::vector<GCController*>& GCController::Controllers() { return Connected(); }

GCController& GCController::Attach(GCControllerProfile profile, GCMotionKind motion)
{
    Owned().push_back(std::make_unique<GCController>(profile, motion));
    Connected().push_back(Owned().back().get());
    return *Owned().back();
}

void GCController::Detach(GCController* controller)
{
    std::vector<GCController*>& connected = Connected();
    connected.erase(std::remove(connected.begin(), connected.end(), controller), connected.end());
    // A detached controller is kept until the process ends: a handler may still hold it.
}

void GCController::DetachAll()
{
    // Detached controllers are destroyed here too, so references from Attach end; the pointers go
    // before the objects they point to.
    Connected().clear();
    Owned().clear();
}
