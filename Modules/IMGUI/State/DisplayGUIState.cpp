/*
 * Gives controls their ids, filters the event types they see and moves the keyboard focus between
 * them. BeginOnGUI installs a behaviour's ControlIDList, GetControlID replays or extends it, and
 * EndOnGUI detaches it. During a key-down pass GetControlID also notes the focusable neighbours of
 * the keyboard control in the list; CycleKeyboardControl reads those notes afterwards, so its
 * lists must have just run such a pass. Ids come from a counter in the shared state, while the
 * keyboard control and the control names belong to one display.
 */
#include "Modules/IMGUI/State/DisplayGUIState.h"

#include "Modules/IMGUI/State/ControlIDList.h"
#include "Runtime/Primitives/VorunAssert.h"

namespace
{
// Event types by number where GUIEvent names none.
constexpr int32_t kKeyUp = 5;
constexpr int32_t kLayout = 8;
constexpr int32_t kDragUpdated = 9;
constexpr int32_t kDragPerform = 10;
constexpr int32_t kType16 = 16;
constexpr int32_t kType20 = 20;
constexpr int32_t kType21 = 21;

bool IsMouseType(int32_t type)
{
    return (type >= GUIEvent::kMouseDown && type <= GUIEvent::kMouseDrag) || type == kType20 || type == kType21;
}

// Unlike mouse types, these still reach the keyboard control when another control is hot and the
// mouse is outside the clip.
bool IsKeyOrWheelType(int32_t type)
{
    return type == GUIEvent::kKeyDown || type == kKeyUp || type == GUIEvent::kScrollWheel;
}

// The types a mouse outside the clip hides from every control.
bool NeedsMouseInClip(int32_t type)
{
    return type == GUIEvent::kMouseDown || type == GUIEvent::kMouseUp || type == kDragUpdated || type == kDragPerform ||
           type == kType16;
}
} // namespace

DisplayGUIState::DisplayGUIState(int32_t index, GUISharedState& sharedState)
    : shared(sharedState), event(index), displayIndex(index)
{
}

void DisplayGUIState::BeginOnGUI(ControlIDList& list)
{
    VORUN_ASSERT_MAIN_THREAD();
    idList = &list;
    color = backgroundColor = contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    enabled = 1;
    changed = 0;
    depthKey = 1;
    list.cursor = 0;
    // The entries and the first and last ids ever allocated are left alone; clearing the entries
    // would give every control a new id.
    list.firstFocusable = list.lastFocusable = list.previousFocusable = list.nextFocusable = -1;
    list.hasKeyboardControl = false;
    list.tabState = ControlIDList::kTabSearching;
    ++nestingDepth;
}

void DisplayGUIState::EndOnGUI()
{
    VORUN_ASSERT_MAIN_THREAD();
    // A name that no control took must not pass to the first control of the next OnGUI.
    m_NextControlName.reset();
    mouseTooltip = UTF16String();
    keyboardTooltip = UTF16String();
    idList = nullptr;
    --nestingDepth;
}

int32_t DisplayGUIState::GetControlID(int32_t hint, int32_t focusType, const Rectf* rect)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (idList == nullptr)
        return shared.nextPermanentId++;
    // A used event gets no id and leaves the cursor and a pending name untouched.
    if (m_CurrentEvent->type == GUIEvent::kUsed)
        return -1;
    const bool focusable = focusType == 1 || focusType > 2;

    ControlIDList& list = *idList;
    int32_t id = 0;
    // The search only goes forward. With stored hints 11, 22 and 33, asking for 33 moves the
    // cursor to 3, so a later 11 finds nothing and is appended with a new id.
    for (size_t i = list.cursor; i < list.entries.size(); ++i)
    {
        if (list.entries[i].hint == hint)
        {
            list.cursor = i + 1;
            id = list.entries[i].id;
            break;
        }
    }
    if (id == 0)
    {
        id = shared.nextPermanentId++;
        ControlIDEntry& entry = list.entries.emplace_back();
        entry.hint = hint;
        entry.id = id;
        entry.focusable = focusable ? 1 : 0;
        list.cursor = list.entries.size();
        if (focusable)
        {
            if (list.firstFocusableEver == -1)
                list.firstFocusableEver = id;
            list.lastFocusableEver = id;
        }
    }
    // Both paths above leave the cursor one past this control's entry. A layout event keeps the
    // rectangle already stored.
    if (rect != nullptr && focusable && m_CurrentEvent->type != kLayout)
        list.entries[list.cursor - 1].rect = *rect;

    if (m_CurrentEvent->type == GUIEvent::kKeyDown && enabled != 0)
        RecordTabStop(id, focusable);

    if (m_NextControlName.has_value())
    {
        // An id keeps one name at most, so older names for it are erased first.
        for (auto it = m_NamedControls.begin(); it != m_NamedControls.end();)
            it = it->second.id == id ? m_NamedControls.erase(it) : std::next(it);
        m_NamedControls[*m_NextControlName] = NamedControl{id, -1};
        m_NextControlName.reset();
    }
    return id;
}

