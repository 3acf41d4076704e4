#pragma once
// Which of a style's eight states a control is drawn with, from the control's flags and the GUI
// state. A state counts as chosen only when it names a background.
#include <cstdint>

struct GUIStyle;

struct GUIStyleStateFlags
{
    bool isHover = false;
    bool isActive = false;
    bool on = false;
    bool hasKeyboardFocus = false;
    // From the display's GUI state: enabled, and the shared hover-allowed flag.
    bool enabled = true;
    bool hoverAllowed = true;
};

// The index into GUIStyle::m_States.
int32_t SelectGUIStyleState(const GUIStyle& style, const GUIStyleStateFlags& flags);
