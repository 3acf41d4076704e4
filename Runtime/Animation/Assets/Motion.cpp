/*
 * Registers Motion as an abstract class, so Object::Produce returns null for it.
 */
#include "Runtime/Animation/Assets/Motion.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

IMPLEMENT_OBJECT_CLASS(Motion, NamedObject, "Animation", Motion::kClassID, kClassAbstract)
