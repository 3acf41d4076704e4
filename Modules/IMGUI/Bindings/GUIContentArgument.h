#pragma once
// A managed GUIContent argument of an internal call as the native content: the texts refer to
// the managed characters (valid for the call), the image is the texture's instance id (0 without
// a native object). A null content logs "GUIContent is null. Use GUIContent.none." and reads as
// empty. Main thread.
#include "Modules/IMGUI/Module/GUIControls.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

GUIContent GUIContentArgument(ScriptingObjectPtr content);
