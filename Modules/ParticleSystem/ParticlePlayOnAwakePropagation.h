#pragma once
// Keeps play on awake alike down a hierarchy of particle systems: each changed transform's system
// hands its playOnAwake to every system below it, depth first; a child without a system closes
// its subtree. The particle systems' hierarchy change callback. Main thread.
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"

#include <cstdint>

void PropagatePlayOnAwake(const TransformAccess* accesses, uint32_t count);
