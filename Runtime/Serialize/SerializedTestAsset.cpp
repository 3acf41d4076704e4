/*
 * Registers the test asset as a NamedObject under its own class id.
 */
#include "Runtime/Serialize/SerializedTestAsset.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

IMPLEMENT_OBJECT_CLASS(SerializedTestAsset, NamedObject, "Core", SerializedTestAsset::kClassID, kClassFlagsNone)
