#pragma once
// VorunEngine.UI.ColorTween: one colour fade, a value record run by CoroutineTweenDriver<ColorTween>
// on the component that owns it. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
// Which channels move; the others stay at the start colour's.
enum class ColorTweenChannels : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};

// Receives each tweened colour.
struct ColorTweenEvent : Events::VorunEventOf<Color>
{
    void Construct() { Events::VorunEventOf<Color>::Construct(); }
};

// The colour at progress t (clamped to 0..1) between from and to; the channels that do not move
// keep from's values. Any other code moves all four.
Color LerpTweenChannels(Color from, Color to, float t, ColorTweenChannels channels);

struct ColorTween
{
    // Null until the first listener is added.
    ColorTweenEvent* m_Target;
    Color m_From;
    Color m_To;
    ColorTweenChannels m_Channels;
    float m_Duration;
    bool m_UsesUnscaledTime;

    Color get_from() { return m_From; }
    void set_from(Color value) { m_From = value; }
    Color get_to() { return m_To; }
    void set_to(Color value) { m_To = value; }
    ColorTweenChannels get_channels() { return m_Channels; }
    void set_channels(ColorTweenChannels value) { m_Channels = value; }
    float get_length() { return m_Duration; }
    void set_length(float value) { m_Duration = value; }
    bool get_useRealTime() { return m_UsesUnscaledTime; }
    void set_useRealTime(bool value) { m_UsesUnscaledTime = value; }

    // The target event is created on first use.
    void AddListener(Events::ListenerDelegateOf<Color>* callback);
    bool IsTargetAlive() { return m_Target != nullptr; }
    // Raises the target with the colour at progress t (clamped to 0..1); nothing without a target.
    void ApplyAtProgress(float t);
};
} // namespace Managed::VorunEngine::UI
