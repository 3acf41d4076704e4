/*
 * Holds the palette as a plain value: getters return copies and setters store what they are given,
 * without clamping or notifying anyone. Every form of comparison ends in op_Equality.
 */
#pragma once
// VorunEngine.UI.StateColors: the tint of each visual state of a selectable, a multiplier applied
// to all four channels, and the fade time. Colours compare approximately, the two floats exactly.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"

namespace Managed::VorunEngine::UI
{
// Value-initialising with StateColors{} gives a multiplier and fade time of 0, not the usable
// palette; start from get_Default for that.
struct StateColors
{
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_TintMultiplier;
    float m_FadeDuration;

    static StateColors get_Default();
    // Returns a copy, so changing the result leaves the palette as it was; write it back through
    // the setter.
    Color get_normalColor() { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    float get_tintMultiplier() { return m_TintMultiplier; }
    void set_tintMultiplier(float value) { m_TintMultiplier = value; }
    float get_fadeDuration() { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }

    bool Equals(System::Object* other);
    bool Equals(StateColors other) { return op_Equality(*this, other); }
    int32_t GetHashCode();
    static bool op_Equality(StateColors a, StateColors b);
    static bool op_Inequality(StateColors a, StateColors b) { return !op_Equality(a, b); }
    // Lets native code compare with ==, under the same rule as the registered op_Equality.
    bool operator==(const StateColors& other) const { return op_Equality(*this, other); }
};
} // namespace Managed::VorunEngine::UI
