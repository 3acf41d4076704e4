/*
 * Delivers each GUI event to the behaviours of its display and reports back whether it was used. A
 * dispatch swaps the display's saved keyboard state in, runs the passes and swaps it out again.
 * Behaviours without layout run while the list is walked; those with layout first get a layout
 * pass, which yields their depths, and then the event itself in depth order. Input stops at the
 * first behaviour that uses it, whereas a repaint goes to the whole depth list. The mouse-used
 * flag carries over from one dispatch to the next.
 */
#include "Modules/IMGUI/Module/GUIEventDispatcher.h"

#include "Modules/IMGUI/State/ControlIDList.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int32_t kLayout = 8;
constexpr int32_t kLayoutModeOn = 1;
constexpr int32_t kSkinModeGame = 0;
constexpr int32_t kCursorLocked = 1;
constexpr int32_t kShift = 1;

// Returns 0 for anything but a tab key press, 1 for forward and -1 for backward. The shift
// modifier alone decides the direction, not which of the two characters arrived.
int32_t TabDirection(const GUIEvent& event)
{
    if (event.type != GUIEvent::kKeyDown || (event.character != 9 && event.character != 25))
        return 0;
    return (event.modifiers & kShift) != 0 ? -1 : 1;
}

bool IsKnownDisplay(int32_t displayIndex)
{
    return displayIndex >= 0 && displayIndex < GUIEventDispatcher::kDisplayCount;
}
} // namespace

GUIEventDispatcher::GUIEventDispatcher(DisplayGUIState* const* states, const GUIBehaviourCalls& calls) : m_Calls(calls)
{
    // Copies the pointers, not the states: the caller must keep the states alive as long as the
    // dispatcher.
    std::copy(states, states + kDisplayCount, m_States);
    m_Behaviours.LinkToSelf();
}

GUIEventDispatcher::~GUIEventDispatcher()
{
    // Behaviours outlive the module: their nodes must not point at a freed head.
    while (!m_Behaviours.IsEmptyList())
        static_cast<BehaviourListNode*>(m_Behaviours.next)->RemoveFromList();
}

void GUIEventDispatcher::AddGUIBehaviour(BehaviourListNode& node)
{
    VORUN_ASSERT_MAIN_THREAD();
    node.RemoveFromList();
    // Inserting before the list head appends at the end, so behaviours are visited in the order
    // they were added.
    node.InsertBefore(m_Behaviours);
}

float GUIEventDispatcher::GetLastInputTime(int32_t displayIndex) const
{
    return IsKnownDisplay(displayIndex) ? m_Records.lastInputTime[displayIndex] : 0.0f;
}

void GUIEventDispatcher::SendQueuedEvents(GUIEventManager& queue, float realTime)
{
    SendQueuedGUIEvents(
        queue, m_Records, realTime,
        [](GUIEvent& event, void* self) { static_cast<GUIEventDispatcher*>(self)->DispatchGUIEvent(event, true); },
        this);
}

void GUIEventDispatcher::RepaintDisplay(int32_t displayIndex)
{
    if (!IsKnownDisplay(displayIndex))
        return;
    // Works on a copy, so the recorded event keeps its own type.
    GUIEvent repaint(m_Records.lastEvent[displayIndex]);
    repaint.type = GUIEvent::kRepaint;
    repaint.displayIndex = displayIndex;
    DispatchGUIEvent(repaint, false);
}

// The exchange is its own inverse, so the same call serves before and after the passes. With 5
// saved and 0 in the state, the first call gives the state 5 and saves 0; the second puts back 0
// and saves whatever control has the focus by then.
void GUIEventDispatcher::SwapSavedState(DisplayGUIState& state, SavedDisplayState& saved)
{
    const int32_t keyboardControl = state.GetKeyboardControl();
    state.SetKeyboardControl(saved.keyboardControl);
    saved.keyboardControl = keyboardControl;
    std::swap(state.keyboardFocusVisible, saved.keyboardFocusVisible);
    state.SwapNamedControls(saved.namedControls);
}

void GUIEventDispatcher::DispatchGUIEvent(GUIEvent& event, bool isInput)
{
    VORUN_ASSERT_MAIN_THREAD();
    // The shell only queues displays 0 to 7.
    if (!IsKnownDisplay(event.displayIndex))
        return;
    // Without GUI behaviours nothing reaches managed code: a project without the GUI's assembly
    // runs no part of it.
    if (m_Behaviours.IsEmptyList())
    {
        m_MouseUsed = false;
        return;
    }
    const int32_t display = event.displayIndex;
    DisplayGUIState& state = *m_States[display];
    m_Calls.makeMasterEventCurrent(display);
    state.CurrentEvent() = event;
    m_DisplayStack.push_back(display);
    SwapSavedState(state, m_Saved[display]);
    state.pixelsPerPoint = 1.0f;

    RunPasses(state, event, isInput);

    SwapSavedState(state, m_Saved[display]);
    m_DisplayStack.pop_back();
}

