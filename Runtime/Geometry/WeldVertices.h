#pragma once
// Merges vertices whose positions are exactly equal (floating-point equality): the kept
// positions are packed in order of first appearance, `remap` maps every original vertex to its
// kept one, and the indices are rewritten through it. True when at least one vertex was merged;
// otherwise positions and indices are unchanged and `remap` is the identity. An index that names
// no vertex is left as it is. Any thread; touches only its arguments.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices, dynamic_array<int32_t>& remap);
