#include "Runtime/Misc/Physics2DModule.h"

void RegisterPhysics2DModule() {}
