#pragma once
// The immediate-mode GUI module as the rest of the engine reaches it (GetIIMGUI). Published by
// the module on the main thread at load; its operations are only read afterwards.
#include "Runtime/Scripting/ScriptingTypes.h"

class IIMGUI
{
  public:
    virtual ~IIMGUI() = default;

    // The managed GUIStyle class, so that transfers recognise style fields. Its first instance
    // field holds the pointer to the object's native GUIStyle record.
    virtual ScriptingClassPtr GetGUIStyleClass() = 0;
};
