#pragma once
// The native button and label behind GUI.Button and GUI.Label: what they do with the current
// event of a display's GUI state, and the hot-control changes that tell the managed GUI about
// mouse capture. Main thread.
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/UTF16String.h"

#include <cstdint>

class DisplayGUIState;
struct GUIStyle;

// What a control shows; the texts may refer to managed characters for the length of one call.
struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    // Instance id of the image; 0 for none.
    int32_t image = 0;
};

inline constexpr int32_t kButtonHint = 2001146706;

// A nonzero id takes the capture, 0 removes it, before the id is stored.
void SetHotControl(DisplayGUIState& state, int32_t id);
// True when a press is released over the button or space arrives while it has the keyboard focus.
bool DoButtonControl(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
void DoLabelControl(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
