#pragma once
// Quillo.ColorTween: a colour animated from a start to a target colour over a duration, on all
// channels, on red, green and blue only, or on alpha only. A value record; copies share the
// target event. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"

#include <cstdint>

namespace Managed::Quillo
{
// The channels that change; the others keep the start colour's values.
enum class ColorTweenMode : int32_t
{
    All = 0,
    ColorOnly = 1,
    AlphaOnly = 2,
};

// Receives each new colour.
struct ColorTweenEvent : VorunEngine::Events::VorunEventOf<VorunEngine::Color>
{
    void Construct() { VorunEngine::Events::VorunEventOf<VorunEngine::Color>::Construct(); }
};

struct ColorTween
{
    using Color = VorunEngine::Color;

    // Null until the first listener is added.
    ColorTweenEvent* m_Target;
    Color m_StartColor;
    Color m_TargetColor;
    ColorTweenMode m_TweenMode;
    float m_Duration;
    bool m_IgnoreTimeScale;

    Color get_startColor() { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    float GetDuration() { return m_Duration; }
    bool GetIgnoreTimescale() { return m_IgnoreTimeScale; }

    bool ValidTarget() { return m_Target != nullptr; }
    // Makes the target event on first use.
    void AddOnChangedCallback(VorunEngine::Events::ListenerDelegateOf<Color>* callback);
    // Invokes the target with the colour at progress (clamped to 0..1); nothing without a target.
    void TweenValue(float progress);
};
} // namespace Managed::Quillo
