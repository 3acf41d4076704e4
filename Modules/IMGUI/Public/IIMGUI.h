#pragma once
// The immediate-mode GUI module as the rest of the engine reaches it (GetIIMGUI). Published by
// the module on the main thread at load; its operations are only read afterwards.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

class BehaviourListNode;

class IIMGUI
{
  public:
    virtual ~IIMGUI() = default;

    // Runs one behaviour's OnGUI for the display's current event with the behaviour's GUI state
    // record and instance id; true when the event was used, false also when nothing ran.
    virtual bool CallOnGUI(int32_t displayIndex, void* guiState, int32_t layoutMode, int32_t skinMode,
                           ScriptingMethodPtr onGUI, int32_t instanceID)
    {
        return false;
    }
    // Links a behaviour's GUI node into the module's list of GUI behaviours (unlinking it first).
    virtual void AddGUIBehaviour(BehaviourListNode& node) {}
    // The managed GUIStyle class, so that transfers recognise style fields. Its first instance
    // field holds the pointer to the object's native GUIStyle record.
    virtual ScriptingClassPtr GetGUIStyleClass() = 0;
    // The display mask a script class draws its GUI on; 1 when the class says nothing.
    virtual int32_t GetGUITargetDisplays(ScriptingClassPtr klass) { return 1; }
};
