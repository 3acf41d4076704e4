#pragma once
// The immediate-mode GUI module: its registration (an empty class list; loading creates the
// interface, the dispatcher and the eight display states and installs the queued-event system
// and the per-display repaint hook, unloading undoes it) and the state the internal calls reach.
// Main thread.
#include "Modules/IMGUI/Public/IIMGUI.h"

#include <cstdint>

class DisplayGUIState;
class GUIEventDispatcher;

void RegisterIMGUIModule();

class IMGUIModule final : public IIMGUI
{
  public:
    bool CallOnGUI(int32_t displayIndex, void* guiState, int32_t layoutMode, int32_t skinMode, ScriptingMethodPtr onGUI,
                   int32_t instanceID) override;
    void AddGUIBehaviour(BehaviourListNode& node) override;
    ScriptingClassPtr GetGUIStyleClass() override;
    int32_t GetGUITargetDisplays(ScriptingClassPtr klass) override;
};

// Creates and destroys what the module's load and unload make, for tests too.
void LoadIMGUIModule();
void UnloadIMGUIModule();

// Null while the module is not loaded.
GUIEventDispatcher* GetGUIEventDispatcher();
// The state of the display whose events run now (display 0 outside a dispatch); null while the
// module is not loaded.
DisplayGUIState* GetCurrentDisplayGUIState();
DisplayGUIState* GetDisplayGUIState(int32_t displayIndex);
