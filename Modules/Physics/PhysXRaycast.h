#pragma once
// The module's IRaycast, registered while the module runs: particle collisions and touches
// against the scene's colliders through sphere sweeps, the pushes particles give bodies, ray casts
// and the game object of a hit. Main thread.
#include "Runtime/Geometry/IRaycast.h"

IRaycast& GetPhysXRaycast();
