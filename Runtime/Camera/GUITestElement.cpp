/*
 * Implements the runtime class of the GUI test element and its registration function.
 */
#include "Runtime/Camera/GUITestElement.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

IMPLEMENT_OBJECT_CLASS(GUITestElement, GUIElement, "Core", 931460, kClassFlagsNone)

void RegisterGUITestElementClass(TypeRegistry& registry) { REGISTER_CLASS(GUITestElement); }
