#pragma once
// Quillo.FloatTween: a float animated from a start to a target value over a duration, played by
// Quillo.ValueTweenRunner<FloatTween>. A value record; copies share the target event. Main thread.
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"

namespace Managed::Quillo
{
// Receives each new value.
struct FloatTweenEvent : VorunEngine::Events::VorunEventOf<float>
{
    void Construct() { VorunEngine::Events::VorunEventOf<float>::Construct(); }
};

struct FloatTween
{
    // Null until the first listener is added.
    FloatTweenEvent* m_Target;
    float m_StartValue;
    float m_TargetValue;
    float m_Duration;
    bool m_IgnoreTimeScale;

    float get_startValue() { return m_StartValue; }
    void set_startValue(float value) { m_StartValue = value; }
    float get_targetValue() { return m_TargetValue; }
    void set_targetValue(float value) { m_TargetValue = value; }
    float get_duration() { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    float GetDuration() { return m_Duration; }
    bool GetIgnoreTimescale() { return m_IgnoreTimeScale; }

    bool ValidTarget() { return m_Target != nullptr; }
    // Makes the target event on first use.
    void AddOnChangedCallback(VorunEngine::Events::ListenerDelegateOf<float>* callback);
    // Invokes the target with the value at progress (clamped to 0..1); nothing without a target.
    void TweenValue(float progress);
};
} // namespace Managed::Quillo
