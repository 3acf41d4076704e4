/*
 * Runs the button and label logic for whichever event is current in a display's GUI state. A
 * button press makes the control hot, and the matching release clears that and reports a click
 * only if the mouse is still inside. Handled events are marked kUsed so that later controls ignore
 * them, while drawing happens only on repaint.
 */
#include "Modules/IMGUI/Module/GUIControls.h"

#include "Modules/IMGUI/IMGUIScriptingClasses.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Runtime/Primitives/VorunAssert.h"

namespace
{
constexpr uint16_t kSpace = 32;

// Half-open on both axes: with x 10 and width 20, 10 is inside and 30 is not, so two adjoining
// rectangles never both claim a point. An empty rectangle contains nothing.
bool Contains(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}
} // namespace

void SetHotControl(DisplayGUIState& state, int32_t id)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (id != 0)
        InvokeGUIUtilityTakeCapture();
    else
        InvokeGUIUtilityRemoveCapture();
    state.shared.hotControl = id;
}

bool DoButtonControl(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    // Requested before the event type is looked at, so the button takes an id on every pass and
    // the ids of later controls do not shift between event types.
    const int32_t id = state.GetControlID(kButtonHint, 0, &rect);
    GUIEvent& event = state.CurrentEvent();
    switch (state.GetTypeForControl(id))
    {
    case GUIEvent::kMouseDown:
        if (Contains(rect, event.mousePosition))
        {
            SetHotControl(state, id);
            event.type = GUIEvent::kUsed;
        }
        return false;
    case GUIEvent::kMouseUp:
        if (state.shared.hotControl != id)
            return false;
        // Released before the position test, so letting go outside the button also ends the press
        // and uses up the event, only without a click.
        SetHotControl(state, 0);
        event.type = GUIEvent::kUsed;
        if (!Contains(rect, event.mousePosition))
            return false;
        state.changed = 1;
        return true;
    case GUIEvent::kMouseDrag:
        if (state.shared.hotControl == id)
            event.type = GUIEvent::kUsed;
        return false;
    case GUIEvent::kKeyDown:
        if (event.character != kSpace || state.GetKeyboardControl() != id)
            return false;
        event.type = GUIEvent::kUsed;
        state.changed = 1;
        return true;
    case GUIEvent::kRepaint: style.DrawWithControlID(state, rect, content, id, false); return false;
    default: return false;
    }
}

void DoLabelControl(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    if (state.CurrentEvent().type != GUIEvent::kRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    const Vector2f mouse = state.CurrentEvent().mousePosition;
    // The mouse must also be inside the visible clip area, or a label partly scrolled out of view
    // would show its tooltip there. A later label under the mouse replaces the text of an earlier
    // one.
    if (!content.tooltip.empty() && Contains(rect, mouse) && Contains(state.clip.GetVisibleRect(), mouse))
        state.mouseTooltip.assign(content.tooltip);
}
