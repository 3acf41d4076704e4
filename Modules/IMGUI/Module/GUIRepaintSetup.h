#pragma once
// The device side of a repaint's clip changes: the viewport over the target, the GUI pixel matrix
// that maps the top clip's coordinates (through the GUI matrix) onto it, and the GUI clip
// rectangle of what can be seen. The target is the active render texture, else the screen. Main
// thread.
class GUIClipStack;
struct GUIEvent;

void PrepareGUIRepaintDrawing(const GUIClipStack& stack, const GUIEvent& event);
