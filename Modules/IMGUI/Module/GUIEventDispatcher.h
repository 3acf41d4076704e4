#pragma once
// Turns GUI events into OnGUI calls: the list of behaviours with an OnGUI method, the queued
// events handed over once per frame, one repaint per display and frame, and per event a layout
// pass followed by the event pass in depth order, then tab navigation. What it needs of a
// behaviour comes through GUIBehaviourCalls, so the order of calls does not depend on the
// script runtime. Main thread.
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Modules/IMGUI/State/QueuedGUIEvents.h"
#include "Runtime/BaseClasses/BehaviourListNode.h"
#include "Runtime/Input/GUIEvent.h"

#include <cstdint>
#include <map>
#include <vector>

class GUIEventManager;
struct ControlIDList;

struct GUIBehaviourInfo
{
    int32_t instanceID = 0;
    // Bit n: the behaviour draws on display n.
    int32_t displayMask = 1;
    bool useGUILayout = true;
};

struct GUIBehaviourCalls
{
    GUIBehaviourInfo (*describe)(BehaviourListNode& node);
    // False when the object of a nonzero instance id is gone.
    bool (*isAlive)(int32_t instanceID);
    // The behaviour's OnGUI for the state's current event; true when the event was used.
    bool (*runGUI)(int32_t instanceID, int32_t layoutMode, int32_t skinMode, int32_t displayIndex);
    // A copy of the behaviour's control-id list; false when it has none.
    bool (*loadIDList)(int32_t instanceID, ControlIDList& list);
    void (*makeMasterEventCurrent)(int32_t displayIndex);
    void (*setMouseMoved)();
    // 1 while the cursor is locked.
    int32_t (*cursorLockMode)();
};

// What a display keeps between dispatches; moved into the display's state for each one.
struct SavedDisplayState
{
    int32_t keyboardControl = 0;
    int32_t keyboardFocusVisible = 1;
    std::map<EngineString, NamedControl> namedControls;
};

class GUIEventDispatcher
{
  public:
    static constexpr int32_t kDisplayCount = QueuedGUIEventRecords::kDisplayCount;

    GUIEventDispatcher(DisplayGUIState* const* states, const GUIBehaviourCalls& calls);
    ~GUIEventDispatcher();
    GUIEventDispatcher(const GUIEventDispatcher&) = delete;
    GUIEventDispatcher& operator=(const GUIEventDispatcher&) = delete;

    // Unlinks the node from any list first.
    void AddGUIBehaviour(BehaviourListNode& node);
    // Every queued event but mouse moves as input; the used ones leave the queue.
    void SendQueuedEvents(GUIEventManager& queue, float realTime);
    // The display's newest queued event as a repaint.
    void RepaintDisplay(int32_t displayIndex);
    // One event to the GUI behaviours of its display; the event's type is kUsed afterwards when
    // a behaviour used it.
    void DispatchGUIEvent(GUIEvent& event, bool isInput);

    bool GetMouseUsed() const { return m_MouseUsed; }
    float GetLastInputTime(int32_t displayIndex) const;
    // The display whose events run now: the innermost dispatch's, else 0.
    int32_t GetCurrentDisplay() const { return m_DisplayStack.empty() ? 0 : m_DisplayStack.back(); }
    const SavedDisplayState& GetSavedState(int32_t displayIndex) const { return m_Saved[displayIndex]; }

  private:
    struct DepthNode
    {
        int32_t depth;
        int32_t instanceID;
    };

    void SwapSavedState(DisplayGUIState& state, SavedDisplayState& saved);
    void RunPasses(DisplayGUIState& state, GUIEvent& event, bool isInput);
    void CycleKeyboardControl(DisplayGUIState& state, bool forward);

    DisplayGUIState* m_States[kDisplayCount];
    GUIBehaviourCalls m_Calls;
    BehaviourListLink m_Behaviours;
    bool m_MouseUsed = false;
    std::vector<DepthNode> m_DepthList;
    QueuedGUIEventRecords m_Records;
    SavedDisplayState m_Saved[kDisplayCount];
    std::vector<int32_t> m_DisplayStack;
};
