/*
 * Registers the test component under the type name "Rigidbody" when a caller passes its registry
 * to RegisterTestRigidbody.
 */
#include "Runtime/BaseClasses/TestRigidbody/TestRigidbody.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

IMPLEMENT_OBJECT_CLASS_FULL(TestRigidbody, Vorun::Component, "Rigidbody", "", "Physics", 927003, kClassFlagsNone,
                            TypeCallbacks{})

void RegisterTestRigidbody(TypeRegistry& registry) { REGISTER_CLASS(TestRigidbody); }
