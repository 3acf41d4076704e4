#pragma once
// VorunEngine.UI.FloatTween: one float fade, a value record run by CoroutineTweenDriver<FloatTween>
// on the component that owns it. Main thread.
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"

namespace Managed::VorunEngine::UI
{
// Receives each tweened value.
struct FloatTweenEvent : Events::VorunEventOf<float>
{
    void Construct() { Events::VorunEventOf<float>::Construct(); }
};

struct FloatTween
{
    // Null until the first listener is added.
    FloatTweenEvent* m_Target;
    float m_From;
    float m_To;
    float m_Duration;
    bool m_UsesUnscaledTime;

    float get_from() { return m_From; }
    void set_from(float value) { m_From = value; }
    float get_to() { return m_To; }
    void set_to(float value) { m_To = value; }
    float get_length() { return m_Duration; }
    void set_length(float value) { m_Duration = value; }
    bool get_useRealTime() { return m_UsesUnscaledTime; }
    void set_useRealTime(bool value) { m_UsesUnscaledTime = value; }

    // The target event is created on first use.
    void AddListener(Events::ListenerDelegateOf<float>* callback);
    bool IsTargetAlive() { return m_Target != nullptr; }
    // Raises the target with the value at progress t (clamped to 0..1); nothing without a target.
    void ApplyAtProgress(float t);
};
} // namespace Managed::VorunEngine::UI
