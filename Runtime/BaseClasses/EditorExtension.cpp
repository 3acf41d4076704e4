/*
 * Registers EditorExtension with the type system as an abstract class under Object.
 */
#include "Runtime/BaseClasses/EditorExtension.h"

IMPLEMENT_OBJECT_CLASS(EditorExtension, Object, "Core", 18, kClassAbstract)
