/*
 * Leaves the registry untouched and does not even cause its creation.
 */
#include "Runtime/Misc/ModuleStubs/Physics2DModule.h"

void RegisterPhysics2DModule() {}
