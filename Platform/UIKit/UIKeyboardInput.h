#pragma once
// The keyboard's input on this host, from the event file: typed text goes into the text input
// that holds the keyboard focus (as the keyboard's own insertion: the input's delegate may refuse
// or change it), the return key asks a one-line field's delegate and types a line break into a
// multi-line view, and the toolbar buttons are those of the focused input's toolbar (its
// accessory view, or the bar it sits in). Without a focused input nothing happens. Main thread.
#include "Platform/UIKit/ShellEventScript.h"

// KeyboardType, KeyboardReturn and KeyboardToolbar events; false when nothing took it.
bool DeliverKeyboardEvent(const ShellEvent& event);