void DisplayGUIState::RecordTabStop(int32_t id, bool focusable)
{
    ControlIDList& list = *idList;
    if (!focusable)
    {
        // A focused control that is no tab stop still marks the place after which the next
        // focusable one is taken.
        if (id == m_KeyboardControl)
        {
            list.tabState = ControlIDList::kTabFoundKeyboardControl;
            list.hasKeyboardControl = true;
        }
        return;
    }
    if (list.tabState == ControlIDList::kTabFoundKeyboardControl)
    {
        list.nextFocusable = id;
        list.tabState = ControlIDList::kTabFoundNext;
    }
    else if (list.tabState == ControlIDList::kTabSearching)
    {
        if (list.firstFocusable == -1)
            list.firstFocusable = id;
        if (id == m_KeyboardControl)
        {
            list.tabState = ControlIDList::kTabFoundKeyboardControl;
            list.hasKeyboardControl = true;
        }
        else
            list.previousFocusable = id;
    }
    list.lastFocusable = id;
}

int32_t DisplayGUIState::FilterEventType(int32_t type) const
{
    if (enabled == 0)
        return type == GUIEvent::kRepaint || type == kLayout || type == GUIEvent::kUsed ? type : GUIEvent::kIgnore;
    if (!clip.IsMouseInClip() && NeedsMouseInClip(type))
        return GUIEvent::kIgnore;
    return type;
}

int32_t DisplayGUIState::FilterTypeForControl(int32_t type, int32_t controlID) const
{
    const int32_t hot = shared.hotControl;
    if (hot == 0)
        return FilterEventType(type);
    const bool mouseType = IsMouseType(type);
    // Types outside both groups, such as repaint and layout, pass here even when the GUI is
    // disabled.
    if (!mouseType && !IsKeyOrWheelType(type))
        return type;
    if (enabled == 0)
        return GUIEvent::kIgnore;
    if (clip.IsMouseInClip() || controlID == hot || (!mouseType && controlID == m_KeyboardControl))
        return type;
    return GUIEvent::kIgnore;
}

void DisplayGUIState::CycleKeyboardControl(ControlIDList* const* lists, size_t count, bool forward)
{
    VORUN_ASSERT_MAIN_THREAD();
    size_t found = count;
    for (size_t i = 0; i < count; ++i)
    {
        if (lists[i]->hasKeyboardControl)
        {
            found = i;
            break;
        }
    }
    int32_t next = -1;
    // The neighbour is -1 when the focused control has no tab stop beyond it in that direction
    // within its own list.
    if (found != count)
        next = forward ? lists[found]->nextFocusable : lists[found]->previousFocusable;
    if (next == -1 && count != 0)
    {
        // Cyclically from the list after (or before) the focused one, ending with that list itself.
        size_t index = found != count ? found : (forward ? count - 1 : 0);
        for (size_t step = 0; step < count && next == -1; ++step)
        {
            // Adding count - 1 steps back without an unsigned wrap: with two lists, index 0 goes
            // to (0 + 2 - 1) % 2 = 1.
            index = forward ? (index + 1) % count : (index + count - 1) % count;
            next = forward ? lists[index]->firstFocusable : lists[index]->lastFocusable;
        }
    }
    SetKeyboardControl(next == -1 ? 0 : next);
}