void GUIEventDispatcher::RunPasses(DisplayGUIState& state, GUIEvent& event, bool isInput)
{
    const int32_t display = event.displayIndex;
    if (m_Calls.cursorLockMode() == kCursorLocked)
        state.CurrentEvent().mousePosition = Vector2f(-10000.0f, -10000.0f);
    const int32_t tabDirection = TabDirection(state.CurrentEvent());
    // Type and tab direction are taken now because a behaviour that uses the event overwrites its
    // type.
    const int32_t type = state.CurrentEvent().type;

    // Each node goes back into the list as it is visited, so behaviours may join or leave meanwhile.
    std::vector<int32_t> entries;
    bool used = false;
    BehaviourListLink visiting;
    visiting.LinkToSelf();
    if (!m_Behaviours.IsEmptyList())
    {
        // Moves the whole chain to a local head: the first and last node are pointed at it and the
        // member list is left empty. Behaviours added during the walk join the member list and are
        // not visited this time.
        visiting.next = m_Behaviours.next;
        visiting.previous = m_Behaviours.previous;
        visiting.next->previous = &visiting;
        visiting.previous->next = &visiting;
        m_Behaviours.LinkToSelf();
    }
    while (!visiting.IsEmptyList())
    {
        auto* node = static_cast<BehaviourListNode*>(visiting.next);
        // Relinked before any managed code runs, since that code may remove the node. It also
        // shortens the local list by one each time, which ends the loop.
        node->RemoveFromList();
        node->InsertBefore(m_Behaviours);
        const GUIBehaviourInfo info = m_Calls.describe(*node);
        // A mask of 5 has bits 0 and 2 set, so on display 1 the test is 5 & 2 = 0 and the
        // behaviour is skipped.
        if ((info.displayMask & (1 << display)) == 0)
            continue;
        if (info.useGUILayout)
            entries.push_back(info.instanceID);
        else if (!used)
            used = m_Calls.runGUI(info.instanceID, 0, kSkinModeGame, display);
    }

    m_DepthList.clear();
    if (!entries.empty())
    {
        // May already be kUsed from a behaviour without layout; it is put back after the layout
        // pass.
        const int32_t ownType = state.CurrentEvent().type;
        state.CurrentEvent().type = kLayout;
        for (int32_t instanceID : entries)
        {
            // An OnGUI call that ran earlier may have destroyed this object.
            if (instanceID != 0 && !m_Calls.isAlive(instanceID))
                continue;
            m_Calls.runGUI(instanceID, kLayoutModeOn, kSkinModeGame, display);
            m_DepthList.push_back(DepthNode{state.depthKey, instanceID});
        }
        // Stable, so behaviours of equal depth keep their list order: depths 0, -1, 0 become -1,
        // then the first 0, then the second.
        std::stable_sort(m_DepthList.begin(), m_DepthList.end(),
                         [](const DepthNode& a, const DepthNode& b) { return a.depth < b.depth; });
        state.CurrentEvent().type = ownType;
    }

    if (!isInput)
    {
        state.mouseUsed = 0;
        m_MouseUsed = false;
        // Back to front: the lowest depth is drawn last and ends up on top. Input walks the list
        // the other way, so the topmost behaviour gets the event first.
        for (auto it = m_DepthList.rbegin(); it != m_DepthList.rend(); ++it)
            m_Calls.runGUI(it->instanceID, kLayoutModeOn, kSkinModeGame, display);
    }
    else
    {
        state.mouseUsed = m_MouseUsed ? 1 : 0;
        for (size_t i = 0; i < m_DepthList.size() && !used; ++i)
            used = m_Calls.runGUI(m_DepthList[i].instanceID, kLayoutModeOn, kSkinModeGame, display);
        // A press that no behaviour used takes the keyboard focus away from the current control.
        // The original type is compared, as the current one may have changed.
        if (type == GUIEvent::kMouseDown && !used)
            state.SetKeyboardControl(0);
        if ((type == GUIEvent::kMouseDown || type == GUIEvent::kMouseUp) && used)
            state.mouseUsed = 1;
    }

    // Tab moves the focus only if no behaviour used the key itself, and only among behaviours with
    // layout.
    if (tabDirection != 0 && !used && !m_DepthList.empty())
        CycleKeyboardControl(state, tabDirection == 1);

    m_MouseUsed = state.mouseUsed != 0;
    if (m_MouseUsed)
        m_Calls.setMouseMoved();
    // Only the type goes back to the caller, which is how it learns that the event was used.
    event.type = state.CurrentEvent().type;
}

void GUIEventDispatcher::CycleKeyboardControl(DisplayGUIState& state, bool forward)
{
    // Sized in full before any address is taken: growing the vector later would invalidate the
    // pointers. Behaviours without a list are left out, and the others stay in depth order.
    std::vector<ControlIDList> lists(m_DepthList.size());
    std::vector<ControlIDList*> pointers;
    for (size_t i = 0; i < m_DepthList.size(); ++i)
    {
        if (m_Calls.loadIDList(m_DepthList[i].instanceID, lists[i]))
            pointers.push_back(&lists[i]);
    }
    state.CycleKeyboardControl(pointers.data(), pointers.size(), forward);
}
