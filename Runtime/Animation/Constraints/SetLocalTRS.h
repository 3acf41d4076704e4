#pragma once
// Writes a transform's local position, rotation (normalized; the identity when its squared
// length is at most 1e-30) and scale, marking it and its descendants changed for the systems
// interested in those kinds of change. False when all three equal their old values.
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"

#include <cstdint>

bool SetLocalTRS(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position, const Quaternionf& rotation,
                 const Vector3f& scale, uint64_t extraChangeBits);
