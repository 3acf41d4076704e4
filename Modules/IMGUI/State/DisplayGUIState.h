#pragma once
// The GUI state of one display: focus, control ids, tint colours and flags that immediate-mode
// controls keep between calls, and the display's clip stack and current event. The eight
// displays share one GUISharedState. Main thread.
#include "Modules/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/Input/GUIEvent.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/UTF16String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

struct ControlIDList;

struct GUISharedState
{
    int32_t nextPermanentId = 1;
    // 0 for none.
    int32_t hotControl = 0;
    bool hoverAllowed = true;
    // While set no OnGUI runs.
    bool reloadInProgress = false;
};

struct NamedControl
{
    int32_t id = 0;
    int32_t windowId = -1;
};

class DisplayGUIState
{
  public:
    DisplayGUIState(int32_t displayIndex, GUISharedState& shared);
    DisplayGUIState(const DisplayGUIState&) = delete;
    DisplayGUIState& operator=(const DisplayGUIState&) = delete;

    // The event GUI code works on: the state's own record until the managed master event's
    // record is installed, which its owner keeps alive.
    GUIEvent& CurrentEvent() { return *m_CurrentEvent; }
    const GUIEvent& CurrentEvent() const { return *m_CurrentEvent; }
    void SetCurrentEvent(GUIEvent& current) { m_CurrentEvent = &current; }

    // Installs the list of the behaviour whose OnGUI is about to run and resets the per-call values.
    void BeginOnGUI(ControlIDList& list);
    void EndOnGUI();

    // focusType 1 and above 2 are focusable. rect may be null.
    int32_t GetControlID(int32_t hint, int32_t focusType, const Rectf* rect);
    // The current event's type as GUI code sees it: disabled GUI and a mouse outside the clip hide types.
    int32_t GetEventType() const { return FilterEventType(m_CurrentEvent->type); }
    // The same for one control, which the hot control and the keyboard control may still reach.
    int32_t GetTypeForControl(int32_t controlID) const { return FilterTypeForControl(m_CurrentEvent->type, controlID); }
    // The two filters for the type of another event record of this display.
    int32_t FilterEventType(int32_t type) const;
    int32_t FilterTypeForControl(int32_t type, int32_t controlID) const;
    // Moves the keyboard focus to the next (or previous) focusable control of the lists, given in
    // depth order.
    void CycleKeyboardControl(ControlIDList* const* lists, size_t count, bool forward);

    int32_t GetKeyboardControl() const { return m_KeyboardControl; }
    // -1 is stored as 0.
    void SetKeyboardControl(int32_t id) { m_KeyboardControl = id == -1 ? 0 : id; }
    // The name the next control id is recorded under.
    void SetNextControlName(const char* name) { m_NextControlName = EngineString(name); }
    const std::map<EngineString, NamedControl>& GetNamedControls() const { return m_NamedControls; }
    // The dispatcher keeps a display's names between dispatches.
    void SwapNamedControls(std::map<EngineString, NamedControl>& other) { m_NamedControls.swap(other); }

    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t depthKey = 0;
    int32_t keyboardFocusVisible = 1;
    // The tooltips of the control under the mouse and of the focused control; empty for none.
    UTF16String mouseTooltip;
    UTF16String keyboardTooltip;
    ControlIDList* idList = nullptr;
    GUIClipStack clip;
    int32_t mouseUsed = 0;
    GUISharedState& shared;
    // The state's own record.
    GUIEvent event;
    int32_t nestingDepth = 0;
    float pixelsPerPoint = 1.0f;
    const int32_t displayIndex;

  private:
    void RecordTabStop(int32_t id, bool focusable);

    GUIEvent* m_CurrentEvent = &event;

    int32_t m_KeyboardControl = 0;
    std::map<EngineString, NamedControl> m_NamedControls;
    std::optional<EngineString> m_NextControlName;
};
